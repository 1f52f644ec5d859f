#include "setup/RelaySettings.h"

#include "shell/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vrx {

namespace {

// A decimal number written with the locale's separator; blanks around it are
// ignored. Nothing for any other text.
std::optional<double> ParseLocalNumber(const std::string& text) {
    const std::string& decimal = GetNumberLocale().decimal;
    // A full stop is a decimal separator only where the locale says so.
    if (decimal != "." && text.find('.') != std::string::npos)
        return std::nullopt;
    std::string s;
    for (size_t i = 0; i < text.size();) {
        if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
            s += '.';
            i += decimal.size();
        } else {
            s += text[i++];
        }
    }
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::nullopt;
    const size_t e = s.find_last_not_of(' ') + 1;
    const size_t start = s[b] == '+' ? b + 1 : b;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data() + start, s.data() + e, value);
    if (ec != std::errc() || end != s.data() + e || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

RelayControls InitialRelayControls() {
    RelayControls c;
    for (size_t i = 7; i < c.rows.size(); ++i)
        c.rows[i].value = 90;
    return c;
}

RelayControls RelayControlsFromLimits(const RelayLimits& limits, const RelayControls& previous) {
    RelayControls c = previous;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const float v = limits.limits[i];
        if (v < RelayOffPercent) {
            c.rows[i].on = true;
            c.rows[i].value = std::clamp(static_cast<int>(v), RelayLimitMinimum, RelayLimitMaximum);
        } else {
            c.rows[i].on = false;
        }
    }
    c.energyOn = std::isfinite(limits.energy) && limits.energy >= 1e-10f;
    c.energyText = c.energyOn ? FormatValue(limits.energy) : "0";
    return c;
}

std::optional<RelayLimits> RelayLimitsFromControls(const RelayControls& controls) {
    RelayLimits limits;
    for (size_t i = 0; i < controls.rows.size(); ++i)
        limits.limits[i] = controls.rows[i].on ? static_cast<float>(controls.rows[i].value) : RelayOffMarker;
    limits.energy = 0.0f;
    if (controls.energyOn) {
        const std::optional<double> v = ParseLocalNumber(controls.energyText);
        if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
            return std::nullopt;
        limits.energy = static_cast<float>(*v);
    }
    return limits;
}

} // namespace vrx
