#pragma once
// The relay limits ("R?"/"Rs") as the relay window shows them: ten rows of a
// tick and a whole percentage, and the energy limit as text.
#include "link/DeviceRecords.h"

#include <array>
#include <optional>
#include <string>

namespace vrx {

// The spin edits' range, in whole percent.
constexpr int RelayLimitMinimum = 1;
constexpr int RelayLimitMaximum = 133;
// A received limit of this many percent or more means the row is off (the
// monitor's 65500 hundredths and above).
constexpr int RelayOffPercent = 655;
// What an off row sends: as a single it truncates to 65534 hundredths (65535
// would be the monitor's "never set").
constexpr float RelayOffMarker = 655.35f;

struct RelayRow {
    bool on = false;
    int value = 110; // percent
};

struct RelayControls {
    // Rows in the window's order: maxima U1, U2, U3, I0, I1, I2, I3, minima
    // U1, U2, U3 (the order of RelayLimits::limits).
    std::array<RelayRow, RelayLimitCount> rows{};
    bool energyOn = false;
    std::string energyText = "0";
};

// The window's state at creation: every row off, maxima at 110, minima at 90.
RelayControls InitialRelayControls();
// The controls after a reading: a limit below 655 % ticks its row at the
// value (kept within 1 .. 133); an off row keeps its former value. An energy
// limit of at least 1e-10 ticks the energy row and is shown formatted.
RelayControls RelayControlsFromLimits(const RelayLimits& limits, const RelayControls& previous);
// The limits to send, or nothing when the energy row is ticked and its text
// is not a number (in the user's locale) that a single can hold.
std::optional<RelayLimits> RelayLimitsFromControls(const RelayControls& controls);

} // namespace vrx
