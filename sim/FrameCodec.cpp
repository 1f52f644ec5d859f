/*
 * Encodes and decodes the monitor's frames in the wire format the header gives, with ByteSum as
 * the one checksum routine. EncodeRequest and DecodeRequest mirror each other, EncodeReply chooses
 * the short or long form and the checksum width, and RequestAssembler splits a byte stream into
 * whole request frames by their leading count byte.
 */
#include "sim/FrameCodec.h"

namespace vrxsim {

namespace {

constexpr uint8_t LongFormMark = 0xFF;
constexpr size_t ShortFormMaxBody = 254;
constexpr size_t FourByteChecksumFrom = 255;

uint32_t ByteSum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

} // namespace

// Writes exactly width bytes: longer text is cut, shorter text padded, so "AB" with width 4 gives
// A, B, pad, pad.
void Reply::AddText(const std::string& text, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i)
        data.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}

// N counts letters, payload and checksum, so a frame is N + 1 bytes, and the payload must stay
// under 252 bytes for N to fit one byte. Missing letters become zero bytes; letters "ab" with no
// payload give N 4.
std::vector<uint8_t> EncodeRequest(const std::string& letters, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(payload.size() + 4));
    frame.push_back(static_cast<uint8_t>(letters.size() > 0 ? letters[0] : 0));
    frame.push_back(static_cast<uint8_t>(letters.size() > 1 ? letters[1] : 0));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The sum covers letters and payload; only its low 16 bits are sent.
    uint32_t sum = ByteSum(frame.data() + 1, frame.size() - 1);
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum));
    return frame;
}

// Letters are taken whenever three bytes exist, but payload and checksum only when N is at least 4
// and the size is N + 1; otherwise the payload is empty and checksumOk stays false.
Request DecodeRequest(const std::vector<uint8_t>& frame) {
    Request r;
    r.frame = frame;
    size_t n = frame.empty() ? 0 : frame[0];
    if (frame.size() >= 3)
        r.letters.assign(reinterpret_cast<const char*>(frame.data() + 1), 2);
    if (n >= 4 && frame.size() == n + 1) {
        r.payload.assign(frame.begin() + 3, frame.begin() + static_cast<long>(n) - 1);
        uint16_t sum = static_cast<uint16_t>(ByteSum(frame.data() + 1, n - 2));
        uint16_t sent = static_cast<uint16_t>(frame[n - 1] << 8 | frame[n]);
        r.checksumOk = sum == sent;
    }
    return r;
}

std::vector<uint8_t> EncodeReply(const Reply& reply) {
    std::vector<uint8_t> body;
    body.push_back(static_cast<uint8_t>(reply.letters.size() > 0 ? reply.letters[0] : 0));
    body.push_back(static_cast<uint8_t>(reply.letters.size() > 1 ? reply.letters[1] : 0));
    body.insert(body.end(), reply.data.begin(), reply.data.end());

    // Auto switches to the long form once the body plus its 2 checksum bytes exceeds 254: a
    // 252-byte body stays short with L 254, a 253-byte body goes long with a 4-byte checksum and
    // announces L 257.
    bool longForm = reply.form == ReplyForm::Long ||
                    (reply.form == ReplyForm::Auto && body.size() + 2 > ShortFormMaxBody);
    // A long reply announcing 255 or more carries a 4-byte checksum.
    size_t checksumBytes = longForm && body.size() + 4 >= FourByteChecksumFrom ? 4 : 2;
    uint32_t sum = ByteSum(body.data(), body.size());
    // Checksum bytes go high byte first; with 2 bytes, only the sum's low 16 bits are sent.
    for (size_t k = checksumBytes; k-- > 0;)
        body.push_back(static_cast<uint8_t>(sum >> (8 * k)));

    std::vector<uint8_t> out;
    if (longForm) {
        out.push_back(LongFormMark);
        out.push_back(static_cast<uint8_t>(body.size() >> 8));
        out.push_back(static_cast<uint8_t>(body.size()));
    } else {
        out.push_back(static_cast<uint8_t>(body.size()));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Flipping bits of the last byte always changes the checksum's low byte, so the reply no longer
// checks; an empty reply is left as is.
void SpoilChecksum(std::vector<uint8_t>& encoded) {
    if (!encoded.empty())
        encoded.back() ^= 0x5A;
}

// Each frame's length comes from its first byte; a frame is cut out only when all N + 1 bytes are
// present, and the rest waits for the next Feed. A count byte of 0 makes a one-byte frame.
void RequestAssembler::Feed(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& out) {
    partial_.insert(partial_.end(), data, data + size);
    size_t start = 0;
    while (start < partial_.size()) {
        size_t n = partial_[start];
        if (partial_.size() - start < n + 1)
            break;
        out.emplace_back(partial_.begin() + static_cast<long>(start),
                         partial_.begin() + static_cast<long>(start + n + 1));
        start += n + 1;
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<long>(start));
}

} // namespace vrxsim
