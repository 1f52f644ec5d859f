#pragma once
// The measurement set-up as one plain value (not the monitor's "k?" record,
// which the link calls MeasurementSetup): everything the set-up window's
// controls hold, so that programming the monitor, the set-up files and the
// printout are functions of this struct and never touch the window.
#include "link/DeviceRecords.h"

#include <array>
#include <string>

namespace vrx {

// The current inputs in the order of the set-up's rows: L1 (or all inputs),
// L2, L3 and N (the fourth input).
constexpr int CurrentInputCount = 4;

struct MeasurementSetupValues {
    // Ticks of the 30 quantity boxes in the monitor's order: U1, U2, U3
    // (maximum, minimum, mean each), I0, I1, I2, I3, the phase angles of L1,
    // L2, L3.
    std::array<bool, SetupQuantityCount> quantities{};
    // Recording interval in minutes, 1 to 60.
    int intervalMinutes = 1;
    // false: start immediately; true: start at `startDateTime`.
    bool startAtTime = false;
    // Date and time of the start pickers, days from 1899-12-30.
    double startDateTime = 0;
    // false: stop when the memory is full; true: ring memory.
    bool ringMemory = false;
    // Set the monitor's clock when programming.
    bool syncClock = true;
    // Name, note and operator, UTF-8, at most 20 characters each.
    std::string name, note, operatorName;

    // The chosen entry of the level list (-1: none) with its name, its
    // line-to-line voltage in volts and its presentation flag (1: phase).
    int levelIndex = -1;
    std::string levelName;
    float levelValue = 0;
    // The presentation chosen in the window: true for phase values.
    bool phaseValues = false;

    // A current and a probe per input instead of one for all.
    bool differentCurrents = false;
    // Text of each current box (amperes, as shown with the locale's decimal
    // separator) and the text of each probe box (a probe name; empty: none).
    std::array<std::string, CurrentInputCount> currents;
    std::array<std::string, CurrentInputCount> probes;
    // Whether each current box and each probe box is shown; the set-up
    // files keep and restore this.
    std::array<bool, CurrentInputCount> currentShown{};
    std::array<bool, CurrentInputCount> probeShown{};
};

} // namespace vrx
