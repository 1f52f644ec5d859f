#pragma once
// The one link of the program to the monitor: a serial port (termios) or an
// FTDI USB bridge (the FT_* layer), which of them, whether it is open, and the
// stored port choice (config.r20 in the settings folder).
//
// Port names are names under /dev without that prefix ("ttyUSB0", "ttyS0",
// "pts/4"); a name of decimal digits only is the location id of a USB bridge.
// IsUsbPortName decides this for the whole program.
#include "link/FtApi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

// The port name field of config.r20 and the stored name's longest length.
constexpr size_t PortNameFieldSize = 10;
constexpr size_t PortConfigSize = 14;
constexpr const char* PortConfigFileName = "config.r20";
// Baud rate of USB links, and of a serial link when config.r20 is missing.
constexpr uint32_t DefaultBaudRate = 250000;
// Port of a fresh start without config.r20: the first serial port.
constexpr const char* DefaultPortName = "ttyS0";

// Link state, one set for the whole program. CurrentPortName (shell/Globals.h)
// always names the link that is open or is to be opened.
extern uint32_t LinkBaudRate;
extern uint8_t LinkIsUsb;
extern uint8_t PortOpen;
extern int SerialPortHandle; // file descriptor, -1 when closed
extern FT_HANDLE UsbDeviceHandle;

// True when `name` is a USB location id (decimal digits only). "COM1",
// "\\.\COM12", "ttyUSB0", "pts/3" are serial names.
bool IsUsbPortName(const std::string& name);
// LinkIsUsb as derived from CurrentPortName.
uint8_t DeriveLinkIsUsb();
// The device path of a serial port name: "COMn" and "\\.\COMn" become
// /dev/ttyS(n-1); an absolute path stays; other names are looked up in the
// port folder (see SerialPortFolder) and then under /dev.
std::string SerialDevicePath(const std::string& name);
// Folder in which serial ports are searched: $VRX20_PORT_DIR when set, else /dev.
std::string SerialPortFolder();
// Names (relative to the port folder) of the serial ports present: ttyS*,
// ttyUSB*, ttyACM*, in natural order (ttyS2 before ttyS10).
std::vector<std::string> ListSerialPorts();

// Opens the configured link unless it is open: 0, or -1.
int OpenPort();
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

// Writes CurrentPortName (10 bytes, NUL-padded) and LinkBaudRate (32-bit
// little-endian) into config.r20. Failures are reported (texts 1423, 1424).
void SaveConfig();
// Reads config.r20 into CurrentPortName and LinkBaudRate and derives
// LinkIsUsb. Without the file (or with a short one) the port is
// DefaultPortName at DefaultBaudRate; returns false then.
bool LoadConfig();
// The 14 bytes of config.r20 for a port name and baud rate, and back.
std::string EncodePortConfig(const std::string& portName, uint32_t baud);
bool DecodePortConfig(const std::string& bytes, std::string& portName, uint32_t& baud);

// Raw I/O on the open link, for the modem dialogue and the closing sequence.
// Serial only; they give the number of bytes written or read (0 on failure).
size_t LinkWriteRaw(const void* data, size_t size);
size_t LinkReadRaw(void* data, size_t size);

// Text the port search shows for the port being tried ("USB(4113)"); the link
// window installs the function that puts it into its label.
void SetSearchLabelHook(std::function<void(const std::string&)> show);
void ShowSearchLabel(const std::string& text);

} // namespace vrx
