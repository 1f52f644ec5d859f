// Serial reads over a real pseudo-terminal whose other end delivers a reply
// in pieces: every byte arrives however the line splits it, a line that stops
// ends the read no earlier than the interval time-out after its last byte,
// and no read outlasts the total time-out by ending early.
#include "link/SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vrx::test {
namespace {

using Clock = std::chrono::steady_clock;

int64_t MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// A pseudo-terminal: the program's end opened as a serial port, the other
// end written by the test as a monitor would.
class PieceLine : public ::testing::Test {
protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        port = OpenSerialDevice(ptsname(master), 250000);
        ASSERT_GE(port.fd, 0);
    }
    void TearDown() override {
        if (writer.joinable())
            writer.join();
        CloseSerialDevice(port.fd, port.found);
        close(master);
    }
    // Sends `bytes` in pieces of `piece` bytes, `gapMs` apart; the moment
    // just before the last piece was written goes to `lastWritten` (taken
    // before the write, so a writer put aside by a busy machine between the
    // write and the clock cannot make the line look later than it was). Read
    // it only after `writer` has been joined.
    void Send(std::vector<uint8_t> bytes, size_t piece, int gapMs) {
        writer = std::thread([this, bytes = std::move(bytes), piece, gapMs] {
            for (size_t at = 0; at < bytes.size(); at += piece) {
                if (at > 0 && gapMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                const size_t n = std::min(piece, bytes.size() - at);
                lastWritten = Clock::now();
                if (write(master, bytes.data() + at, n) != static_cast<ssize_t>(n))
                    return;
            }
        });
    }
    static std::vector<uint8_t> Pattern(size_t n) {
        std::vector<uint8_t> bytes(n);
        std::iota(bytes.begin(), bytes.end(), uint8_t{7});
        return bytes;
    }

    int master = -1;
    SerialOpenResult port;
    std::thread writer;
    Clock::time_point lastWritten;
};

// Replies split into many small pieces, slow pieces, and bodies longer than
// a terminal holds a read back for, all arrive whole and in order.
TEST_F(PieceLine, EveryPieceArrivesWhateverTheSplit) {
    struct Case {
        size_t bytes, piece;
        int gapMs;
    };
    // Gaps far below the interval: a loaded machine stays within it.
    const SerialTimeouts timeouts{1000, 20000, 1000};
    const Case cases[] = {{1, 1, 0},     {300, 3, 1},    {255, 17, 2}, {256, 1, 0},
                          {4000, 64, 1}, {600, 100, 40}, {12, 4, 120}, {1000, 999, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bytes << " bytes in pieces of " << c.piece);
        const std::vector<uint8_t> sent = Pattern(c.bytes);
        Send(sent, c.piece, c.gapMs);
        std::vector<uint8_t> got(c.bytes + 8, 0);
        EXPECT_EQ(SerialRead(port.fd, got.data(), c.bytes, timeouts), c.bytes);
        got.resize(c.bytes);
        EXPECT_EQ(got, sent);
        writer.join();
    }
}

// Two reads in a row: the length byte, then the body it announces; nothing
// of the body is lost to the first read.
TEST_F(PieceLine, AShortReadLeavesTheRestForTheNext) {
    std::vector<uint8_t> frame = Pattern(201);
    frame[0] = 200;
    Send(frame, 7, 1);
    const SerialTimeouts timeouts{1000, 20000, 1000};
    uint8_t length = 0;
    ASSERT_EQ(SerialRead(port.fd, &length, 1, timeouts), 1u);
    ASSERT_EQ(length, 200);
    std::vector<uint8_t> body(length);
    EXPECT_EQ(SerialRead(port.fd, body.data(), body.size(), timeouts), body.size());
    EXPECT_EQ(body, std::vector<uint8_t>(frame.begin() + 1, frame.end()));
}

// A line that stops in the middle: what came is kept, and the read ends no
// earlier than the interval after the last byte.
TEST_F(PieceLine, ALineThatStopsEndsTheReadAfterTheInterval) {
    const SerialTimeouts timeouts{150, 20000, 1000};
    Send(Pattern(40), 40, 0);
    std::vector<uint8_t> got(100);
    EXPECT_EQ(SerialRead(port.fd, got.data(), got.size(), timeouts), 40u);
    const Clock::time_point readEnded = Clock::now();
    writer.join();
    EXPECT_GE(MsBetween(lastWritten, readEnded), timeouts.readIntervalMs);
}

// No byte at all: the read waits the whole total time-out, not the interval.
TEST_F(PieceLine, NoReplyWaitsTheTotalTimeOut) {
    const SerialTimeouts timeouts{20, 200, 1000};
    uint8_t got[8];
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(SerialRead(port.fd, got, sizeof got, timeouts), 0u);
    EXPECT_GE(MsBetween(start, Clock::now()), timeouts.readTotalMs);
}

// A line that keeps delivering slowly never holds a read beyond the total
// time-out: the read ends with what came.
TEST_F(PieceLine, ATricklingLineEndsAtTheTotalTimeOut) {
    const SerialTimeouts timeouts{1000, 600, 1000};
    Send(Pattern(120), 2, 25); // 1.5 s on the line
    std::vector<uint8_t> got(120);
    const Clock::time_point start = Clock::now();
    const size_t n = SerialRead(port.fd, got.data(), got.size(), timeouts);
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, 120u);
    EXPECT_GE(MsBetween(start, Clock::now()), timeouts.readTotalMs);
}

} // namespace
} // namespace vrx::test
