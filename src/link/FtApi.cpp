/*
 * Gives the program the D2XX call set by forwarding each call to the back end held by the link in
 * force, reached through GetFtBackend on every call. FT_ListDevices, FT_OpenEx, FT_Read and
 * FT_Write check their pointer arguments and fill their outputs before they forward. The other
 * calls pass their arguments and the back end's status through unchanged.
 */
#include "link/FtApi.h"
#include "link/Link.h"

#include <algorithm>

namespace vrx {

void SetFtBackend(FtBackend* backend) {
    // The back end is kept on the link returned by Link(), not here, so each later call goes to
    // whatever that link holds at the time of the call.
    Link().SetFtBackend(backend);
}

FtBackend& GetFtBackend() {
    return Link().Ft();
}

FT_STATUS FT_ListDevices(void* pvArg1, void* pvArg2, uint32_t flags) {
    // A null pvArg1 is refused before the back end is asked for any list.
    if (!pvArg1)
        return FT_INVALID_PARAMETER;
    std::vector<uint32_t> locations;
    FT_STATUS status = GetFtBackend().ListLocations(locations);
    if (status != FT_OK)
        return status;
    if (flags & FT_LIST_NUMBER_ONLY) {
        *static_cast<uint32_t*>(pvArg1) = static_cast<uint32_t>(locations.size());
        return FT_OK;
    }
    // Both flags and a non-null pvArg2 are needed; any other flag combination ends in
    // FT_NOT_SUPPORTED.
    if ((flags & FT_LIST_ALL) && (flags & FT_OPEN_BY_LOCATION) && pvArg2) {
        auto* count = static_cast<uint32_t*>(pvArg2);
        // Example: a capacity of 2 with 3 bridges attached copies 2 ids and sets *count to 3, so
        // the caller can tell the array was too small.
        uint32_t stored = std::min<uint32_t>(*count, static_cast<uint32_t>(locations.size()));
        std::copy_n(locations.begin(), stored, static_cast<uint32_t*>(pvArg1));
        *count = static_cast<uint32_t>(locations.size());
        return FT_OK;
    }
    return FT_NOT_SUPPORTED;
}

FT_STATUS FT_OpenEx(uintptr_t pvArg1, uint32_t flags, FT_HANDLE* handle) {
    if (!handle)
        return FT_INVALID_PARAMETER;
    *handle = FT_INVALID_HANDLE_VALUE;
    // The flags must equal FT_OPEN_BY_LOCATION exactly; that bit combined with any other is
    // refused.
    if (flags != FT_OPEN_BY_LOCATION)
        return FT_NOT_SUPPORTED;
    return GetFtBackend().OpenByLocation(static_cast<uint32_t>(pvArg1), handle);
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    return GetFtBackend().Close(handle);
}

FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, uint32_t* id, char* serialNumber,
                           char* description, void*) {
    return GetFtBackend().GetDeviceInfo(handle, type, id, serialNumber, description);
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    return GetFtBackend().ResetDevice(handle);
}
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baud) {
    return GetFtBackend().SetBaudRate(handle, baud);
}
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t bits, uint8_t stopBits, uint8_t parity) {
    return GetFtBackend().SetDataCharacteristics(handle, bits, stopBits, parity);
}
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff) {
    return GetFtBackend().SetFlowControl(handle, flow, xon, xoff);
}
FT_STATUS FT_SetRts(FT_HANDLE handle) {
    return GetFtBackend().SetRts(handle);
}
FT_STATUS FT_SetDtr(FT_HANDLE handle) {
    return GetFtBackend().SetDtr(handle);
}
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readMs, uint32_t writeMs) {
    return GetFtBackend().SetTimeouts(handle, readMs, writeMs);
}
FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask) {
    return GetFtBackend().Purge(handle, mask);
}
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t ms) {
    return GetFtBackend().SetLatencyTimer(handle, ms);
}
FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, uint32_t inSize, uint32_t outSize) {
    return GetFtBackend().SetUSBParameters(handle, inSize, outSize);
}
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t count, uint32_t* received) {
    if (!received)
        return FT_INVALID_PARAMETER;
    *received = 0;
    return GetFtBackend().Read(handle, buffer, count, received);
}
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t count, uint32_t* written) {
    if (!written)
        return FT_INVALID_PARAMETER;
    *written = 0;
    return GetFtBackend().Write(handle, buffer, count, written);
}
FT_STATUS FT_EraseEE(FT_HANDLE handle) {
    return GetFtBackend().EraseEE(handle);
}
FT_STATUS FT_EE_UASize(FT_HANDLE handle, uint32_t* size) {
    return GetFtBackend().EE_UASize(handle, size);
}
FT_STATUS FT_EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data) {
    return GetFtBackend().EE_Program(handle, data);
}

} // namespace vrx
