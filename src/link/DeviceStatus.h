#pragma once
// The device status that the main window shows and refreshes before most of
// its commands: the link, the monitor's identity, its hardware options and
// the picture of its version. The logic lives here; the main window applies
// the result to its status bar, menu items, pictures and reconnect timer.
#include "link/DeviceRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

constexpr size_t MainHardwareOptionCount = 5;
// Byte 4 of the options: the device version (0 DIN rail, 1 portable, 2 panel).
constexpr uint8_t DeviceVersionUnknown = 255;

// Copy of bytes 0 .. 4 of the last "hw" reply: 0 display screens, 1 RC-LOOP
// connectable, 2 230/400 V ranges, 3 user voltage levels, 4 device version
// (255 while not read).
extern std::array<uint8_t, MainHardwareOptionCount> HardwareOptions;
// 1 when byte 1 of the last "hw" reply was 1 (RC-LOOP probes connectable).
extern uint8_t HardwareOptionFlag;
// 1: the refresh identifies on the stored port before it searches the USB
// bridges; 0 once a stored serial port has not answered (until a manual link
// check or a chosen port answers). Commands still use the stored port.
extern uint8_t TryConfiguredPort;

struct DeviceStatusResult {
    bool skipped = false;     // another exchange, search or dial-up runs: nothing done
    bool identified = false;  // a monitor answered "??": the texts below are set
    std::string portText;     // status panel 0
    std::string identity;     // status panel 2
    std::string serialText;   // status panel 3: text 75, ": " and the serial number
    bool optionsRead = false; // "hw" answered: options, menu states and picture apply
    HardwareOptionBytes options{};
    int picture = -1;   // 0, 1, 2: the device version's picture; -1 none
    bool found = false; // identified and options read: the no-device picture goes
};

// The port as status panel 0 shows it ("USB(4113)" for a bridge): the port
// in use (the modem's during a call), else the chosen one.
std::string PortNameAsShown();

// The link at the main window's creation: start values, the stored port of
// config.r20, a first quiet identification and, when it fails, a search of
// the USB bridges.
void StartDeviceLink();

// One status refresh: opens the link (else searches the USB bridges),
// identifies the monitor, reads the hardware options silently. Never runs
// inside another exchange, search or dial-up, nor inside itself (the result
// is then `skipped`). A modem call is never searched away: the refresh then
// only identifies over the call.
DeviceStatusResult RefreshDeviceStatusLink();

// The link check of a double click on the main window: identifies the
// monitor on a fresh link (over the call during a modem call). True when it
// answered; the next refresh then tries the chosen port first.
bool ManualLinkCheck();

// True while an exchange, a port search, a dial-up or a status refresh runs:
// timers skip their tick then.
bool LinkActivityRunning();

} // namespace vrx
