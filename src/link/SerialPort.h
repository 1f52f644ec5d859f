#pragma once
// A termios serial port: raw 8N1 with CTS flow control, read and write
// time-outs with poll(), purge with tcflush, opened with O_NOCTTY and an
// exclusive lock. Modem-line calls that a device refuses (a pseudo-terminal
// has no DTR or RTS) are not errors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// Time-outs of serial reads and writes in milliseconds. A read ends when the
// whole count arrived, when `readTotalMs` passed since it began, or when
// `readIntervalMs` passed between two bytes (counted from the first byte on).
// The end of a reply is never taken earlier than that; when the line stops
// in the middle of a reply, the gap may be noticed up to an eighth of
// `readIntervalMs` later (see SerialRead).
struct SerialTimeouts {
    int readIntervalMs = 1100;
    int readTotalMs = 1500;
    int writeTotalMs = 1100;
};
// Time-outs of the link in force (link/Link.h), which its serial reads and
// writes use (tests shorten them).
const SerialTimeouts& GetSerialTimeouts();
void SetSerialTimeouts(const SerialTimeouts& timeouts);

// A port's line settings as the program found them (the kernel's termios2
// record, kept as bytes: its header cannot share a unit with <termios.h>).
// Empty when they could not be read.
struct SerialSettings {
    std::vector<uint8_t> bytes;
};
SerialSettings ReadSerialSettings(int fd);
// Puts back settings read before; nothing happens for empty ones.
void RestoreSerialSettings(int fd, const SerialSettings& settings);

struct SerialOpenResult {
    int fd = -1;          // -1: the port could not be opened (errno in `error`)
    int error = 0;        // errno of the failed open or of the first failing set-up call
    std::string failed;   // name of that call ("tcsetattr", "TCSETS2" ...), empty when all went well
    SerialSettings found; // the settings before the program set the port up
};

// True for a terminal device that is never a monitor's serial port, by its
// device numbers: /dev/tty (5, 0), the system console (5, 1), the
// pseudo-terminal master ptmx (5, 2) and the virtual consoles tty0 .. tty63
// (4, 0 .. 63). Serial ports (4, 64 and up; USB and ACM ports) and
// pseudo-terminal slaves pass.
bool IsConsoleOrTerminalMaster(unsigned major, unsigned minor);

// Opens `path` (non-blocking, O_NOCTTY, exclusive) and configures it. A path
// that is not a terminal device (an ordinary file, a pipe, /dev/null), a
// console, the pseudo-terminal master and the program's own controlling
// terminal are refused (EPERM) before anything is written to them.
SerialOpenResult OpenSerialDevice(const std::string& path, uint32_t baud);
// Closes a port, first putting back the settings it had when it was opened.
void CloseSerialDevice(int fd, const SerialSettings& restore = {});
// Sets any baud rate, also non-standard ones such as 250000 (termios2/BOTHER).
// 0 or an errno.
int SetSerialBaud(int fd, uint32_t baud);
// Raises (or drops) DTR and RTS. A device without modem lines is not an error.
void SetModemLines(int fd, bool dtr, bool rts);
// Bytes written within writeTotalMs (CTS flow control may hold them back).
size_t SerialWrite(int fd, const void* data, size_t size, const SerialTimeouts& timeouts);
// Bytes read within the read time-outs. The terminal holds the bytes back
// until the rest of the count is there (its minimum byte count, at most 255),
// so that a reply whose length is known is read with one or a few wake-ups
// rather than one for every few bytes the line delivers.
size_t SerialRead(int fd, void* data, size_t size, const SerialTimeouts& timeouts);
// Sets the terminal's minimum byte count of a read (VMIN, 1 .. 255) when it
// differs from the one in force. 0 or an errno.
int SetReadThreshold(int fd, uint8_t minimum);
// Throws away what waits in the receive and transmit buffers.
void SerialPurge(int fd, bool receive, bool transmit);

} // namespace vrx
