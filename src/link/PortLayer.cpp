#include "link/PortLayer.h"

#include "link/SerialPort.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/Packing.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace vrx {

namespace {

constexpr int CaptionLinkError = 109;
constexpr int TextBridgeNotOpened = 110;
constexpr int TextCannotOpen = 111;
constexpr int TextSettingsError = 112;
constexpr int CaptionSettingsError = 113;
constexpr int CaptionDriverError = 90;
constexpr int TextConfigNotCreated = 1423;
constexpr int TextConfigNotWritten = 1424;
constexpr FT_STATUS HighestStatusWithText = 18;

// Set-up of a USB link.
constexpr uint32_t UsbTimeoutMs = 1200;
constexpr uint8_t UsbLatencyMs = 16;
constexpr uint32_t UsbTransferSize = 4096;

const char* const SerialPortPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// n of "COMn" or "\\.\COMn", 0 when the name is neither.
int ComPortNumber(const std::string& name) {
    std::string rest;
    if (name.rfind("COM", 0) == 0)
        rest = name.substr(3);
    else if (name.rfind("\\\\.\\COM", 0) == 0)
        rest = name.substr(7);
    if (!AllDigits(rest) || rest.size() > 3)
        return 0;
    return std::atoi(rest.c_str());
}

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A ttyS entry of /dev exists for every possible UART; only those the kernel
// found hardware for are offered. The port type is read from sysfs, so the
// port is not opened (opening one raises its modem lines).
bool SerialHardwarePresent(const std::string& name) {
    std::string type;
    if (!ReadWholeFile("/sys/class/tty/" + name + "/type", type))
        return true;                     // nothing known against it
    return std::atoi(type.c_str()) != 0; // 0: no UART behind the entry
}

// A serial port lies in /dev or in the port folder that tests set; a name
// that climbs out of it ("..") or names a path elsewhere is no port.
bool InPortFolder(const std::string& path) {
    if (path == ".." || path.find("/../") != std::string::npos || path.ends_with("/..") ||
        path.starts_with("../"))
        return false;
    const std::string folder = SerialPortFolder();
    return path.starts_with("/dev/") || path.starts_with(folder + "/");
}

void CloseOpenLink() {
    if (LinkSerialHandle() >= 0)
        CloseSerialDevice(LinkSerialHandle(), OpenedPortFoundSettings());
    if (LinkUsbHandle())
        FT_Close(LinkUsbHandle());
    SetLinkClosed();
}

// Opens a port by name: a serial port at `baud`, or the bridge whose location
// id the name is.
int OpenNamedPort(const std::string& name, bool usb, uint32_t baud) {
    if (!usb)
        return OpenSerialPort(name, 0, baud);
    uint32_t location = 0;
    const char* first = name.data();
    const char* last = first + name.size();
    auto [end, error] = std::from_chars(first, last, location);
    if (error != std::errc() || end != last)
        return -1;
    return OpenUsbPort(location, 0);
}

} // namespace

