#pragma once
// Identification ("??"), mode switching ("S0".."S3"), the monitor's clock
// ("t?", "ts") and reset ("rs").
#include "link/Exchange.h"
#include <array>

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

// Reply data of "??" (from reply byte 3).
constexpr size_t IdentityTextLength = 15;
// A monitor of this family begins its identification text with these letters.
constexpr const char* IdentityMark = "VRX";
// DeviceState of a monitor that is recording.
constexpr uint8_t DeviceStateRecording = 1;

// Identifies the monitor: 0; -1 the exchange failed; -2 the text does not
// begin with "VRX" (with ShowErrors a message; only `text` is set then).
// `text` gets the 15 received characters (UTF-8, ending at a NUL among them);
// `textBytes`, when given, the same 15 bytes exactly as they came.
CommandResult IdentifyDevice(uint16_t& serialNumber, uint8_t& state, uint8_t& further, std::string& text,
                             uint8_t ShowErrors,
                             std::array<uint8_t, IdentityTextLength>* textBytes = nullptr);
// The same, but a text without "VRX" never shows a message (messages of the
// exchange itself still follow ShowErrors).
CommandResult IdentifyDeviceQuiet(uint16_t& serialNumber, uint8_t& state, uint8_t& further, std::string& text,
                                  uint8_t ShowErrors);
// The 15 characters of the identification text without any test (a monitor
// in its firmware-update mode): 0 or -1. Silent.
CommandResult QueryIdentityText(std::string& text);

// Switches the monitor's mode 0 .. 3 ("S0".."S3"): 0; -1; or the exchange's
// result when below -10 (an error reply, passed on without a message).
// With `confirm`, an "OK" reply is confirmed in a message.
CommandResult SetDeviceMode(int8_t mode, uint8_t confirm);

// The monitor's clock: day, month, year - 2000, a byte the program does not
// use, hour, minute, second. 0 or -1; silent.
CommandResult QueryClock(uint8_t& day, uint8_t& month, uint8_t& year, uint8_t& unused, uint8_t& hour,
                         uint8_t& minute, uint8_t& second);
// The monitor's date and time as text, or text 135 when it cannot be read.
void DeviceClockText(std::string& text);
// Largest difference (ms) between the monitor's and the computer's clock that
// is corrected while the monitor records: 1 hour 10 minutes.
constexpr int64_t RecordingClockToleranceMs = 70 * 60 * 1000;
// Sets the monitor's clock from the computer's: 0; -1 (identification, reading
// or setting failed); -2 (the monitor records and its clock is more than
// 1 h 10 min off: not set). With `confirm` the time sent is shown.
CommandResult SyncDeviceClock(uint8_t confirm);

// Resets the monitor ("rs" with 1): 0 or -1; silent.
CommandResult ResetDevice();

} // namespace vrx
