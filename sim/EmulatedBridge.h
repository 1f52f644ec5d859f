#pragma once
// Emulated FTDI bridges for the program's FT_* layer: each attached bridge
// has a location id and, behind it, an emulated monitor (or nothing that
// answers). Install it with vrx::SetFtBackend(&bridge). Requests written with
// FT_Write are answered at once; FT_Read hands out the reply.
#include "link/FtApi.h"
#include "sim/Monitor.h"

#include <map>
#include <string>
#include <vector>

namespace vrxsim {

class EmulatedBridge : public vrx::FtBackend {
public:
    EmulatedBridge() = default;
    ~EmulatedBridge() override;

    // A bridge at `location`; `monitor` may be null (a bridge nothing answers
    // behind). Bridges are listed in the order they were attached.
    void Attach(uint32_t location, Monitor* monitor, std::string serialNumber = "FT0VRX20",
                std::string description = "Monitor VRX20");
    void Detach(uint32_t location);

    // The next `times` calls of `call` ("FT_OpenEx", "FT_ListDevices",
    // "FT_ResetDevice", "FT_SetBaudRate", ..., "FT_Read", "FT_Write",
    // "FT_Purge", "FT_EraseEE", "FT_EE_UASize", "FT_EE_Program") give `status`.
    void FailCall(const std::string& call, vrx::FT_STATUS status, int times = 1);
    // Read time-out as the program set it (FT_SetTimeouts); replies delayed by
    // this much or more never arrive.
    uint32_t ReadTimeoutMs(uint32_t location) const;

    // Observations for tests.
    int OpenHandles() const;
    int OpenCount(uint32_t location) const;
    std::vector<std::string> Calls() const { return calls_; } // every FT_* call, in order
    void ClearCalls() { calls_.clear(); }
    struct Settings {
        uint32_t baud = 0;
        uint8_t bits = 0, stopBits = 0, parity = 0;
        uint16_t flow = 0;
        bool rts = false, dtr = false;
        uint8_t latencyMs = 0;
        uint32_t inTransferSize = 0;
    };
    Settings SettingsOf(uint32_t location) const;
    // The identity last programmed into a bridge's EEPROM (strings copied).
    struct ProgrammedIdentity {
        bool programmed = false;
        int erasures = 0;
        vrx::FT_PROGRAM_DATA data;
        std::string manufacturer, manufacturerId, description, serialNumber;
    };
    ProgrammedIdentity IdentityOf(uint32_t location) const;

    // vrx::FtBackend
    vrx::FT_STATUS ListLocations(std::vector<uint32_t>& locations) override;
    vrx::FT_STATUS OpenByLocation(uint32_t location, vrx::FT_HANDLE* handle) override;
    vrx::FT_STATUS Close(vrx::FT_HANDLE handle) override;
    vrx::FT_STATUS GetDeviceInfo(vrx::FT_HANDLE handle, vrx::FT_DEVICE* type, uint32_t* id,
                                 char* serialNumber, char* description) override;
    vrx::FT_STATUS ResetDevice(vrx::FT_HANDLE handle) override;
    vrx::FT_STATUS SetBaudRate(vrx::FT_HANDLE handle, uint32_t baud) override;
    vrx::FT_STATUS SetDataCharacteristics(vrx::FT_HANDLE handle, uint8_t bits, uint8_t stopBits,
                                          uint8_t parity) override;
    vrx::FT_STATUS SetFlowControl(vrx::FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff) override;
    vrx::FT_STATUS SetRts(vrx::FT_HANDLE handle) override;
    vrx::FT_STATUS SetDtr(vrx::FT_HANDLE handle) override;
    vrx::FT_STATUS SetTimeouts(vrx::FT_HANDLE handle, uint32_t readMs, uint32_t writeMs) override;
    vrx::FT_STATUS Purge(vrx::FT_HANDLE handle, uint32_t mask) override;
    vrx::FT_STATUS SetLatencyTimer(vrx::FT_HANDLE handle, uint8_t ms) override;
    vrx::FT_STATUS SetUSBParameters(vrx::FT_HANDLE handle, uint32_t inSize, uint32_t outSize) override;
    vrx::FT_STATUS Read(vrx::FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received) override;
    vrx::FT_STATUS Write(vrx::FT_HANDLE handle, const void* buffer, uint32_t count,
                         uint32_t* written) override;
    vrx::FT_STATUS EraseEE(vrx::FT_HANDLE handle) override;
    vrx::FT_STATUS EE_UASize(vrx::FT_HANDLE handle, uint32_t* size) override;
    vrx::FT_STATUS EE_Program(vrx::FT_HANDLE handle, const vrx::FT_PROGRAM_DATA* data) override;

private:
    struct Device {
        uint32_t location = 0;
        Monitor* monitor = nullptr;
        std::string serialNumber, description;
        Settings settings;
        uint32_t readTimeoutMs = 0, writeTimeoutMs = 0;
        std::vector<uint8_t> received; // bytes waiting for FT_Read
        int opens = 0;
        ProgrammedIdentity identity;
    };
    struct Handle {
        uint32_t location;
    };

    Device* DeviceOf(vrx::FT_HANDLE handle);
    // Records the call; a pending failure of it is returned (else FT_OK).
    vrx::FT_STATUS Enter(const char* call);
    bool Dropped(const Device& d) const { return d.monitor && d.monitor->LinkDropped(); }

    std::vector<Device> devices_;
    std::vector<Handle*> handles_;
    std::map<std::string, std::pair<vrx::FT_STATUS, int>> failures_;
    std::vector<std::string> calls_;
};

} // namespace vrxsim
