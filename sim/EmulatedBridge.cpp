/*
 * Emulates FTDI bridges for the program's FT_* backend. It keeps a list of attached devices keyed
 * by location, each optionally backed by a Monitor, and a list of heap-allocated handles that
 * refer to devices by location, not by pointer. Each backend call first goes through Enter, which
 * logs the call name and returns any failure queued by FailCall. Calls that take a handle then
 * resolve it with DeviceOf, so a handle whose device was detached gives FT_INVALID_HANDLE. Write
 * feeds the bytes to the monitor at once and queues its replies in the device's received buffer,
 * which Read drains; opening, resetting and receive purges empty that buffer.
 */
#include "sim/EmulatedBridge.h"

#include <algorithm>
#include <cstring>

namespace vrxsim {

using namespace vrx;

namespace {

// EEPROM user area of the emulated FT232R, in bytes.
constexpr uint32_t UserAreaSize = 32;

// A null text from the caller becomes an empty string instead of being handed to the std::string
// constructor.
std::string CopyText(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

// Frees the handles the program never closed; handles closed through Close were already deleted
// there and removed from the list.
EmulatedBridge::~EmulatedBridge() {
    for (Handle* h : handles_)
        delete h;
}

void EmulatedBridge::Attach(uint32_t location, Monitor* monitor, std::string serialNumber,
                            std::string description) {
    // Detaching first keeps locations unique: attaching twice at one location replaces the earlier
    // device, with its settings, buffered bytes and open count, and moves it to the end of the
    // listing order.
    Detach(location);
    Device d;
    d.location = location;
    d.monitor = monitor;
    d.serialNumber = std::move(serialNumber);
    d.description = std::move(description);
    devices_.push_back(std::move(d));
}

// Removes the device but not its handles; later calls through those handles find no device and
// return FT_INVALID_HANDLE, while Close still frees them.
void EmulatedBridge::Detach(uint32_t location) {
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                  [&](const Device& d) { return d.location == location; }),
                   devices_.end());
}

// A second FailCall for the same name replaces the earlier status and count rather than adding to
// them; a count of zero or less still fails the next call once, because Enter decrements before it
// checks.
void EmulatedBridge::FailCall(const std::string& call, FT_STATUS status, int times) {
    failures_[call] = {status, times};
}

// An unknown location reads as 0, the same as a device whose time-out was never set.
uint32_t EmulatedBridge::ReadTimeoutMs(uint32_t location) const {
    for (auto& d : devices_)
        if (d.location == location)
            return d.readTimeoutMs;
    return 0;
}

// Counts handles opened and not yet closed over all devices, including handles whose device has
// since been detached.
int EmulatedBridge::OpenHandles() const {
    return static_cast<int>(handles_.size());
}

int EmulatedBridge::OpenCount(uint32_t location) const {
    for (auto& d : devices_)
        if (d.location == location)
            return d.opens;
    return 0;
}

EmulatedBridge::Settings EmulatedBridge::SettingsOf(uint32_t location) const {
    for (auto& d : devices_)
        if (d.location == location)
            return d.settings;
    return {};
}

EmulatedBridge::ProgrammedIdentity EmulatedBridge::IdentityOf(uint32_t location) const {
    for (auto& d : devices_)
        if (d.location == location)
            return d.identity;
    return {};
}

// The call is logged before failures are checked, so Calls() also lists calls made to fail.
// Example: FailCall("FT_Read", FT_IO_ERROR, 2) makes the next two FT_Read calls fail as the count
// goes 2, 1, 0; at 0 the entry is erased and the third call succeeds.
FT_STATUS EmulatedBridge::Enter(const char* call) {
    calls_.push_back(call);
    auto it = failures_.find(call);
    if (it == failures_.end())
        return FT_OK;
    FT_STATUS status = it->second.first;
    if (--it->second.second <= 0)
        failures_.erase(it);
    return status;
}

// Only a pointer this bridge handed out and has not closed is accepted, matched by address before
// any dereference. The result points into devices_ and stays valid only until the next Attach or
// Detach.
EmulatedBridge::Device* EmulatedBridge::DeviceOf(FT_HANDLE handle) {
    auto h = std::find(handles_.begin(), handles_.end(), static_cast<Handle*>(handle));
    if (h == handles_.end())
        return nullptr;
    for (auto& d : devices_)
        if (d.location == (*h)->location)
            return &d;
    return nullptr;
}

// Devices whose monitor reports a dropped link are left out, as if unplugged; a bridge with no
// monitor is still listed.
FT_STATUS EmulatedBridge::ListLocations(std::vector<uint32_t>& locations) {
    if (FT_STATUS s = Enter("FT_ListDevices"))
        return s;
    locations.clear();
    for (auto& d : devices_)
        if (!Dropped(d))
            locations.push_back(d.location);
    return FT_OK;
}

// The handle is set invalid before anything else, so every failure path, including a queued one,
// leaves the caller holding FT_INVALID_HANDLE_VALUE.
FT_STATUS EmulatedBridge::OpenByLocation(uint32_t location, FT_HANDLE* handle) {
    *handle = FT_INVALID_HANDLE_VALUE;
    if (FT_STATUS s = Enter("FT_OpenEx"))
        return s;
    for (auto& d : devices_) {
        if (d.location != location || Dropped(d))
            continue;
        // Each open makes a new handle even if the device is already open, so several handles can
        // share one location; opening also discards reply bytes left from an earlier session.
        auto* h = new Handle{location};
        handles_.push_back(h);
        ++d.opens;
        d.received.clear();
        *handle = h;
        return FT_OK;
    }
    // Returned both for an unknown location and for a device whose link has dropped.
    return FT_DEVICE_NOT_FOUND;
}

// Close needs no device, so it still frees a handle whose device was detached; an unknown or
// already closed handle gives FT_INVALID_HANDLE.
FT_STATUS EmulatedBridge::Close(FT_HANDLE handle) {
    if (FT_STATUS s = Enter("FT_Close"))
        return s;
    auto h = std::find(handles_.begin(), handles_.end(), static_cast<Handle*>(handle));
    if (h == handles_.end())
        return FT_INVALID_HANDLE;
    delete *h;
    handles_.erase(h);
    return FT_OK;
}

// Shared prologue of every handle-based call: log the call and apply a queued failure, then
// resolve the handle and declare d for the rest of the method. A queued failure is therefore
// reported before an invalid handle.
#define VRXSIM_DEVICE_CALL(name)                                                                             \
    if (FT_STATUS s = Enter(name))                                                                           \
        return s;                                                                                            \
    Device* d = DeviceOf(handle);                                                                            \
    if (!d)                                                                                                  \
        return FT_INVALID_HANDLE;

// Fills only the non-null outputs. The serial buffer is taken as 16 bytes and the description as
// 64, each text cut to leave a terminating zero; a 20-character serial keeps its first 15
// characters.
FT_STATUS EmulatedBridge::GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, uint32_t* id, char* serialNumber,
                                        char* description) {
    VRXSIM_DEVICE_CALL("FT_GetDeviceInfo")
    if (type)
        *type = FT_DEVICE_232R;
    if (id)
        *id = 0x04036001;
    if (serialNumber) {
        std::memset(serialNumber, 0, 16);
        std::memcpy(serialNumber, d->serialNumber.data(), std::min<size_t>(15, d->serialNumber.size()));
    }
    if (description) {
        std::memset(description, 0, 64);
        std::memcpy(description, d->description.data(), std::min<size_t>(63, d->description.size()));
    }
    return FT_OK;
}

