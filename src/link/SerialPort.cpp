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
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace vrx {

namespace {

// The most a terminal holds a read back for (its VMIN is one byte).
constexpr size_t MaxReadThreshold = 255;

// The longest a read waits without letting pending window events run.
constexpr int64_t WaitSliceMs = 100;

// The serial time-outs are real time: they wait for the device, not for the
// program's clock.
int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

// True when `fd` is the controlling terminal of the program's session.
bool IsControllingTerminal(int fd) {
    pid_t session = 0;
    return ioctl(fd, TIOCGSID, &session) == 0 && session == getsid(0);
}

} // namespace

bool IsConsoleOrTerminalMaster(unsigned majorNumber, unsigned minorNumber) {
    constexpr unsigned TtyAuxMajor = 5; // /dev/tty 0, /dev/console 1, /dev/ptmx 2
    constexpr unsigned TtyMajor = 4;    // virtual consoles below 64, serial ports from 64
    constexpr unsigned FirstSerialMinor = 64;
    if (majorNumber == TtyAuxMajor)
        return minorNumber <= 2;
    return majorNumber == TtyMajor && minorNumber < FirstSerialMinor;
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
    // A console, the terminal the program runs in or a terminal master would
    // receive the program's frames and be left in raw mode.
    if (IsConsoleOrTerminalMaster(major(st.st_rdev), minor(st.st_rdev)) || IsControllingTerminal(fd)) {
        result.error = EPERM;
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
    result.found = ReadSerialSettings(fd);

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

void CloseSerialDevice(int fd, const SerialSettings& restore) {
    if (fd < 0)
        return;
    // Output still held back (flow control) would keep close() waiting for
    // it to drain: it is dropped first.
    tcflush(fd, TCOFLUSH);
    RestoreSerialSettings(fd, restore);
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

size_t SerialWrite(int fd, const void* data, size_t size, const SerialTimeouts& timeouts) {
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

size_t SerialRead(int fd, void* data, size_t size, const SerialTimeouts& timeouts) {
    auto* bytes = static_cast<uint8_t*>(data);
    const auto start = std::chrono::steady_clock::now();
    // When the last bytes were seen arrive: they came at that moment or
    // before it, so a gap counted from here is never too short.
    int64_t lastSeenMs = 0;
    // Waiting for more than one byte, the poll wakes only when all of them
    // are there; it looks in between, every slice, whether some came, so that
    // a line that stops in the middle of a reply is noticed in time.
    const int64_t sliceMs = std::max(1, timeouts.readIntervalMs / 8);
    // The terminal's minimum byte count as this read set it (0: not yet).
    uint8_t threshold = 0;
    // When pending window events last ran (from the read's start).
    int64_t eventsRanMs = 0;
    // The device this read began on: events that closed the port (a hang-up)
    // end the read, even when the descriptor's number was given out again.
    struct stat device {};
    if (fstat(fd, &device) != 0)
        return 0;
    size_t done = 0;
    while (done < size) {
        int64_t now = ElapsedMs(start);
        // A silent or slow device must not keep the windows from handling
        // input for the whole time-out: pending events run every slice of the
        // wait (an exchange they start is refused while this one runs).
        if (now - eventsRanMs >= WaitSliceMs) {
            ProcessPendingEvents();
            struct stat still {};
            if (fstat(fd, &still) != 0 || still.st_rdev != device.st_rdev || still.st_ino != device.st_ino)
                break;
            now = eventsRanMs = ElapsedMs(start);
        }
        const int64_t left = timeouts.readTotalMs - now;
        if (left <= 0)
            break;
        int64_t wait = left;
        if (done > 0) {
            // After the first byte, a gap longer than the interval ends the read.
            const int64_t gapLeft = timeouts.readIntervalMs - (now - lastSeenMs);
            if (gapLeft <= 0)
                break;
            wait = std::min(wait, gapLeft);
        }
        const int64_t whole = wait; // the longest this read may still wait
        const size_t rest = size - done;
        const auto wanted = static_cast<uint8_t>(std::min<size_t>(rest, MaxReadThreshold));
        if (wanted != threshold)
            threshold = SetReadThreshold(fd, wanted) == 0 ? wanted : 1;
        const bool several = threshold > 1;
        if (several)
            wait = std::min(wait, sliceMs);
        wait = std::min(wait, WaitSliceMs - (now - eventsRanMs));
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(wait, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0 && !several) {
            if (wait < whole)
                continue; // only a slice of the wait has passed
            break;
        }
        // Also after a slice without the whole rest: what came so far.
        ssize_t n = read(fd, bytes + done, rest);
        if (n > 0) {
            done += static_cast<size_t>(n);
            lastSeenMs = ElapsedMs(start);
            continue;
        }
        if (ready == 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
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
