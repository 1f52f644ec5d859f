#include "datafile/DownloadReads.h"

#include "link/MemoryCommands.h"

namespace vrx {

// Result of a reply that brought fewer bytes than were asked for: the same
// as a reply cut short on the line.
constexpr CommandResult ShortReply = -2;

CommandResult ReadFlashSlot(uint32_t address, int length, std::span<uint8_t> out) {
    if (length <= 0 || length > 255 || out.size() < static_cast<size_t>(length))
        return -1;
    CommandResult r = QueryFlashBlock(address, static_cast<uint8_t>(length), out);
    if (r < 0)
        return r;
    return ReplyDataLength < length ? ShortReply : 0;
}

CommandResult ReadFlashChunk(uint32_t address, int length, std::span<uint8_t> out) {
    if (length <= 0 || length > MaxFlashBlockLongLength)
        return -1;
    CommandResult r = QueryFlashBlockLong(address, static_cast<uint16_t>(length), out);
    if (r < 0)
        return r;
    return ReplyDataLength < length ? -1 : 0;
}

} // namespace vrx
