#include "sim/PtyServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vrxsim {

namespace {

// A request arrives in one piece; bytes that stay incomplete this long are
// thrown away so that the next request is read from its start.
constexpr int PartialRequestTimeoutMs = 300;

int64_t SteadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Nanoseconds a line of `baud` needs for `bytes` bytes of 10 bits.
int64_t WireNs(uint64_t bytes, uint32_t baud) {
    return static_cast<int64_t>(bytes * 10 * 1000000000ull / baud);
}

// Bytes handed to the terminal at a time by the paced writer.
constexpr size_t PacedSlice = 64;

} // namespace

PtyServer::PtyServer(Monitor& monitor) : monitor_(monitor) {}

PtyServer::~PtyServer() {
    Stop();
}

bool PtyServer::Open(std::string* error) {
    return pty_.Open(error);
}

bool PtyServer::Start(std::string* error) {
    if (!Open(error))
        return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void PtyServer::Serve() {
    stop_ = false;
    Loop();
}

void PtyServer::Stop() {
    stop_ = true;
    pty_.Wake();
    if (thread_.joinable())
        thread_.join();
}

bool PtyServer::Pause(int ms) {
    pty_.WaitForWake(ms);
    return !stop_;
}

bool PtyServer::PauseUntil(int64_t steadyNs) {
    for (;;) {
        const int64_t left = steadyNs - SteadyNs();
        if (left <= 0)
            return !stop_;
        timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        pollfd p{pty_.WakeReader(), POLLIN, 0};
        ppoll(&p, 1, &wait, nullptr);
        if (stop_)
            return false;
    }
}

bool PtyServer::WritePaced(const std::vector<uint8_t>& bytes, int64_t startNs) {
    const uint32_t baud = baud_;
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(PacedSlice, bytes.size() - done);
        if (!PauseUntil(startNs + WireNs(done + n, baud)))
            return false;
        if (!WriteAll(std::vector<uint8_t>(bytes.begin() + done, bytes.begin() + done + n)))
            return false;
        done += n;
    }
    return true;
}

bool PtyServer::WriteAll(const std::vector<uint8_t>& bytes) {
    const size_t done = pty_.WriteAll(bytes.data(), bytes.size(), stop_);
    sent_ += done;
    return done == bytes.size();
}

void PtyServer::Loop() {
    // The paced writer's sleeps end when asked, not up to the default 50 us
    // later that the kernel may add to group wake-ups.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buffer[4096];
    while (!stop_) {
        pollfd p[2] = {{pty_.Master(), POLLIN, 0}, {pty_.WakeReader(), POLLIN, 0}};
        int timeout = monitor_.ReceiverPending() ? PartialRequestTimeoutMs : -1;
        int ready = poll(p, 2, timeout);
        if (stop_)
            break;
        if (ready == 0) {
            monitor_.ResetReceiver();
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[1].revents & POLLIN)
            pty_.DrainWake();
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = read(pty_.Master(), buffer, sizeof buffer);
        if (n <= 0) {
            // EIO while no slave is open (our own stays open, so this is rare).
            if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                break;
            if (!Pause(20))
                break;
            continue;
        }
        received_ += static_cast<uint64_t>(n);
        // With a baud rate, the reply starts once the line has carried the
        // request's bytes.
        const uint32_t baud = baud_;
        int64_t lineFreeNs = baud ? SteadyNs() + WireNs(static_cast<uint64_t>(n), baud) : 0;
        for (const Response& response : monitor_.Feed(buffer, static_cast<size_t>(n))) {
            if (response.delayMs > 0 && !Pause(response.delayMs))
                return;
            if (response.bytes.empty())
                continue;
            if (!baud) {
                WriteAll(response.bytes);
                continue;
            }
            const int64_t start = std::max(lineFreeNs, SteadyNs());
            if (!WritePaced(response.bytes, start))
                return;
            lineFreeNs = start + WireNs(response.bytes.size(), baud);
        }
    }
}

} // namespace vrxsim
