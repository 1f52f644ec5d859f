#pragma once
// The identity of the monitor's USB bridge (vendor and product ids, the
// strings the computer shows, power and driver settings), programmed into the
// bridge's EEPROM through the FT_* layer on the open USB link.
#include "link/FtApi.h"

#include <cstdint>
#include <string>

namespace vrx {

constexpr const char* BridgeManufacturer = "Talvenor, a.s.";
constexpr const char* BridgeManufacturerId = "TALVENOR";
constexpr const char* BridgeDescription = "Monitor VRX20";

// The bridge's serial-number string: the monitor's number in decimal without
// leading zeros ("0" .. "65535").
std::string BridgeSerialText(uint16_t serial);
// The identity record with `serialText` as the serial-number string (the
// pointer is kept: the string must outlive the record's use).
FT_PROGRAM_DATA BridgeIdentity(const char* serialText);

enum class UsbIdentityOutcome {
    Programmed,
    NoUsbLink, // no link open, or the open link is a serial port: nothing done
    Failed,    // a bridge call failed; CheckFtStatus reported it and closed the link
};
// Erases the bridge's EEPROM, asks its user-area size and programs the
// identity with `serial`, each call's status checked with messages. A failure
// after the erase leaves the bridge erased.
UsbIdentityOutcome ProgramUsbIdentity(uint16_t serial);

} // namespace vrx
