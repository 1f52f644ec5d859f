/*
 * Parses, checks and tidies the minimum and maximum cells of the axis-range table. CheckRangeCells
 * reports values out of range and trims a cell that is not a number. FinishRangeCells is the OK
 * step: it fills blank cells and swaps the first row whose minimum exceeds its maximum. Both read
 * cells through ParseRangeValue, and GeneralFloatText writes swapped values back in the user's
 * form.
 */
#include "evaluation/AxisRangeTable.h"

#include "shell/Format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vrx {

std::optional<double> ParseRangeValue(const std::string& text) {
    return ParseLocaleNumber(text);
}

std::string GeneralFloatText(double value) {
    char buf[40];
    // %.15g drops trailing zeros and switches to exponent form for very large or small values, so
    // 2.5 gives "2.5" and 1e20 gives "1e+20".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    const std::string& dec = GetNumberLocale().decimal;
    // %.15g writes at most one point, so replacing the first one is enough; with a comma locale,
    // "2.5" becomes "2,5".
    if (const size_t pos = s.find('.'); pos != std::string::npos)
        s.replace(pos, 1, dec);
    return s;
}

std::vector<int> CheckRangeCells(RangeCells& cells) {
    std::vector<int> messages;
    for (auto& row : cells) {
        for (auto& cell : row) {
            if (cell.empty())
                continue;
            const std::optional<double> v = ParseRangeValue(cell);
            if (!v) {
                messages.push_back(1236);
                std::string kept;
                for (char c : cell)
                    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',')
                        kept += c;
                cell = kept;
                break; // the other cell of this row waits for the next check
            }
            if (*v < -1e15)
                messages.push_back(1234);
            else if (*v > 1e15)
                messages.push_back(1235);
        }
    }
    return messages;
}

int FinishRangeCells(RangeCells& cells) {
    // Blanks are filled first, so every row compared below has two texts. A row that still holds a
    // non-number fails to parse and is passed over, not swapped.
    for (auto& row : cells)
        for (auto& cell : row)
            if (cell.empty())
                cell = "0";
    for (auto& row : cells) {
        const std::optional<double> lo = ParseRangeValue(row[0]), hi = ParseRangeValue(row[1]);
        if (lo && hi && *lo > *hi) {
            // Both cells are rewritten from the parsed values, not copied. With a comma locale, a
            // row "10" and "3,0" becomes "3" and "10".
            row[0] = GeneralFloatText(*hi);
            row[1] = GeneralFloatText(*lo);
            return 1237;
        }
    }
    return 0;
}

} // namespace vrx
