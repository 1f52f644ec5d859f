/*
 * Reads and writes the two halves of the shared link record, Link().chosen and Link().opened, so
 * callers never touch them directly. Most setters store what they are given; the serial-or-USB
 * flag is derived from the name, the packet length is clamped, and the open-state setters replace
 * the whole opened record at once.
 */
#include "link/LinkState.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vrx {

bool IsUsbPortName(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

const std::string& LinkPortName() {
    return Link().chosen.name;
}

bool LinkIsUsb() {
    return Link().chosen.usb;
}

// The USB flag is computed once here and stored, so LinkIsUsb needs no parsing: "4113" gives true,
// "ttyUSB0" gives false because of its letters, and an empty name gives false.
void SetLinkPort(const std::string& name) {
    ChosenPort& chosen = Link().chosen;
    chosen.name = name;
    chosen.usb = IsUsbPortName(name);
}

uint32_t LinkBaudRate() {
    return Link().chosen.baud;
}

void SetLinkBaudRate(uint32_t baud) {
    Link().chosen.baud = baud;
}

int LinkPacketLength() {
    return Link().chosen.packetLength;
}

// Out-of-range lengths are pulled to the nearest bound rather than refused, so a request for 10
// becomes MinPacketLength and 5000 becomes MaxPacketLength.
void SetLinkPacketLength(int length) {
    Link().chosen.packetLength = std::clamp(length, MinPacketLength, MaxPacketLength);
}

bool LinkIsOpen() {
    return Link().opened.open;
}

bool OpenLinkIsUsb() {
    const OpenedPort& opened = Link().opened;
    return opened.open && opened.usb;
}

int LinkSerialHandle() {
    return Link().opened.fd;
}

FT_HANDLE LinkUsbHandle() {
    return Link().opened.handle;
}

const std::string& OpenedPortName() {
    return Link().opened.name;
}

uint32_t OpenedBaudRate() {
    return Link().opened.baud;
}

bool OpenedPortIsUsb() {
    return Link().opened.usb;
}

void SetSerialLinkOpen(int fd, const std::string& name, uint32_t baud, SerialSettings found) {
    Link().opened = OpenedPort{true, false, fd, nullptr, name, baud, std::move(found)};
}

const SerialSettings& OpenedPortFoundSettings() {
    return Link().opened.found;
}

// A bridge gets fd -1, its location id in decimal as the name, DefaultBaudRate, and no saved
// serial settings.
void SetUsbLinkOpen(FT_HANDLE handle, uint32_t locationId) {
    Link().opened = OpenedPort{true, true, -1, handle, std::to_string(locationId), DefaultBaudRate, {}};
}

void SetLinkClosed() {
    OpenedPort& opened = Link().opened;
    opened.open = false;
    opened.fd = -1;
    opened.handle = nullptr;
    opened.found = {};
}

} // namespace vrx
