// The emulated monitor's own pieces: request assembly from a byte stream,
// fault selection, and resynchronisation of the pseudo-terminal server.
#include "sim/Monitor.h"
#include "sim/PtyServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace vrxsim {
namespace {

// Takes the first vector by value, appends the second to that copy and returns it, so the tests
// can build one byte stream out of several encoded requests.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MonitorTest, RequestsSplitAndJoinedInTheStream) {
    Monitor monitor;
    auto stream = Concat(EncodeRequest("??"), EncodeRequest("t?"));
    stream = Concat(stream, EncodeRequest("rs", {1}));
    // Two requests and the first half of the third in one piece, the rest later.
    auto responses = monitor.Feed(stream.data(), stream.size() - 3);
    EXPECT_EQ(responses.size(), 2u);
    EXPECT_TRUE(monitor.ReceiverPending());
    responses = monitor.Feed(stream.data() + stream.size() - 3, 3);
    ASSERT_EQ(responses.size(), 1u);
    // Requests are logged in the order they were completed, even when the last one was split
    // across two Feed calls.
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??", "t?", "rs"}));
    EXPECT_EQ(monitor.State().resetCount, 1);
}

TEST(MonitorTest, FaultsApplyByLettersAndCount) {
    Monitor monitor;
    monitor.AddFault(Fault::Error(5, 2).For("t?"));
    auto ask = [&](const std::string& letters) {
        auto frame = EncodeRequest(letters);
        auto responses = monitor.Feed(frame.data(), frame.size());
        return responses.empty() ? std::vector<uint8_t>{} : responses[0].bytes;
    };
    // Expected error frame: length byte 5, the letters E and R, code 5, a zero byte, and a last
    // byte equal to 'E' + 'R' + 5.
    const std::vector<uint8_t> error5 = {5, 'E', 'R', 5, 0x00, 'E' + 'R' + 5};
    EXPECT_NE(ask("??"), error5); // other letters are answered normally
    EXPECT_EQ(ask("t?"), error5);
    EXPECT_EQ(ask("t?"), error5);
    EXPECT_NE(ask("t?"), error5);
}

TEST(MonitorTest, UnknownCommandsAndBadChecksums) {
    Monitor monitor;
    auto frame = EncodeRequest("Zz");
    auto responses = monitor.Feed(frame.data(), frame.size());
    ASSERT_EQ(responses.size(), 1u);
    // Unknown letters get the same error frame with code 0, so the last byte is just 'E' + 'R'.
    EXPECT_EQ(responses[0].bytes, (std::vector<uint8_t>{5, 'E', 'R', 0, 0x00, 'E' + 'R'}));
    frame = EncodeRequest("??");
    // Flipping the lowest bit of the final byte spoils the checksum without changing the frame's
    // length.
    frame.back() ^= 1;
    responses = monitor.Feed(frame.data(), frame.size());
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0].bytes.empty()); // not answered, but logged
    EXPECT_FALSE(monitor.RequestLog().back().request.checksumOk);
}

TEST(PtyServerTest, IncompleteRequestIsForgottenAfterAPause) {
    Monitor monitor;
    PtyServer server(monitor);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    int fd = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode stops the terminal from echoing, buffering lines or translating bytes, so the
    // frames travel unchanged.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);

    const uint8_t stray[] = {20, 'F', 'E'}; // announces 20 bytes, never sends them
    ASSERT_EQ(write(fd, stray, sizeof stray), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto frame = EncodeRequest("??");
    ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    uint8_t reply[64];
    size_t got = 0;
    // Each poll waits at most 2 s, so a server that never answers fails the test instead of
    // hanging it; the loop runs until 24 bytes have arrived.
    while (got < 24) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        ssize_t n = read(fd, reply + got, sizeof reply - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(reply[0], 23);
    EXPECT_EQ(reply[1], '?');
    close(fd);
    server.Stop();
}

} // namespace
} // namespace vrxsim
