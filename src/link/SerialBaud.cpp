// Any baud rate through termios2 and BOTHER, and a port's whole settings
// read and put back through termios2. Kept apart because the kernel's
// termios2 header cannot share a unit with the C library's <termios.h>.
#include "link/SerialPort.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstring>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace vrx {

int SetSerialBaud(int fd, uint32_t baud) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &t) != 0)
        return errno;
    return 0;
}

int SetReadThreshold(int fd, uint8_t minimum) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    if (t.c_cc[VMIN] == minimum && t.c_cc[VTIME] == 0)
        return 0;
    t.c_cc[VMIN] = minimum;
    t.c_cc[VTIME] = 0;
    if (ioctl(fd, TCSETS2, &t) != 0)
        return errno;
    return 0;
}

SerialSettings ReadSerialSettings(int fd) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return {};
    SerialSettings settings;
    settings.bytes.resize(sizeof t);
    std::memcpy(settings.bytes.data(), &t, sizeof t);
    return settings;
}

void RestoreSerialSettings(int fd, const SerialSettings& settings) {
    termios2 t{};
    if (settings.bytes.size() != sizeof t)
        return;
    std::memcpy(&t, settings.bytes.data(), sizeof t);
    ioctl(fd, TCSETS2, &t);
}

} // namespace vrx
