#pragma once
// The emulated monitor's own frame codec, written from the wire format and
// independent of the program's packing code.
//
// Request: N, then N bytes: two letters, payload, 16-bit checksum (sum of the
// bytes after N up to the checksum, high byte first).
// Reply: short form L (0 .. 254) and L body bytes, or long form 0xFF, L (16
// bits, high byte first) and L body bytes. Body: two letters, data, checksum
// over letters and data: 4 bytes (32-bit sum) when the long form announces
// L >= 255, else 2 bytes (16-bit sum), high byte first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrxsim {

struct Request {
    std::vector<uint8_t> frame; // as received, N included
    std::string letters;        // bytes 1 and 2
    std::vector<uint8_t> payload;
    bool checksumOk = false;

    uint8_t Byte(size_t payloadIndex) const {
        return payloadIndex < payload.size() ? payload[payloadIndex] : 0;
    }
};

enum class ReplyForm { Auto, Short, Long };

struct Reply {
    std::string letters = "OK";
    std::vector<uint8_t> data;
    ReplyForm form = ReplyForm::Auto;
    bool silent = false; // no reply at all

    void Add(uint8_t b) { data.push_back(b); }
    void AddWord(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v >> 8));
        data.push_back(static_cast<uint8_t>(v));
    }
    void AddDword(uint32_t v) {
        AddWord(static_cast<uint16_t>(v >> 16));
        AddWord(static_cast<uint16_t>(v));
    }
    void AddText(const std::string& text, size_t width, char pad = ' ');
};

// Builds the request frame for letters and payload (checksum added).
std::vector<uint8_t> EncodeRequest(const std::string& letters, const std::vector<uint8_t>& payload = {});
// Parses a whole request frame (frame[0] = N, size N + 1).
Request DecodeRequest(const std::vector<uint8_t>& frame);

// Builds the reply bytes. The short form is used while the body fits 254
// bytes (ReplyForm::Auto), the long form otherwise or when asked for.
std::vector<uint8_t> EncodeReply(const Reply& reply);
// Flips the last checksum byte of an encoded reply.
void SpoilChecksum(std::vector<uint8_t>& encoded);

// Collects the bytes of requests from a stream.
class RequestAssembler {
public:
    // Appends bytes; complete frames are moved to `out`.
    void Feed(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& out);
    bool Pending() const { return !partial_.empty(); }
    void Reset() { partial_.clear(); }

private:
    std::vector<uint8_t> partial_;
};

} // namespace vrxsim
