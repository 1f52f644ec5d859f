#pragma once
// Our own small layer offering the calls of the FTDI D2XX driver library with
// their status codes. The calls go to a back end chosen at run time: libftdi1
// for real bridges (the default) or the emulated bridge of the tests and of the
// emulated monitor.
#include <cstdint>
#include <vector>

namespace vrx {

using FT_STATUS = uint32_t;
using FT_HANDLE = void*;
using FT_DEVICE = uint32_t;

// D2XX status codes.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
    FT_DEVICE_LIST_NOT_READY = 19,
};

// What a failed open hands back as its handle.
inline FT_HANDLE const FT_INVALID_HANDLE_VALUE = reinterpret_cast<FT_HANDLE>(~uintptr_t{0});

constexpr uint32_t FT_OPEN_BY_LOCATION = 4;
constexpr uint32_t FT_LIST_NUMBER_ONLY = 0x80000000u;
constexpr uint32_t FT_LIST_ALL = 0x20000000u;
constexpr uint32_t FT_PURGE_RX = 1;
constexpr uint32_t FT_PURGE_TX = 2;
constexpr uint8_t FT_BITS_8 = 8;
constexpr uint8_t FT_STOP_BITS_1 = 0;
constexpr uint8_t FT_PARITY_NONE = 0;
constexpr uint16_t FT_FLOW_NONE = 0x0000;
constexpr uint16_t FT_FLOW_RTS_CTS = 0x0100;

constexpr FT_DEVICE FT_DEVICE_232R = 5;
constexpr FT_DEVICE FT_DEVICE_UNKNOWN = 3;

// The bridge's identity record (the version-2 layout with the FT232R fields).
// Fields left 0 keep the chip's defaults off.
struct FT_PROGRAM_DATA {
    uint32_t Signature1 = 0x00000000;
    uint32_t Signature2 = 0xFFFFFFFF;
    uint32_t Version = 2;
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    const char* Manufacturer = nullptr;
    const char* ManufacturerId = nullptr;
    const char* Description = nullptr;
    const char* SerialNumber = nullptr;
    uint16_t MaxPower = 0; // mA
    uint16_t PnP = 0;
    uint16_t SelfPowered = 0;
    uint16_t RemoteWakeup = 0;
    // FT232B extension
    uint8_t Rev4 = 0, IsoIn = 0, IsoOut = 0, PullDownEnable = 0, SerNumEnable = 0, USBVersionEnable = 0;
    uint16_t USBVersion = 0;
    // FT2232C extension
    uint8_t Rev5 = 0, IsoInA = 0, IsoInB = 0, IsoOutA = 0, IsoOutB = 0, PullDownEnable5 = 0,
            SerNumEnable5 = 0, USBVersionEnable5 = 0;
    uint16_t USBVersion5 = 0;
    uint8_t AIsHighCurrent = 0, BIsHighCurrent = 0, IFAIsFifo = 0, IFAIsFifoTar = 0, IFAIsFastSer = 0,
            AIsVCP = 0, IFBIsFifo = 0, IFBIsFifoTar = 0, IFBIsFastSer = 0, BIsVCP = 0;
    // FT232R extension
    uint8_t UseExtOsc = 0, HighDriveIOs = 0, EndpointSize = 0, PullDownEnableR = 0, SerNumEnableR = 0;
    uint8_t InvertTXD = 0, InvertRXD = 0, InvertRTS = 0, InvertCTS = 0, InvertDTR = 0, InvertDSR = 0,
            InvertDCD = 0, InvertRI = 0;
    uint8_t Cbus0 = 0, Cbus1 = 0, Cbus2 = 0, Cbus3 = 0, Cbus4 = 0;
    uint8_t RIsD2XX = 0;
};

// One implementation of the bridge calls. Handles are the back end's own.
class FtBackend {
public:
    virtual ~FtBackend() = default;
    // Location ids of all attached bridges, in the back end's order.
    virtual FT_STATUS ListLocations(std::vector<uint32_t>& locations) = 0;
    virtual FT_STATUS OpenByLocation(uint32_t location, FT_HANDLE* handle) = 0;
    virtual FT_STATUS Close(FT_HANDLE handle) = 0;
    // serialNumber: 16 bytes, description: 64 bytes (both NUL-terminated).
    virtual FT_STATUS GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, uint32_t* id, char* serialNumber,
                                    char* description) = 0;
    virtual FT_STATUS ResetDevice(FT_HANDLE handle) = 0;
    virtual FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) = 0;
    virtual FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t bits, uint8_t stopBits,
                                             uint8_t parity) = 0;
    virtual FT_STATUS SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff) = 0;
    virtual FT_STATUS SetRts(FT_HANDLE handle) = 0;
    virtual FT_STATUS SetDtr(FT_HANDLE handle) = 0;
    virtual FT_STATUS SetTimeouts(FT_HANDLE handle, uint32_t readMs, uint32_t writeMs) = 0;
    virtual FT_STATUS Purge(FT_HANDLE handle, uint32_t mask) = 0;
    virtual FT_STATUS SetLatencyTimer(FT_HANDLE handle, uint8_t ms) = 0;
    virtual FT_STATUS SetUSBParameters(FT_HANDLE handle, uint32_t inSize, uint32_t outSize) = 0;
    // Reads until `count` bytes arrived or the read time-out passed; a
    // time-out is FT_OK with fewer bytes in *received.
    virtual FT_STATUS Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received) = 0;
    virtual FT_STATUS Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) = 0;
    virtual FT_STATUS EraseEE(FT_HANDLE handle) = 0;
    virtual FT_STATUS EE_UASize(FT_HANDLE handle, uint32_t* size) = 0;
    virtual FT_STATUS EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data) = 0;
};

// The back end of the link in force (link/Link.h); nullptr restores the
// libftdi1 back end.
void SetFtBackend(FtBackend* backend);
FtBackend& GetFtBackend();

// The D2XX calls, forwarded to the back end in force.
//
// FT_ListDevices: with FT_LIST_NUMBER_ONLY, pvArg1 is a uint32_t* receiving
// the number of bridges. With FT_LIST_ALL | FT_OPEN_BY_LOCATION, pvArg1 is an
// array of uint32_t location ids and pvArg2 a uint32_t* that holds the
// capacity of that array on entry (so that the list is never overrun) and the
// number of attached bridges on return; at most `capacity` ids are stored.
FT_STATUS FT_ListDevices(void* pvArg1, void* pvArg2, uint32_t flags);
// Only FT_OPEN_BY_LOCATION is offered; pvArg1 is the location id as a number.
FT_STATUS FT_OpenEx(uintptr_t pvArg1, uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, uint32_t* id, char* serialNumber,
                           char* description, void* dummy);
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baud);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t bits, uint8_t stopBits, uint8_t parity);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff);
FT_STATUS FT_SetRts(FT_HANDLE handle);
FT_STATUS FT_SetDtr(FT_HANDLE handle);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readMs, uint32_t writeMs);
FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t ms);
FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, uint32_t inSize, uint32_t outSize);
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received);
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written);
FT_STATUS FT_EraseEE(FT_HANDLE handle);
FT_STATUS FT_EE_UASize(FT_HANDLE handle, uint32_t* size);
FT_STATUS FT_EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data);

} // namespace vrx
