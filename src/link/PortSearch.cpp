#include "link/PortSearch.h"

#include "link/DeviceStatus.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/PortLayer.h"
#include "link/UsbSearch.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"

#include <algorithm>

namespace vrx {

namespace {

struct Identified {
    bool ok = false;
    std::string text;
    uint16_t serial = 0;
    uint8_t state = 0;
};

Identified Identify() {
    Identified r;
    uint8_t further = 0;
    r.ok = IdentifyDevice(r.serial, r.state, further, r.text, 0) == 0;
    return r;
}

} // namespace

std::string DeviceStateText(uint8_t state) {
    if (state <= 3)
        return GetText(1418 + state);
    return "(" + std::to_string(state) + ")";
}

void SearchUsbPorts(const PortSearchView& view, std::vector<FoundPort>& rows) {
    ClosePort();
    std::vector<uint32_t> locations;
    if (ListUsbLocations(locations)) {
        for (const uint32_t location : locations) {
            if (Link().PortSearchCancel)
                break;
            if (OpenUsbPort(location, 0) != 0)
                continue;
            const std::string port = std::to_string(location);
            const std::string description = OpenUsbDescription();
            view.showPort("USB(" + port + ")");
            ProcessPendingEvents();
            Identified who = Identify();
            ProcessPendingEvents();
            if (who.ok) {
                FoundPort row{port, description, who.text, who.serial, who.state, 0, true};
                rows.push_back(row);
                view.addRow(row);
                ProcessPendingEvents();
            }
            ClosePort();
        }
    }
}

std::vector<std::string> SerialSearchNames() {
    std::vector<std::string> names = ListSerialPorts();
    std::string stored;
    uint32_t baud = 0;
    // The stored port is tried too: a port outside the listed families (a
    // pseudo-terminal, a port under another name) can be found again.
    if (ReadStoredPort(stored, baud) && !stored.empty() && !IsUsbPortName(stored) &&
        std::find(names.begin(), names.end(), stored) == names.end())
        names.push_back(stored);
    return names;
}

void SearchComPorts(const PortSearchView& view, std::vector<FoundPort>& rows) {
    SearchSerialPorts(SerialSearchNames(), view, rows);
}

void SearchSerialPorts(const std::vector<std::string>& names, const PortSearchView& view,
                       std::vector<FoundPort>& rows) {
    ClosePort();
    for (const std::string& name : names) {
        ProcessPendingEvents();
        if (Link().PortSearchCancel)
            break;
        view.showPort(name);
        ProcessPendingEvents();
        Identified who;
        uint32_t answeredAt = 0;
        for (uint32_t baud : SearchBaudRates) {
            ClosePort();
            if (OpenSerialPort(name, 0, baud) != 0)
                break; // the port cannot be opened: no second baud rate
            who = Identify();
            if (who.ok) {
                answeredAt = baud;
                break;
            }
        }
        if (!who.ok)
            continue;
        FoundPort row{name, SerialDevicePath(name), who.text, who.serial, who.state, answeredAt, false};
        rows.push_back(row);
        view.addRow(row);
        ProcessPendingEvents();
        ClosePort();
    }
    ClosePort();
}

SearchOutcome SearchPorts(bool usb, bool serial, const PortSearchView& view, std::vector<FoundPort>& rows) {
    // A search closes the link to try other ports: during a modem call it
    // would hang up the line behind the program's back.
    MonitorLink& link = Link();
    if (link.ModemConnected)
        return SearchOutcome::RefusedDuringCall;
    link.PortSearchCancel = 0;
    LinkGuard busy(link, LinkActivity::Search);
    rows.clear();
    ClosePort();
    if (usb)
        SearchUsbPorts(view, rows);
    ClosePort();
    if (serial) {
        SearchComPorts(view, rows);
    } else {
        // The stored serial port is tried also when the serial ports are
        // not searched: the port the settings name is always offered.
        std::string stored;
        uint32_t baud = 0;
        if (ReadStoredPort(stored, baud) && !stored.empty() && !IsUsbPortName(stored))
            SearchSerialPorts({stored}, view, rows);
    }
    ClosePort();
    return SearchOutcome::Searched;
}

void TakeFoundPort(const FoundPort& row) {
    SetLinkPort(row.port.substr(0, PortNameFieldSize));
    // The user has just chosen a port that answered: the status refresh
    // identifies on it again, also when the port stored at start was a
    // silent serial port (the refresh had then turned to USB bridges only).
    Link().TryConfiguredPort = 1;
    if (!LinkIsUsb())
        SetLinkBaudRate(row.baud);
    SaveConfig();
    if (LinkIsUsb())
        OpenUsbPort(static_cast<uint32_t>(std::stoul(LinkPortName())), 1);
    else
        OpenSerialPort(LinkPortName(), 0, LinkBaudRate());
}

LinkStatusTexts IdentifyForStatusBar() {
    LinkStatusTexts t{LinkPortName(), GetText(1415), GetText(1416), false};
    Identified who = Identify();
    if (!who.ok)
        return t;
    t.port = PortNameAsShown();
    t.identity = who.text;
    t.serial = GetText(1417) + " " + std::to_string(who.serial);
    t.identified = true;
    return t;
}

} // namespace vrx
