#pragma once
// A termios serial port: raw 8N1 with CTS flow control, read and write
// time-outs with poll(), purge with tcflush, opened with O_NOCTTY and an
// exclusive lock. Modem-line calls that a device refuses (a pseudo-terminal
// has no DTR or RTS) are not errors.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vrx {

// Time-outs of serial reads and writes in milliseconds. A read ends when the
// whole count arrived, when `readTotalMs` passed since it began, or when
// `readIntervalMs` passed between two bytes (counted from the first byte on).
struct SerialTimeouts {
    int readIntervalMs = 1100;
    int readTotalMs = 1500;
    int writeTotalMs = 1100;
};
// Time-outs of the link in force (link/Link.h), which its serial reads and
// writes use (tests shorten them).
const SerialTimeouts& GetSerialTimeouts();
void SetSerialTimeouts(const SerialTimeouts& timeouts);

struct SerialOpenResult {
    int fd = -1;        // -1: the port could not be opened (errno in `error`)
    int error = 0;      // errno of the failed open or of the first failing set-up call
    std::string failed; // name of that call ("tcsetattr", "TCSETS2" ...), empty when all went well
};

// Opens `path` (non-blocking, O_NOCTTY, exclusive) and configures it. A path
// that is not a terminal device (an ordinary file, a pipe, /dev/null) is
// refused before anything is written to it.
SerialOpenResult OpenSerialDevice(const std::string& path, uint32_t baud);
void CloseSerialDevice(int fd);
// Sets any baud rate, also non-standard ones such as 250000 (termios2/BOTHER).
// 0 or an errno.
int SetSerialBaud(int fd, uint32_t baud);
// Raises (or drops) DTR and RTS. A device without modem lines is not an error.
void SetModemLines(int fd, bool dtr, bool rts);
// Bytes written within writeTotalMs (CTS flow control may hold them back).
size_t SerialWrite(int fd, const void* data, size_t size, const SerialTimeouts& timeouts);
// Bytes read within the read time-outs.
size_t SerialRead(int fd, void* data, size_t size, const SerialTimeouts& timeouts);
// Throws away what waits in the receive and transmit buffers.
void SerialPurge(int fd, bool receive, bool transmit);

} // namespace vrx