// Drops queued reply bytes and, if a monitor is attached, calls its ResetReceiver.
FT_STATUS EmulatedBridge::ResetDevice(FT_HANDLE handle) {
    VRXSIM_DEVICE_CALL("FT_ResetDevice")
    d->received.clear();
    if (d->monitor)
        d->monitor->ResetReceiver();
    return FT_OK;
}

FT_STATUS EmulatedBridge::SetBaudRate(FT_HANDLE handle, uint32_t baud) {
    VRXSIM_DEVICE_CALL("FT_SetBaudRate")
    d->settings.baud = baud;
    return FT_OK;
}

FT_STATUS EmulatedBridge::SetDataCharacteristics(FT_HANDLE handle, uint8_t bits, uint8_t stopBits,
                                                 uint8_t parity) {
    VRXSIM_DEVICE_CALL("FT_SetDataCharacteristics")
    d->settings.bits = bits;
    d->settings.stopBits = stopBits;
    d->settings.parity = parity;
    return FT_OK;
}

// Only the flow mode is kept; the xon and xoff characters are ignored.
FT_STATUS EmulatedBridge::SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t, uint8_t) {
    VRXSIM_DEVICE_CALL("FT_SetFlowControl")
    d->settings.flow = flow;
    return FT_OK;
}

FT_STATUS EmulatedBridge::SetRts(FT_HANDLE handle) {
    VRXSIM_DEVICE_CALL("FT_SetRts")
    d->settings.rts = true;
    return FT_OK;
}

FT_STATUS EmulatedBridge::SetDtr(FT_HANDLE handle) {
    VRXSIM_DEVICE_CALL("FT_SetDtr")
    d->settings.dtr = true;
    return FT_OK;
}

