#pragma once
// The port state of the link in force (link/Link.h: MonitorLink's `chosen`
// and `opened`): the chosen port (as config.r20 stores it) with its baud
// rate, whether it is a serial port or a USB bridge (derived once, when the
// port is set), the packet length of long memory reads, and the handle of the
// port that is open. Opening and closing are the port layer's
// (link/PortLayer.h); these functions only keep what they did.
//
// The port that is open need not be the chosen one: a port search opens each
// candidate by its own name, and a modem call runs on the modem's port. The
// chosen port stays as it is meanwhile, so that the next plain exchange after
// a search or a hang-up goes to it.
#include "link/Link.h"

#include <cstdint>
#include <string>

namespace vrx {

// True when `name` is a USB location id (decimal digits only). "COM1",
// "\\.\COM12", "ttyUSB0", "pts/3" are serial names.
bool IsUsbPortName(const std::string& name);

// ---- The chosen link.
// Port name ("ttyUSB0", "pts/3", or a USB location id such as "4113").
const std::string& LinkPortName();
// True when the chosen port is a USB bridge.
bool LinkIsUsb();
// Chooses the port; serial or USB follows from the name.
void SetLinkPort(const std::string& name);
uint32_t LinkBaudRate();
void SetLinkBaudRate(uint32_t baud);

// ---- The packet length of the download, always within 20 .. 4000.
int LinkPacketLength();
void SetLinkPacketLength(int length);

// ---- The port that is open.
bool LinkIsOpen();
// True while the open port is a USB bridge.
bool OpenLinkIsUsb();
int LinkSerialHandle();    // file descriptor, -1 unless a serial port is open
FT_HANDLE LinkUsbHandle(); // null unless a bridge is open
// The name of the port opened last ("pts/3", "4113"; also after it was
// closed) and the baud rate it was opened at: a retry reopens that port.
const std::string& OpenedPortName();
uint32_t OpenedBaudRate();
bool OpenedPortIsUsb();

// Kept by the port layer when it has opened or closed a port.
// `found`: the serial port's settings before it was opened, put back when
// it is closed.
void SetSerialLinkOpen(int fd, const std::string& name, uint32_t baud, SerialSettings found = {});
// The settings the open serial port had before it was opened.
const SerialSettings& OpenedPortFoundSettings();
void SetUsbLinkOpen(FT_HANDLE handle, uint32_t locationId);
void SetLinkClosed();

} // namespace vrx
