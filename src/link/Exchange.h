#pragma once
// The framed request/reply exchange with the monitor.
//
// Request frame (program to monitor), N + 1 bytes:
//   byte 0       N, the number of bytes that follow
//   bytes 1, 2   the two command letters (a few commands carry a parameter in byte 2)
//   3 .. N-2     payload, multi-byte numbers most significant byte first
//   N-1, N       checksum: sum of bytes 1 .. N-2 modulo 65536, high byte first
//
// Reply frame (monitor to program): either a length byte L (0 .. 254) and L
// body bytes, or 0xFF, a 16-bit length L (high byte first) and L body bytes.
// The body is the two letters ("OK", "ER" or the request's own), the data and
// a checksum over the bytes before it: 4 bytes (32-bit sum) when the long form
// announces 255 or more, else 2 bytes (16-bit sum), high byte first.
//
// In ReplyBuffer both forms look alike: byte 0 holds the first byte received
// (L or 0xFF), bytes 1 .. L the body; the letters are bytes 1 and 2, the data
// begins at byte 3.
//
// A command operation writes N into RequestBuffer[0], the letters into bytes
// 1 and 2 and its payload from byte 3, calls SendCommand and, on a result of 0
// or more, unpacks ReplyBuffer from byte 3. Both buffers, the reply's data
// length and the indicator belong to the link in force (link/Link.h):
// Link().RequestBuffer, Link().ReplyBuffer, Link().ReplyDataLength.
#include "link/Link.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vrx {

// Signed result of the exchange and of the command operations:
//    0        a valid reply that is not an error reply
//   -1        failure (driver error, checksum, unusable length, reopening
//             between attempts failed, three attempts used up, re-entry)
//   -2        no reply, or fewer bytes than announced, within the time-out
//   -3        the link could not be opened at the start
//   -11       error reply, code 0
//   -13..-19  error reply, codes 2 .. 8 (code 1, busy, is retried)
using CommandResult = int;

// Largest body a reply may announce (what ReplyBuffer holds after byte 0).
constexpr int MaxReplyBody = static_cast<int>(ReplyBufferSize) - 1;
constexpr int ExchangeAttempts = 3;
// Error code of the monitor meaning "busy, ask again".
constexpr uint8_t BusyErrorCode = 1;

// A caller that asked for a count of bytes tells a complete reply from one
// that brought fewer (the rest of ReplyBuffer reads as 0) by ReplyDataLength.
// The exchange shows each change of CommIndicator (1 while a request is
// being sent and its reply awaited) through Shell().ShowCommIndicator.

// Runs one exchange: the request in RequestBuffer bytes 0 .. N-2 (the checksum
// is added here), up to three attempts, busy replies retried. With
// `ShowErrors` each failure met is reported in a message box of its own.
// Refused at once with -1 (no message, nothing sent) while another exchange
// runs; the exchange holds the link's Exchange guard while it runs.
CommandResult SendCommand(uint8_t ShowErrors);

// Reads one reply into ReplyBuffer (cleared first) and checks its length and
// checksum: 0, -1 (link closed, unusable length, checksum, driver error) or
// -2 (no reply or fewer bytes than announced).
CommandResult ReceiveFrame(uint8_t ShowErrors);

// 0 when the reply is not an error reply, else -1 - code for codes 0 .. 8
// (with `ShowErrors` the code's message is shown, never for busy) and -1
// without a message for codes of 9 or more.
CommandResult CheckErrorReply(uint8_t ShowErrors);

// Writes N = payloadSize + 4 and the two letters into RequestBuffer, for a
// command whose payload (payloadSize bytes from byte 3) the caller fills next.
void PrepareRequest(char letter1, char letter2, size_t payloadSize = 0);

// The 16-bit checksum of a request: sum of bytes 1 .. N-2 of `frame`.
uint16_t RequestChecksum(const uint8_t* frame);

} // namespace vrx
