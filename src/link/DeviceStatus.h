#pragma once
// The device status that the main window shows and refreshes before most of
// its commands: the link, the monitor's identity, its hardware options and
// the picture of its version. The logic lives here; the main window applies
// the result to its status bar, menu items, pictures and reconnect timer.
#include "link/DeviceRecords.h"
#include "link/Link.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

// What the refresh keeps between two runs is the link's (link/Link.h):
// Link().HardwareOptions (bytes 0 .. 4 of the last "hw" reply),
// Link().HardwareOptionFlag (RC-LOOP probes connectable) and
// Link().TryConfiguredPort (1: the refresh identifies on the stored port
// before it searches the USB bridges; 0 once a stored serial port has not
// answered, until a manual link check or a chosen port answers; commands
// still use the stored port).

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
// while the port is in use (an exchange, a search, a dial-up or another
// refresh: LinkActivityState::PortInUse; the result is then `skipped`). A modem call is never searched away:
// the refresh then only identifies over the call.
DeviceStatusResult RefreshDeviceStatusLink();

// The link check of a double click on the main window: identifies the
// monitor on a fresh link (over the call during a modem call). True when it
// answered; the next refresh then tries the chosen port first.
bool ManualLinkCheck();

} // namespace vrx
