/*
 * Creates and serves a pseudo-terminal: Open makes the master, opens its slave in raw mode and
 * builds a nonblocking wake pipe. The serving thread polls the master together with the pipe's
 * read end, and Wake writes a byte that ends those polls. StopSignals blocks SIGINT and SIGTERM in
 * the constructing thread and later takes one with sigwait.
 */
#include "sim/PtyPair.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace vrxsim {

PtyPair::~PtyPair() {
    for (int fd : {master_, slave_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

// On a failure the descriptors opened so far are closed and master_ stays -1, so a later call
// tries again.
bool PtyPair::Open(std::string* error) {
    if (master_ >= 0)
        return true;
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return fail("posix_openpt");
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return fail("grantpt");
    }
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return fail("ptsname");
    }
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        close(master);
        return fail("open slave");
    }
    // Raw mode turns off echo and line processing so request bytes pass unchanged; when the
    // attributes cannot be read the defaults stay.
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(slave);
        close(master);
        return fail("pipe");
    }
    // Only the master is made nonblocking, so the loop's reads and WriteAll's writes return EAGAIN
    // instead of blocking.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slave_ = slave;
    slavePath_ = name;
    return true;
}

// "/dev/pts/3" gives "pts/3"; a path without the prefix comes back unchanged.
std::string PtyPair::PortName() const {
    const std::string prefix = "/dev/";
    return slavePath_.rfind(prefix, 0) == 0 ? slavePath_.substr(prefix.size()) : slavePath_;
}

void PtyPair::Wake() {
    if (wake_[1] >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = write(wake_[1], &b, 1);
    }
}

void PtyPair::DrainWake() {
    char drain[16];
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
}

// The wake byte is not read here, so a pending wake also ends later waits until DrainWake.
void PtyPair::WaitForWake(int ms) {
    pollfd p{wake_[0], POLLIN, 0};
    poll(&p, 1, ms);
}

size_t PtyPair::WriteAll(const void* data, size_t size, const std::atomic<bool>& stop) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size && !stop) {
        ssize_t n = write(master_, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        // The terminal's input buffer is full until the program reads.
        pollfd p[2] = {{master_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
        // Polling the wake pipe too lets Stop end this wait; after 100 ms the write is retried
        // anyway.
        poll(p, 2, 100);
    }
    return done;
}

StopSignals::StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

void StopSignals::Wait() {
    int signal = 0;
    sigwait(&set_, &signal);
}

} // namespace vrxsim