// Write compares reply delays with the read time-out; a read time-out of 0 means no reply is
// dropped for lateness.
FT_STATUS EmulatedBridge::SetTimeouts(FT_HANDLE handle, uint32_t readMs, uint32_t writeMs) {
    VRXSIM_DEVICE_CALL("FT_SetTimeouts")
    d->readTimeoutMs = readMs;
    d->writeTimeoutMs = writeMs;
    return FT_OK;
}

// Only the receive bit has an effect, dropping pending reply bytes; writes are answered at once,
// so nothing waits on the transmit side.
FT_STATUS EmulatedBridge::Purge(FT_HANDLE handle, uint32_t mask) {
    VRXSIM_DEVICE_CALL("FT_Purge")
    if (mask & FT_PURGE_RX)
        d->received.clear();
    return FT_OK;
}

FT_STATUS EmulatedBridge::SetLatencyTimer(FT_HANDLE handle, uint8_t ms) {
    VRXSIM_DEVICE_CALL("FT_SetLatencyTimer")
    d->settings.latencyMs = ms;
    return FT_OK;
}

// Only the inbound transfer size is recorded.
FT_STATUS EmulatedBridge::SetUSBParameters(FT_HANDLE handle, uint32_t inSize, uint32_t) {
    VRXSIM_DEVICE_CALL("FT_SetUSBParameters")
    d->settings.inTransferSize = inSize;
    return FT_OK;
}

// The received count is zeroed first, so every failure reports 0 bytes. Read never waits: it hands
// out at most what Write queued, possibly 0 bytes with FT_OK. With 10 bytes queued and count 4,
// this call gets 4 bytes and the next one 6.
FT_STATUS EmulatedBridge::Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received) {
    *received = 0;
    VRXSIM_DEVICE_CALL("FT_Read")
    if (Dropped(*d))
        return FT_IO_ERROR;
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(d->received.size()));
    // An empty queue has no data pointer to copy from, not even 0 bytes.
    if (n > 0)
        std::memcpy(buffer, d->received.data(), n);
    d->received.erase(d->received.begin(), d->received.begin() + n);
    *received = n;
    return FT_OK;
}

// Every one of count bytes is reported written, even when there is no monitor or the monitor
// answers nothing.
FT_STATUS EmulatedBridge::Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) {
    *written = 0;
    VRXSIM_DEVICE_CALL("FT_Write")
    if (Dropped(*d))
        return FT_IO_ERROR;
    *written = count;
    if (!d->monitor)
        return FT_OK;
    // Responses are appended after the bytes already waiting, in the order Feed returns them.
    // Example: with a 500 ms read time-out, a reply delayed 500 ms is dropped and one delayed 499
    // ms is queued.
    for (const Response& r : d->monitor->Feed(static_cast<const uint8_t*>(buffer), count)) {
        // A reply later than the read time-out arrives after the program gave
        // up; the purge before its next request throws it away.
        if (d->readTimeoutMs > 0 && r.delayMs >= static_cast<int>(d->readTimeoutMs))
            continue;
        d->received.insert(d->received.end(), r.bytes.begin(), r.bytes.end());
    }
    return FT_OK;
}

// Erasing resets the whole identity, including the programmed flag, but carries the erase count
// over and adds one, so tests can count erasures across reprogramming.
FT_STATUS EmulatedBridge::EraseEE(FT_HANDLE handle) {
    VRXSIM_DEVICE_CALL("FT_EraseEE")
    int erasures = d->identity.erasures;
    d->identity = ProgrammedIdentity{};
    d->identity.erasures = erasures + 1;
    return FT_OK;
}

// Reports the fixed 32-byte user area whenever size is non-null.
FT_STATUS EmulatedBridge::EE_UASize(FT_HANDLE handle, uint32_t* size) {
    VRXSIM_DEVICE_CALL("FT_EE_UASize")
    if (size)
        *size = UserAreaSize;
    return FT_OK;
}

// A null record is refused before anything changes. The four texts are copied into owned strings,
// with null pointers becoming empty strings. The serial number and description that GetDeviceInfo
// reports come from Attach and are not changed by programming.
FT_STATUS EmulatedBridge::EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data) {
    VRXSIM_DEVICE_CALL("FT_EE_Program")
    if (!data)
        return FT_INVALID_PARAMETER;
    ProgrammedIdentity& id = d->identity;
    id.programmed = true;
    id.data = *data;
    id.manufacturer = CopyText(data->Manufacturer);
    id.manufacturerId = CopyText(data->ManufacturerId);
    id.description = CopyText(data->Description);
    id.serialNumber = CopyText(data->SerialNumber);
    // The copied record must not point into the caller's buffers.
    id.data.Manufacturer = id.data.ManufacturerId = id.data.Description = id.data.SerialNumber = nullptr;
    return FT_OK;
}

#undef VRXSIM_DEVICE_CALL

} // namespace vrxsim
