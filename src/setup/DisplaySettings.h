#pragma once
// The monitor's display screens ("o?"/"os") as the display window shows them:
// the switching time and one tick per screen, converted from and to the
// 43-byte table, and the read and write against the monitor.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <array>

namespace vrx {

constexpr int DisplayScreenCount = 32; // table bytes 1 .. 32

struct DisplayControls {
    int switchTime = 200; // table byte 0, 1 .. 255 in the monitor's unit
    // CheckBox1 .. CheckBox32 (index 0 = CheckBox1 = table byte 1).
    std::array<bool, DisplayScreenCount> screens{};
};

// The four boxes that name the fourth input (CheckBox5, CheckBox13,
// CheckBox27, CheckBox30).
constexpr std::array<int, 4> FourthInputBoxes{4, 12, 26, 29}; // indices into screens
// Their caption ids: the temperature texts for probe code 13, else the
// current texts.
std::array<int, 4> FourthInputCaptionIds(uint8_t fourthProbeCode);

// A byte other than 0 ticks its box; a switching time of 0 shows as 1.
DisplayControls ControlsFromDisplay(const DisplaySetup& table);
// The table to send: bytes 0 .. 32 from the controls, the rest (33 .. 42) as
// `lastRead` holds them.
DisplaySetup DisplayFromControls(const DisplayControls& controls, const DisplaySetup& lastRead);

// One complete reading: the table and the fourth input's probe code.
struct DisplayReading {
    DisplaySetup table{};
    uint8_t fourthProbeCode = 0;
};

// The display table and what the window needs of the recording constants.
// Only when both "o?" and "c?" answer is `reading` filled; otherwise the
// previous reading stays the one that counts. 0; -1 when "o?" failed (the
// exchange reported it); -2 when "c?" failed (silently).
CommandResult ReadDisplayFromMonitor(DisplayReading& reading);

} // namespace vrx
