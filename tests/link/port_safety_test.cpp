// A port name that names no serial port (an ordinary file, a pipe, a path
// that climbs out of the port folder, a device that is no terminal, a
// console, the terminal master, the program's own terminal) is refused as a
// port that cannot be opened, and nothing is written to it. A port the
// program opened gets its settings back when it is closed.
#include "link/LinkFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace vrx::test {
namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PortSafetyTest : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        setenv("VRX20_PORT_DIR", ports.Path().c_str(), 1);
        victim = ports.Path() + "/ttyUSB7";
        std::ofstream(victim) << "precious data";
        ASSERT_EQ(mkfifo((ports.Path() + "/ttyUSB8").c_str(), 0600), 0);
    }
    void TearDown() override {
        unsetenv("VRX20_PORT_DIR");
        LinkTestBase::TearDown();
    }

    TempDir ports;
    std::string victim;
};

TEST_F(PortSafetyTest, NamesThatAreNoSerialPortAreRefused) {
    // From the settings folder, a name climbing out of /dev to the file.
    const std::string climbing = "../.." + victim;
    for (const std::string& name : {std::string("ttyUSB7"), std::string("ttyUSB8"), victim, climbing,
                                    std::string("null"), std::string("../dev/null")}) {
        SCOPED_TRACE(name);
        ui.shown.clear();
        SetLinkPort(name);
        EXPECT_EQ(Exchange("??", {}, 1), -3);
        EXPECT_FALSE(LinkIsOpen());
        EXPECT_EQ(ui.TextIds(), std::vector<int>{111});
        EXPECT_EQ(Content(victim), "precious data");
    }
}

// The port folder that tests set still serves a pseudo-terminal.
TEST_F(PortSafetyTest, PseudoTerminalInThePortFolderIsOpened) {
    vrxsim::Monitor monitor;
    vrxsim::PtyServer server{monitor};
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_EQ(symlink(("/dev/" + server.PortName()).c_str(), (ports.Path() + "/ttyUSB0").c_str()), 0);
    SetLinkPort("ttyUSB0");
    EXPECT_EQ(Exchange("??"), 0);
    ClosePort();
    server.Stop();
}

} // namespace
} // namespace vrx::test

namespace vrx::test {
namespace {

// A new pseudo-terminal: its master descriptor (-1 on failure) and the
// path of its slave.
int OpenPseudoTerminal(std::string& slave) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return -1;
    }
    slave = ptsname(master);
    return master;
}

// Terminals that are no monitor's port, by their device numbers.
TEST(TerminalDevices, ConsolesAndTheTerminalMasterAreNoSerialPorts) {
    struct Case {
        const char* name;
        unsigned major, minor;
        bool refused;
    };
    const Case cases[] = {
        {"tty", 5, 0, true},        {"console", 5, 1, true},  {"ptmx", 5, 2, true},
        {"tty0", 4, 0, true},       {"tty1", 4, 1, true},     {"tty63", 4, 63, true},
        {"ttyS0", 4, 64, false},    {"ttyS31", 4, 95, false}, {"ttyUSB0", 188, 0, false},
        {"ttyACM0", 166, 0, false}, {"pts/3", 136, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsConsoleOrTerminalMaster(c.major, c.minor), c.refused);
    }
}

// Named in config.r20, a terminal of the system is refused before anything
// is written to it; the refusal does not depend on the name's spelling.
TEST(TerminalDevices, ATerminalOfTheSystemIsNeverOpenedAsThePort) {
    for (const char* name : {"tty", "/dev/tty", "console", "tty0", "tty1", "ptmx", "/dev/ptmx", "pts/ptmx"}) {
        SCOPED_TRACE(name);
        SerialOpenResult r = OpenSerialDevice(SerialDevicePath(name), DefaultBaudRate);
        EXPECT_LT(r.fd, 0);
        if (r.fd >= 0)
            CloseSerialDevice(r.fd);
    }
}

// The terminal the program runs in is refused: a child that makes a
// pseudo-terminal its controlling terminal cannot open it as the port,
// while the same terminal opens for a process it does not belong to.
TEST(TerminalDevices, TheControllingTerminalIsRefused) {
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);

    SerialOpenResult here = OpenSerialDevice(slave, DefaultBaudRate);
    EXPECT_GE(here.fd, 0);
    CloseSerialDevice(here.fd, here.found);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        int own = open(slave.c_str(), O_RDWR); // becomes the session's terminal
        if (own < 0 || ioctl(own, TIOCSCTTY, 0) != 0)
            _exit(2);
        SerialOpenResult r = OpenSerialDevice(slave, DefaultBaudRate);
        _exit(r.fd < 0 && r.error == EPERM ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(master);
}

// The program leaves a port as it found it: raw mode, flow control and the
// baud rate are the program's only while the port is open.
TEST_F(PortSafetyTest, APortsSettingsAreRestoredWhenTheProgramClosesIt) {
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);
    // A descriptor of the test's own keeps the terminal and shows its settings.
    int watch = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(watch, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(watch, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    before.c_cflag &= ~CRTSCTS;
    cfsetspeed(&before, B9600);
    ASSERT_EQ(tcsetattr(watch, TCSANOW, &before), 0);

    SetLinkPort(slave.substr(5)); // "pts/N"
    ASSERT_EQ(OpenPort(), 0);
    termios during{};
    ASSERT_EQ(tcgetattr(watch, &during), 0);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EXPECT_NE(during.c_cflag & CRTSCTS, 0u);

    ClosePort();
    termios after{};
    ASSERT_EQ(tcgetattr(watch, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(after.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B9600));
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);

    // Also when the link is let go with the port open.
    {
        ScopedLink own;
        SetLinkPort(slave.substr(5));
        ASSERT_EQ(OpenPort(), 0);
    }
    ASSERT_EQ(tcgetattr(watch, &after), 0);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    close(watch);
    close(master);
}

} // namespace
} // namespace vrx::test
