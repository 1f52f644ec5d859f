#include "link/SerialPort.h"

#include "shell/UiHooks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vrx {

namespace {

SerialTimeouts timeouts;

// The longest a read waits without letting pending window events run.
constexpr int64_t WaitSliceMs = 100;

// The serial time-outs are real time: they wait for the device, not for the
// program's clock.
int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

} // namespace

const SerialTimeouts& GetSerialTimeouts() {
    return timeouts;
}
void SetSerialTimeouts(const SerialTimeouts& t) {
    timeouts = t;
}

SerialOpenResult OpenSerialDevice(const std::string& path, uint32_t baud) {
    SerialOpenResult result;
    // Non-blocking, so that neither a modem line nor a named pipe can hold
    // the open; nothing is written before the file is known to be a terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        result.error = ENOTTY;
        close(fd);
        return result;
    }
    // No sharing: another process holding the port keeps us out.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        result.error = errno;
        close(fd);
        return result;
    }
    ioctl(fd, TIOCEXCL);

    auto note = [&](const char* call, int error) {
        if (result.failed.empty()) {
            result.failed = call;
            result.error = error;
        }
    };
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        note("tcgetattr", errno);
    } else {
        // Raw 8N1; output waits for CTS; modem status lines other than CTS ignored.
        cfmakeraw(&t);
        t.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
        t.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (tcsetattr(fd, TCSANOW, &t) != 0)
            note("tcsetattr", errno);
    }
    if (int error = SetSerialBaud(fd, baud))
        note("TCSETS2", error);
    SetModemLines(fd, true, true);
    SerialPurge(fd, true, true);
    result.fd = fd;
    return result;
}

void CloseSerialDevice(int fd) {
    if (fd < 0)
        return;
    // The exclusive mode outlives this descriptor when another one stays open
    // (the emulated monitor keeps one), so it is lifted before closing.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    close(fd);
}

void SetModemLines(int fd, bool dtr, bool rts) {
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    // A pseudo-terminal has no modem lines and refuses both calls.
    if (set)
        ioctl(fd, TIOCMBIS, &set);
    if (clear)
        ioctl(fd, TIOCMBIC, &clear);
}

size_t SerialWrite(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        int64_t left = timeouts.writeTotalMs - ElapsedMs(start);
        if (left <= 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left)) == 0)
            break;
    }
    return done;
}

size_t SerialRead(int fd, void* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    const auto start = std::chrono::steady_clock::now();
    auto lastByte = start;
    size_t done = 0;
    while (done < size) {
        int64_t left = timeouts.readTotalMs - ElapsedMs(start);
        // After the first byte, a gap longer than the interval ends the read.
        if (done > 0)
            left = std::min<int64_t>(left, timeouts.readIntervalMs - ElapsedMs(lastByte));
        if (left <= 0)
            break;
        // A silent device must not keep the windows from handling input for
        // the whole time-out: the wait is cut into slices, and pending events
        // run between them (an exchange they start is refused while this one
        // runs).
        const bool sliced = left > WaitSliceMs;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(sliced ? WaitSliceMs : left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && sliced) {
            ProcessPendingEvents();
            continue;
        }
        if (ready <= 0)
            break;
        ssize_t n = read(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            lastByte = std::chrono::steady_clock::now();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        break; // hang-up or a device error
    }
    return done;
}

void SerialPurge(int fd, bool receive, bool transmit) {
    if (receive && transmit)
        tcflush(fd, TCIOFLUSH);
    else if (receive)
        tcflush(fd, TCIFLUSH);
    else if (transmit)
        tcflush(fd, TCOFLUSH);
}

} // namespace vrx
