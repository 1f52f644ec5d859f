/*
 * Parses with locale digit grouping allowed, and gives no number for values beyond the float range
 * rather than an infinity.
 */
#include "service/NumberText.h"

#include "shell/Format.h"

#include <cmath>
#include <limits>

namespace vrx {

std::optional<float> ParseNumberText(const std::string& text) {
    const std::optional<double> v = ParseLocaleNumber(text, {.grouping = true});
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*v);
}

} // namespace vrx
