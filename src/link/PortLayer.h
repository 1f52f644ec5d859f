#pragma once
// The one link of the program to the monitor: a serial port (termios) or an
// FTDI USB bridge (the FT_* layer), which of them, whether it is open, and the
// stored port choice (config.r20 in the settings folder).
//
// Port names are names under /dev without that prefix ("ttyUSB0", "ttyS0",
// "pts/4"); a name of decimal digits only is the location id of a USB bridge.
// IsUsbPortName decides this for the whole program.
#include "link/FtApi.h"
#include "link/LinkState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// The port name field of config.r20 and the stored name's longest length.
constexpr size_t PortNameFieldSize = 10;
constexpr size_t PortConfigSize = 14;
// A config.r20 larger than this is not read.
constexpr uint64_t PortConfigLimit = 4096;
constexpr const char* PortConfigFileName = "config.r20";
// Port of a fresh start without config.r20: the first serial port.
constexpr const char* DefaultPortName = "ttyS0";

// The device path of a serial port name: "COMn" and "\\.\COMn" become
// /dev/ttyS(n-1); an absolute path stays; other names are looked up in the
// port folder (see SerialPortFolder) and then under /dev.
std::string SerialDevicePath(const std::string& name);
// Folder in which serial ports are searched: $VRX20_PORT_DIR when set, else /dev.
std::string SerialPortFolder();
// Names (relative to the port folder) of the serial ports present: ttyS*,
// ttyUSB*, ttyACM*, in natural order (ttyS2 before ttyS10).
std::vector<std::string> ListSerialPorts();

// Opens the chosen link (link/LinkState.h) unless a port is open: 0, or -1.
int OpenPort();
// Closes the link and opens again the port that was opened last (the chosen
// one, a candidate of a search, the modem's port), for the exchange's next
// attempt: 0, or -1. Without a port opened before, the chosen link is opened.
int ReopenPort();
void ClosePort();
// Opens and sets up a serial port (raw 8N1, CTS flow control, DTR and RTS
// raised, time-outs of GetSerialTimeouts): 0 or -1.
int OpenSerialPort(const std::string& name, uint8_t ShowErrors, uint32_t baud);
// Opens and sets up the bridge at a location id (250000 Bd, 8N1, RTS/CTS,
// 1200 ms time-outs, latency 16 ms): 0 or -1.
int OpenUsbPort(uint32_t locationId, uint8_t ShowErrors);
// Number of attached bridges: 0, or -1 when the driver fails (no message).
int CountUsbDevices(uint32_t& count);
// 0 for FT_OK; any other status closes the link and gives -1, with a message
// (caption 90, text 90 + status) for the statuses 1 to 18 when ShowErrors.
int CheckFtStatus(FT_STATUS status, uint8_t ShowErrors);

// Writes the chosen port (10 bytes, NUL-padded) and its baud rate (32-bit
// little-endian) into config.r20. Failures are reported (texts 1423, 1424).
void SaveConfig();
// Reads config.r20 into the chosen port and baud rate. Without the file (or
// with a short one) the port is DefaultPortName at DefaultBaudRate; returns
// false then.
bool LoadConfig();
// The port and baud rate that config.r20 stores, without choosing them;
// false without a readable file.
bool ReadStoredPort(std::string& portName, uint32_t& baud);
// The 14 bytes of config.r20 for a port name and baud rate, and back.
std::string EncodePortConfig(const std::string& portName, uint32_t baud);
bool DecodePortConfig(const std::string& bytes, std::string& portName, uint32_t& baud);

// Raw I/O on the open link, for the modem dialogue and the closing sequence.
// Serial only; they give the number of bytes written or read (0 on failure).
size_t LinkWriteRaw(const void* data, size_t size);
size_t LinkReadRaw(void* data, size_t size);

} // namespace vrx
