#include "link/LinkState.h"

#include <algorithm>
#include <cctype>

namespace vrx {

namespace {

struct ChosenLink {
    std::string port;
    bool usb = false;
    uint32_t baud = DefaultBaudRate;
    int packetLength = DefaultPacketLength;
};

struct OpenLink {
    bool open = false;
    bool usb = false;
    int fd = -1;
    FT_HANDLE handle = nullptr;
    std::string name; // of the port opened last
    uint32_t baud = DefaultBaudRate;
};

ChosenLink chosen;
OpenLink opened;

} // namespace

bool IsUsbPortName(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

const std::string& LinkPortName() {
    return chosen.port;
}

bool LinkIsUsb() {
    return chosen.usb;
}

void SetLinkPort(const std::string& name) {
    chosen.port = name;
    chosen.usb = IsUsbPortName(name);
}

uint32_t LinkBaudRate() {
    return chosen.baud;
}

void SetLinkBaudRate(uint32_t baud) {
    chosen.baud = baud;
}

int LinkPacketLength() {
    return chosen.packetLength;
}

void SetLinkPacketLength(int length) {
    chosen.packetLength = std::clamp(length, MinPacketLength, MaxPacketLength);
}

bool LinkIsOpen() {
    return opened.open;
}

bool OpenLinkIsUsb() {
    return opened.open && opened.usb;
}

int LinkSerialHandle() {
    return opened.fd;
}

FT_HANDLE LinkUsbHandle() {
    return opened.handle;
}

const std::string& OpenedPortName() {
    return opened.name;
}

uint32_t OpenedBaudRate() {
    return opened.baud;
}

bool OpenedPortIsUsb() {
    return opened.usb;
}

void SetSerialLinkOpen(int fd, const std::string& name, uint32_t baud) {
    opened = OpenLink{true, false, fd, nullptr, name, baud};
}

void SetUsbLinkOpen(FT_HANDLE handle, uint32_t locationId) {
    opened = OpenLink{true, true, -1, handle, std::to_string(locationId), DefaultBaudRate};
}

void SetLinkClosed() {
    opened.open = false;
    opened.fd = -1;
    opened.handle = nullptr;
}

} // namespace vrx
