#pragma once
// The device information sheet's content: what the monitor reports about its
// identity, hardware and present state, as the texts the sheet shows. The
// fill reads the monitor with "hw", "??" and "*p"; a fill that stops early
// leaves the texts of its later steps as they were.
#include "link/DeviceRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// Size of the monitor's data FLASH in bytes.
constexpr uint32_t DataFlashSize = 2097152;

// The sheet's value texts, one per value label.
struct DeviceInfoSheet {
    // Identity.
    std::string identification, serialNumber;
    // Hardware.
    std::string version, display, relayFitted, voltageInputs, currentInputs, fourthInput, rcLoopControl, gsm;
    // Present state.
    std::string mode, relay, memoryMode, occupancy, timeLeft, port;
    // The state group's heading: text 188, after a complete fill followed by
    // the computer's date and time.
    std::string stateHeading;
};

// The texts every value shows before the first fill ("unknown").
DeviceInfoSheet UnknownDeviceInfo();

// Version of option byte 4: texts 197, 196, 198, and 199 for other values.
std::string VersionText(uint8_t version);
// A yes/no option byte: 1 text 174, 0 text 175, other "?".
std::string YesNoOrUnknown(uint8_t value);
// Voltage inputs from option bytes 2 (230/400 V) and 3 (57.7/100 V).
std::string VoltageInputsText(uint8_t ranges230, uint8_t ranges57);
// Kind of the fourth input from the bits of option byte 6, in lower case.
std::string FourthInputText(uint8_t kindBits);
// The port as the sheet shows it: a serial port's name as it is (a Windows
// device-path form "\\.\COMn" from its fifth character), a USB bridge's
// location id as "USB(<id>)".
std::string PortDisplayText(const std::string& portName);
// Memory used: text 169 when the memory reports itself full, otherwise the
// write address as a percentage of the FLASH ("50.00 %").
std::string OccupancyText(bool fullFlag, uint32_t writeAddress);

struct TimeLeft {
    int32_t days = 0, hours = 0, minutes = 0;
};
// Time until the free memory is filled at the recording interval. A record
// length of 0 or less leaves no records.
TimeLeft TimeLeftOfMemory(uint32_t writeAddress, int8_t recordLength, uint16_t intervalSeconds);
// The time-left text: text 171 in a ring, the duration while recording
// (state 1), text 170 otherwise.
std::string TimeLeftText(bool ring, uint8_t deviceState, const TimeLeft& left);

// Reads the monitor (messages on) and updates the sheet in place. `portName`
// is the link's port; `now` (days since 1899-12-30) dates the state heading.
void FillDeviceInformation(DeviceInfoSheet& sheet, const std::string& portName, double now);

// One row of the sheet as printed and copied: caption and value.
struct InfoRow {
    std::string caption, value;
};
struct InfoGroup {
    std::string heading;
    std::vector<InfoRow> rows;
};
// The three groups in print order with the language's captions.
std::vector<InfoGroup> DeviceInfoGroups(const DeviceInfoSheet& sheet);
// The sheet as clipboard text: title, groups, empty lines, CR LF.
std::string DeviceInfoClipboardText(const std::string& title, const std::vector<InfoGroup>& groups);

// One text of the printed sheet. Positions in 1/300 inch from the page's
// top-left corner of the printable area.
struct PrintedText {
    std::string text;
    int x = 0, y = 0;
    int pointSize = 10;
    bool bold = false;
};
// The printed page: title at 15 points bold, group headings at 12 points
// bold, rows at 10 points (identity rows bold); captions at 100, values at
// 600; 150 top margin, 60 line step, 100 group gap.
std::vector<PrintedText> DeviceInfoPrintLayout(const std::string& title,
                                               const std::vector<InfoGroup>& groups);

} // namespace vrx
