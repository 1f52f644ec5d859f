/*
 * Converts relay limits between the form they are read and sent in and the relay window's
 * controls. Reading starts from the controls already shown, so an off row keeps the value it had.
 * Sending turns each ticked row's percentage into a single and each off row into the off marker;
 * the energy text is parsed strictly and refused when a single cannot hold it.
 */
#include "setup/RelaySettings.h"

#include "shell/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vrx {

// Indices 7 to 9 are the minima and get 90; rows 0 to 6 keep RelayRow's default of 110.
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
            // The cast truncates before clamping, so 140.5 gives 140 and then 133, and 0.4 gives 0
            // and then 1.
            c.rows[i].value = std::clamp(static_cast<int>(v), RelayLimitMinimum, RelayLimitMaximum);
        } else {
            c.rows[i].on = false;
        }
    }
    // A NaN, infinite, negative or tiny energy clears the tick, and the text falls back to "0".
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
        const std::optional<double> v = ParseLocaleNumber(controls.energyText, {.strictDecimal = true});
        // This range check keeps the cast to float below defined.
        if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
            return std::nullopt;
        limits.energy = static_cast<float>(*v);
    }
    return limits;
}

} // namespace vrx
