#pragma once
// The link window's port search: every USB bridge and (when asked) every
// serial port is tried with "??"; each monitor that answers gives one row for
// the user to choose. Taking a row makes its port the link and stores it.
#include "link/Link.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

// One answering monitor.
struct FoundPort {
    std::string port;        // the port's name as the link stores it ("ttyUSB0", "4113")
    std::string description; // the bridge's description, or the serial device's path
    std::string identity;    // 15 characters of "??"
    uint16_t serialNumber = 0;
    uint8_t state = 0; // DeviceState
    uint32_t baud = 0; // serial: the baud rate that answered
    bool usb = false;
};

// The abort button sets Link().PortSearchCancel (link/Link.h); a search
// polls it before each port and clears it when it starts.

// What a search shows while it runs.
struct PortSearchView {
    std::function<void(const std::string&)> showPort; // the port being tried
    std::function<void(const FoundPort&)> addRow;
};

// Baud rates tried on each serial port, in order.
inline constexpr uint32_t SearchBaudRates[] = {250000, 115200};

// Searches as ticked and returns the rows found; the serial port that
// config.r20 stores is tried in every search (after the listed ports when
// serial ports are searched). Each candidate is opened by its own name: the
// chosen link stays as it was. The link is closed before and after. Refused
// (nothing closed, nothing searched) while a modem call is up, which closing
// the modem's port would end.
enum class SearchOutcome { Searched, RefusedDuringCall };
SearchOutcome SearchPorts(bool usb, bool serial, const PortSearchView& view, std::vector<FoundPort>& rows);
void SearchUsbPorts(const PortSearchView& view, std::vector<FoundPort>& rows);
// The listed serial ports and the stored serial port.
void SearchComPorts(const PortSearchView& view, std::vector<FoundPort>& rows);
// Tries the named serial ports at each of SearchBaudRates.
void SearchSerialPorts(const std::vector<std::string>& names, const PortSearchView& view,
                       std::vector<FoundPort>& rows);
// The serial ports a search tries: those listed (ListSerialPorts) and the
// serial port that config.r20 stores, when it is not among them.
std::vector<std::string> SerialSearchNames();

// The "Stav" column: texts 1418 .. 1421 for states 0 .. 3, the number in
// parentheses for any other state.
std::string DeviceStateText(uint8_t state);

// Makes a row the link: the port name (at most 10 characters, the stored
// field), its baud rate for a serial port, config.r20 written, the link
// opened (a link that does not open is opened again by the next exchange).
// The status refresh tries the chosen port first again (TryConfiguredPort 1).
void TakeFoundPort(const FoundPort& row);

// The main window's status panels 0, 2 and 3 for the link: after a
// successful identification the port ("USB(4113)" for a bridge), the
// identification and text 1417 with the serial number; before or without it
// the port, text 1415 and text 1416.
struct LinkStatusTexts {
    std::string port, identity, serial;
    bool identified = false;
};
LinkStatusTexts IdentifyForStatusBar();

} // namespace vrx
