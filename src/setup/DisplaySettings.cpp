/*
 * Converts the display window's controls to and from the monitor's display table, and reads what
 * the window needs from the monitor. Reading queries the display table and then the recording
 * constants, filling the caller's reading only when both succeed. Writing back copies the last
 * table read and changes only the switching time and the screen bytes, so the bytes after them
 * keep the monitor's values.
 */
#include "setup/DisplaySettings.h"

#include "link/RangeCommands.h"
#include "link/SetupCommands.h"

#include <algorithm>

namespace vrx {

namespace {
constexpr uint8_t TemperatureProbe = 13;
}

std::array<int, 4> FourthInputCaptionIds(uint8_t fourthProbeCode) {
    // Only probe code 13 switches the four captions to the temperature texts; every other code
    // keeps the current texts.
    if (fourthProbeCode == TemperatureProbe)
        return {242, 243, 244, 245};
    return {204, 212, 228, 231};
}

DisplayControls ControlsFromDisplay(const DisplaySetup& table) {
    DisplayControls c;
    // A stored 0 shows as 1, the slider's minimum.
    c.switchTime = std::max<int>(1, table[0]);
    for (int i = 0; i < DisplayScreenCount; ++i)
        c.screens[static_cast<size_t>(i)] = table[static_cast<size_t>(i) + 1] != 0;
    return c;
}

DisplaySetup DisplayFromControls(const DisplayControls& controls, const DisplaySetup& lastRead) {
    // Starting from the last table read keeps bytes 33 .. 42 exactly as the monitor sent them.
    DisplaySetup table = lastRead;
    // For example, a switching time of 300 is sent as 255, and 0 as 1.
    table[0] = static_cast<uint8_t>(std::clamp(controls.switchTime, 1, 255));
    for (int i = 0; i < DisplayScreenCount; ++i)
        table[static_cast<size_t>(i) + 1] = controls.screens[static_cast<size_t>(i)] ? 1 : 0;
    return table;
}

CommandResult ReadDisplayFromMonitor(DisplayReading& reading) {
    DisplaySetup table{};
    if (QueryDisplaySetup(table) != 0)
        return -1;
    InputRanges ranges;
    if (QueryRecordingConstants(ranges) != 0)
        return -2;
    // The caller's reading is changed only here, after both queries have answered.
    reading.table = table;
    reading.fourthProbeCode = ranges.probeCodes[FourthInput];
    return 0;
}

} // namespace vrx
