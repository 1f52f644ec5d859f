#include "service/NumberText.h"

#include "shell/Format.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vrx {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty() || from == to)
        return;
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

} // namespace

std::optional<float> ParseNumberText(const std::string& text) {
    const NumberLocale& locale = GetNumberLocale();
    std::string s = text;
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // Grouping goes first so that a "." used for thousands is not read as a
    // decimal point.
    if (locale.thousands != locale.decimal)
        ReplaceAll(s, locale.thousands, "");
    ReplaceAll(s, locale.decimal, ".");
    if (s.empty())
        return std::nullopt;
    for (char c : s) // no hexadecimal, infinities or NaN
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(v);
}

} // namespace vrx
