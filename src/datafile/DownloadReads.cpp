#include "datafile/DownloadReads.h"

#include "link/MemoryCommands.h"

namespace vrx {

namespace {

// Result of a reply that brought fewer bytes than were asked for: the same
// as a reply cut short on the line.
constexpr CommandResult ShortReply = -2;

// A data reply answers the request only when it carries the request's
// letters and exactly the bytes asked for; anything else (a late reply to an
// earlier request, an echo) is a failed read.
bool AnswersRequest(char letter1, char letter2, int length) {
    return Link().ReplyBuffer[1] == static_cast<uint8_t>(letter1) &&
           Link().ReplyBuffer[2] == static_cast<uint8_t>(letter2) && Link().ReplyDataLength == length;
}

} // namespace

CommandResult ReadFlashSlot(uint32_t address, int length, std::span<uint8_t> out) {
    if (length <= 0 || length > 255 || out.size() < static_cast<size_t>(length))
        return -1;
    CommandResult r = QueryFlashBlock(address, static_cast<uint8_t>(length), out);
    if (r < 0)
        return r;
    if (Link().ReplyDataLength < length)
        return ShortReply;
    return AnswersRequest('F', '?', length) ? 0 : -1;
}

CommandResult ReadFlashChunk(uint32_t address, int length, std::span<uint8_t> out) {
    if (length <= 0 || length > MaxFlashBlockLongLength)
        return -1;
    CommandResult r = QueryFlashBlockLong(address, static_cast<uint16_t>(length), out);
    if (r < 0)
        return r;
    return AnswersRequest('F', 'E', length) ? 0 : -1;
}

} // namespace vrx