std::string SerialPortFolder() {
    const char* dir = std::getenv("VRX20_PORT_DIR");
    std::string folder = dir && *dir ? dir : "/dev";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string SerialDevicePath(const std::string& name) {
    if (name.empty())
        return std::string();
    if (name[0] == '/')
        return name;
    if (int com = ComPortNumber(name))
        return "/dev/ttyS" + std::to_string(com - 1);
    std::string folder = SerialPortFolder();
    if (folder != "/dev" && PathExists(folder + "/" + name))
        return folder + "/" + name;
    return "/dev/" + name;
}

std::vector<std::string> ListSerialPorts() {
    const std::string folder = SerialPortFolder();
    const bool systemFolder = folder == "/dev";
    struct Entry {
        int prefix;
        long number;
        std::string name;
    };
    std::vector<Entry> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            for (int p = 0; p < 3; ++p) {
                std::string prefix = SerialPortPrefixes[p];
                if (name.rfind(prefix, 0) != 0 || !AllDigits(name.substr(prefix.size())))
                    continue;
                if (systemFolder && p == 0 && !SerialHardwarePresent(name))
                    continue;
                found.push_back({p, std::atol(name.c_str() + prefix.size()), name});
            }
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<std::string> names;
    for (auto& e : found)
        names.push_back(e.name);
    return names;
}

int OpenPort() {
    if (LinkIsOpen())
        return 0;
    if (OpenNamedPort(LinkPortName(), LinkIsUsb(), LinkBaudRate()) != 0) {
        CloseOpenLink();
        return -1;
    }
    return 0;
}

int ReopenPort() {
    const std::string name = OpenedPortName();
    const bool usb = OpenedPortIsUsb();
    const uint32_t baud = OpenedBaudRate();
    CloseOpenLink();
    if (name.empty())
        return OpenPort();
    if (OpenNamedPort(name, usb, baud) != 0) {
        CloseOpenLink();
        return -1;
    }
    return 0;
}

void ClosePort() {
    // Whatever kind of link is open is closed, also when the chosen port has
    // meanwhile been changed to one of the other kind.
    CloseOpenLink();
}

int OpenSerialPort(const std::string& name, uint8_t ShowErrors, uint32_t baud) {
    // The program has one link: opening one ends the one that was open.
    CloseOpenLink();
    const uint32_t rate = baud ? baud : DefaultBaudRate;
    const std::string path = SerialDevicePath(name);
    SerialOpenResult opened;
    if (InPortFolder(path))
        opened = OpenSerialDevice(path, rate);
    if (opened.fd < 0) {
        if (ShowErrors)
            ShowMessage(CaptionLinkError, TextCannotOpen, MsgIcon::Error);
        return -1;
    }
    SetSerialLinkOpen(opened.fd, name, rate, std::move(opened.found));
    // A set-up call that failed is reported; the port stays open.
    if (!opened.failed.empty() && ShowErrors)
        ShowMessageText(CaptionSettingsError,
                        GetText(TextSettingsError) + "(" + std::to_string(opened.error) + ")",
                        MsgIcon::Error);
    return 0;
}

int OpenUsbPort(uint32_t locationId, uint8_t ShowErrors) {
    CloseOpenLink();
    FT_HANDLE handle = FT_INVALID_HANDLE_VALUE;
    if (CheckFtStatus(FT_OpenEx(locationId, FT_OPEN_BY_LOCATION, &handle), ShowErrors) != 0)
        return -1;
    if (handle == FT_INVALID_HANDLE_VALUE || handle == nullptr) {
        ShowMessage(CaptionLinkError, TextBridgeNotOpened, MsgIcon::Error);
        return -1;
    }
    // Each set-up step's status is judged; a failure closes the bridge again.
    auto ok = [&](FT_STATUS status) {
        if (CheckFtStatus(status, ShowErrors) == 0)
            return true;
        FT_Close(handle);
        return false;
    };
    if (!ok(FT_ResetDevice(handle)) || !ok(FT_SetBaudRate(handle, DefaultBaudRate)) ||
        !ok(FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE)) ||
        !ok(FT_SetFlowControl(handle, FT_FLOW_RTS_CTS, 0, 0)) || !ok(FT_SetRts(handle)) ||
        !ok(FT_SetTimeouts(handle, UsbTimeoutMs, UsbTimeoutMs)) ||
        !ok(FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX)) || !ok(FT_SetDtr(handle)) ||
        !ok(FT_SetLatencyTimer(handle, UsbLatencyMs)) || !ok(FT_SetUSBParameters(handle, UsbTransferSize, 0)))
        return -1;
    SetUsbLinkOpen(handle, locationId);
    return 0;
}

int CountUsbDevices(uint32_t& count) {
    uint32_t number = 0;
    if (FT_ListDevices(&number, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return -1;
    count = number;
    return 0;
}

int CheckFtStatus(FT_STATUS status, uint8_t ShowErrors) {
    if (status == FT_OK)
        return 0;
    if (ShowErrors && status <= HighestStatusWithText)
        ShowMessage(CaptionDriverError, CaptionDriverError + static_cast<int>(status), MsgIcon::Error);
    ClosePort();
    return -1;
}

std::string EncodePortConfig(const std::string& portName, uint32_t baud) {
    std::string bytes(PortConfigSize, '\0');
    portName.copy(bytes.data(), std::min(portName.size(), PortNameFieldSize));
    WriteLe32(reinterpret_cast<uint8_t*>(bytes.data()) + PortNameFieldSize, baud);
    return bytes;
}

bool DecodePortConfig(const std::string& bytes, std::string& portName, uint32_t& baud) {
    if (bytes.size() < PortConfigSize)
        return false;
    std::string field = bytes.substr(0, PortNameFieldSize);
    portName = field.substr(0, field.find('\0'));
    baud = ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + PortNameFieldSize);
    return true;
}

void SaveConfig() {
    AtomicFileWriter file;
    if (!file.Open(SettingsPath(PortConfigFileName))) {
        ShowPlainMessage(GetText(TextConfigNotCreated));
        return;
    }
    if (!file.Write(EncodePortConfig(LinkPortName(), LinkBaudRate())) || !file.Commit())
        ShowPlainMessage(GetText(TextConfigNotWritten));
}

bool ReadStoredPort(std::string& portName, uint32_t& baud) {
    std::string bytes;
    return ReadFileUpTo(SettingsPath(PortConfigFileName), bytes, PortConfigLimit) == ReadOutcome::Read &&
           DecodePortConfig(bytes, portName, baud);
}

bool LoadConfig() {
    std::string name;
    uint32_t baud = 0;
    const bool loaded = ReadStoredPort(name, baud);
    SetLinkPort(loaded ? name : DefaultPortName);
    // A stored 0 (a file saved before any port was chosen) means the default.
    SetLinkBaudRate(loaded && baud != 0 ? baud : DefaultBaudRate);
    return loaded;
}

size_t LinkWriteRaw(const void* data, size_t size) {
    if (!LinkIsOpen() || LinkSerialHandle() < 0)
        return 0;
    return SerialWrite(LinkSerialHandle(), data, size, GetSerialTimeouts());
}

size_t LinkReadRaw(void* data, size_t size) {
    if (!LinkIsOpen() || LinkSerialHandle() < 0)
        return 0;
    return SerialRead(LinkSerialHandle(), data, size, GetSerialTimeouts());
}

} // namespace vrx
