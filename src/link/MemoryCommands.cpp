/*
 * Memory and firmware commands follow one pattern: pack into Link().RequestBuffer, run a single
 * exchange, then copy or unpack from Link().ReplyBuffer. Size checks on the caller's buffers come
 * first, so a refused request neither writes RequestBuffer nor sends anything.
 */
#include "link/MemoryCommands.h"

#include "link/CommandSupport.h"

#include <cstring>

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryMemoryPointers(MemoryPointers& pointers) {
    PackMemoryPointersRequest(Link().RequestBuffer);
    if (RunForRecord(MemoryPointersReplyBytes, 1) < 0)
        return -1;
    pointers = UnpackMemoryPointers(Link().ReplyBuffer);
    return 0;
}

CommandResult QueryFlashBlock(uint32_t address, uint8_t length, std::span<uint8_t> data) {
    if (data.size() < length)
        return -1;
    PackFlashBlockRequest(Link().RequestBuffer, address, length);
    // SendCommand is called directly instead of RunFolded, so that its own negative result reaches
    // the caller unchanged.
    CommandResult result = SendCommand(0);
    if (result < 0)
        return result;
    // Exactly `length` bytes are copied from just after the frame header, whatever the reply
    // carried; the data.size() check above ensures the destination can hold them.
    std::memcpy(data.data(), Link().ReplyBuffer + FrameDataStart, length);
    return 0;
}

CommandResult QueryFlashBlockLong(uint32_t address, uint16_t length, std::span<uint8_t> data) {
    // The limit subtracts the two command letters and the 4-byte checksum from MaxReplyBody, so
    // the copy below cannot run past the reply body; a larger request returns -1 before packing.
    if (length > MaxFlashBlockLongLength || data.size() < length)
        return -1;
    PackFlashBlockLongRequest(Link().RequestBuffer, address, length);
    if (RunFolded(0) < 0)
        return -1;
    std::memcpy(data.data(), Link().ReplyBuffer + FrameDataStart, length);
    return 0;
}

CommandResult QueryEepromByte(uint16_t address, uint8_t& value, uint8_t ShowErrors) {
    PackEepromByteRequest(Link().RequestBuffer, address);
    if (RunForRecord(EepromByteReplyBytes, ShowErrors) < 0)
        return -1;
    value = UnpackEepromByte(Link().ReplyBuffer);
    return 0;
}

CommandResult QuerySramByte(uint8_t address, uint8_t& value, uint8_t ShowErrors) {
    PackSramByteRequest(Link().RequestBuffer, address);
    if (RunForRecord(SramByteReplyBytes, ShowErrors) < 0)
        return -1;
    value = UnpackSramByte(Link().ReplyBuffer);
    return 0;
}

CommandResult QueryFirmwareBlock(uint32_t address, std::span<uint8_t, FirmwareBlockLength> data) {
    PackFirmwareBlockRequest(Link().RequestBuffer, address);
    if (RunForRecord(FirmwareBlockReplyBytes, 0) < 0)
        return -1;
    UnpackFirmwareBlock(Link().ReplyBuffer, data);
    return 0;
}

CommandResult SendFirmwareBlock(uint32_t address, std::span<const uint8_t, FirmwareBlockLength> data) {
    PackSendFirmwareBlock(Link().RequestBuffer, address, data);
    return RunFolded(0);
}

CommandResult StartFirmwareUpdate() {
    PackStartFirmwareUpdate(Link().RequestBuffer);
    return RunFolded(0);
}

} // namespace vrx
