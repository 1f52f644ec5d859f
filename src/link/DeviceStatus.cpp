#include "link/DeviceStatus.h"

#include "link/Exchange.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/PortLayer.h"
#include "link/RangeCommands.h"
#include "link/UsbSearch.h"
#include "shell/Language.h"

namespace vrx {

namespace {

struct Identity {
    std::string text;
    uint16_t serial = 0;
};

bool IdentifyQuietly(Identity& who) {
    uint8_t state = 0, further = 0;
    return IdentifyDeviceQuiet(who.serial, state, further, who.text, 0) == 0;
}

// A stored serial port that has not answered is given up: the refresh then
// looks only for USB bridges, so that a port with nothing attached (the
// default ttyS0 of a first start) costs one identification and not one at
// every reconnect attempt. A stored USB bridge is searched for anyway.
bool GiveUpStoredPort() {
    return !LinkIsUsb();
}

// A search of the USB bridges closes the link; under a modem call it would
// end the call, so none is made then.
bool SearchUsb() {
    return !Link().ModemConnected && FindUsbDevice() == 0;
}

} // namespace

std::string PortNameAsShown() {
    // The port in use: the modem's port during a call, else the chosen one.
    const bool open = LinkIsOpen();
    const std::string& name = open ? OpenedPortName() : LinkPortName();
    const bool usb = open ? OpenLinkIsUsb() : LinkIsUsb();
    return usb ? "USB(" + name + ")" : name;
}

void StartDeviceLink() {
    MonitorLink& link = Link();
    link.HardwareOptions = {0, 0, 0, 0, DeviceVersionUnknown};
    LoadConfig();
    link.CommIndicator = 0;
    link.TryConfiguredPort = 1;
    Identity who;
    if (!IdentifyQuietly(who)) {
        if (SearchUsb())
            IdentifyQuietly(who);
        if (GiveUpStoredPort())
            link.TryConfiguredPort = 0;
    }
}

bool ManualLinkCheck() {
    // The check starts on a fresh link, except under a modem call: closing
    // the modem's port would end the call, so the monitor is asked over it.
    if (LinkIsOpen() && !Link().ModemConnected)
        ClosePort();
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    if (IdentifyDevice(serial, state, further, text, 0) < 0)
        return false;
    // The chosen port answered: the refresh that follows identifies on it
    // again, so that the monitor is shown.
    Link().TryConfiguredPort = 1;
    return true;
}

DeviceStatusResult RefreshDeviceStatusLink() {
    DeviceStatusResult r;
    MonitorLink& link = Link();
    if (link.Activity().PortInUse()) {
        r.skipped = true;
        return r;
    }
    LinkGuard busy(link, LinkActivity::StatusRefresh);

    if (OpenPort() != 0 && !SearchUsb())
        return r;
    Identity who;
    bool ok = false;
    if (link.ModemConnected) {
        ok = IdentifyQuietly(who);
    } else if (link.TryConfiguredPort) {
        ok = IdentifyQuietly(who);
        if (!ok) {
            ok = SearchUsb() && IdentifyQuietly(who);
            if (GiveUpStoredPort())
                link.TryConfiguredPort = 0;
        }
    } else {
        ok = SearchUsb() && IdentifyQuietly(who);
        link.TryConfiguredPort = 0;
    }
    if (!ok)
        return r;

    r.identified = true;
    r.portText = PortNameAsShown();
    r.identity = who.text;
    r.serialText = GetText(75) + ": " + std::to_string(who.serial);

    // Only option bytes that arrived count: a failed read leaves the menu
    // states and the copy of the options as they were.
    HardwareOptionBytes options{};
    if (QueryHardwareOptions(options, 0) != 0)
        return r;
    r.optionsRead = true;
    r.options = options;
    for (size_t i = 0; i < MainHardwareOptionCount; ++i)
        link.HardwareOptions[i] = options[i];
    link.HardwareOptionFlag = options[1] == 1 ? 1 : 0;
    link.CommIndicator = 0;
    r.found = true;
    r.picture = options[4] <= 2 ? options[4] : -1;
    return r;
}

} // namespace vrx
