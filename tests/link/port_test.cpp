// Port names, the serial port search list, the stored port choice and the
// serial port itself.
#include "LinkFixture.h"

#include "shell/SafeFile.h"

#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace vrx::test {
namespace {

// One port name, whether it counts as USB, and the serial device path expected for a name that is
// not USB.
struct NameCase {
    const char* name;
    bool usb;
    const char* path; // serial device path ("" for USB names)
};

class PortNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortNameTest, OneDecisionForTheWholeProgram) {
    const NameCase c = GetParam();
    EXPECT_EQ(IsUsbPortName(c.name), c.usb);
    if (!c.usb) {
        EXPECT_EQ(SerialDevicePath(c.name), c.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PortNameTest,
                         ::testing::Values(NameCase{"COM1", false, "/dev/ttyS0"},
                                           NameCase{"\\\\.\\COM12", false, "/dev/ttyS11"},
                                           NameCase{"4113", true, ""}, NameCase{"4294967295", true, ""},
                                           NameCase{"ttyUSB0", false, "/dev/ttyUSB0"},
                                           NameCase{"pts/3", false, "/dev/pts/3"},
                                           NameCase{"12a", false, "/dev/12a"}, NameCase{"", false, ""}));

// Only ttyS, ttyUSB and ttyACM names followed by digits are listed, so ttyX, ttyUSBa and null are
// dropped. Numbers sort by value (2 before 10), and here ttyS comes before ttyUSB, which comes
// before ttyACM.
TEST(PortFolderTest, SearchListsSerialPortsInNaturalOrder) {
    TempDir dir;
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyS1", "ttyACM0", "ttyX", "ttyUSBa", "null"})
        std::ofstream(dir.Path() + "/" + name);
    setenv("VRX20_PORT_DIR", dir.Path().c_str(), 1);
    EXPECT_EQ(ListSerialPorts(), (std::vector<std::string>{"ttyS1", "ttyUSB2", "ttyUSB10", "ttyACM0"}));
    // A name found in the search folder opens there; others still under /dev.
    EXPECT_EQ(SerialDevicePath("ttyUSB2"), dir.Path() + "/ttyUSB2");
    // ttyUSB7 is not in the search folder, so its path stays under /dev.
    EXPECT_EQ(SerialDevicePath("ttyUSB7"), "/dev/ttyUSB7");
    unsetenv("VRX20_PORT_DIR");
    // With the variable unset, the port folder falls back to /dev.
    EXPECT_EQ(SerialPortFolder(), "/dev");
}

// --- config.r20 -------------------------------------------------------------

using ConfigTest = LinkTestBase;

// config.r20 is always 14 bytes, with the name at the start. A saved baud rate of 0 loads back as
// DefaultBaudRate, and LinkIsUsb is derived again from the loaded name.
TEST_F(ConfigTest, RoundTripOfNamesAndBaudRates) {
    struct {
        const char* name;
        uint32_t baud;
    } cases[] = {{"pts/3", 250000}, {"ttyUSB0", 115200}, {"4294967295", 250000}, {"4113", 0}};
    for (auto& c : cases) {
        SetLinkPort(c.name);
        SetLinkBaudRate(c.baud);
        SaveConfig();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(SettingsPath("config.r20"), bytes));
        ASSERT_EQ(bytes.size(), 14u);
        EXPECT_EQ(bytes.substr(0, std::string(c.name).size()), c.name);
        SetLinkPort("x");
        SetLinkBaudRate(1);
        EXPECT_TRUE(LoadConfig());
        EXPECT_EQ(LinkPortName(), c.name);
        EXPECT_EQ(LinkBaudRate(), c.baud ? c.baud : DefaultBaudRate);
        EXPECT_EQ(LinkIsUsb(), IsUsbPortName(c.name));
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ConfigTest, TenDigitLocationFillsTheNameWithoutNul) {
    SetLinkPort("1234567890");
    SetLinkBaudRate(250000);
    SaveConfig();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(SettingsPath("config.r20"), bytes));
    // Ten name bytes, then the baud rate as four little-endian bytes: 0x0003D090 = 250000.
    EXPECT_EQ(bytes, std::string("1234567890\x90\xD0\x03\x00", 14));
}

// With no file, LoadConfig returns false and sets DefaultPortName at 250000, replacing the 0 set
// before.
TEST_F(ConfigTest, MissingFileGivesTheFirstSerialPortAt250000) {
    SetLinkBaudRate(0);
    EXPECT_FALSE(LoadConfig());
    EXPECT_EQ(LinkPortName(), DefaultPortName);
    EXPECT_EQ(LinkBaudRate(), 250000u);
    EXPECT_FALSE(LinkIsUsb());
}

// A NUL-padded "COM3" with 0x0001C200 = 115200 loads unchanged and still maps to /dev/ttyS2.
TEST_F(ConfigTest, OldSerialNameIsKeptAsWritten) {
    ASSERT_TRUE(
        WriteFileAtomic(SettingsPath("config.r20"), std::string("COM3\0\0\0\0\0\0\x00\xC2\x01\x00", 14)));
    EXPECT_TRUE(LoadConfig());
    EXPECT_EQ(LinkPortName(), "COM3");
    EXPECT_EQ(LinkBaudRate(), 115200u);
    EXPECT_FALSE(LinkIsUsb());
    EXPECT_EQ(SerialDevicePath(LinkPortName()), "/dev/ttyS2");
}

// Saving into a missing folder shows message T1423 once and leaves the earlier file, which still
// loads "pts/1".
TEST_F(ConfigTest, FileThatCannotBeWrittenKeepsTheOldOne) {
    SetLinkPort("pts/1");
    SaveConfig();
    SetProgramDir(settings.Path() + "/missing-folder/");
    SaveConfig();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "T1423");
    SetProgramDir(settings.Path());
    EXPECT_TRUE(LoadConfig());
    EXPECT_EQ(LinkPortName(), "pts/1");
}

// --- The serial port -------------------------------------------------------

using SerialPortTest = PtyLinkTest;

// A second OpenPort on an open port keeps the same descriptor.
TEST_F(SerialPortTest, OpenPortWhenOpenTouchesNothing) {
    ASSERT_EQ(OpenPort(), 0);
    const int fd = LinkSerialHandle();
    EXPECT_EQ(OpenPort(), 0);
    EXPECT_EQ(LinkSerialHandle(), fd);
    EXPECT_FALSE(OpenLinkIsUsb());
}

// While the port is open, a second descriptor cannot take the flock lock. After ClosePort, the
// port opens again and exchanges normally.
TEST_F(SerialPortTest, PortIsHeldExclusively) {
    ASSERT_EQ(OpenSerialPort(LinkPortName(), 1, 250000), 0);
    EXPECT_TRUE(ui.shown.empty()); // the refused modem lines of a terminal are no error
    int other = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (other >= 0) { // root may pass the exclusive mode; the lock still holds
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    ClosePort();
    // Closed and opened again, as between two attempts.
    ASSERT_EQ(OpenSerialPort(LinkPortName(), 1, 250000), 0);
    EXPECT_EQ(Exchange("??"), 0);
}

// A missing port is reported (111) only when showErrors is 1; it gives -1 either way.
TEST_F(SerialPortTest, MissingPortReportsOnlyWithShowErrors) {
    EXPECT_EQ(OpenSerialPort("ttyVRX20-missing", 0, 250000), -1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(OpenSerialPort("ttyVRX20-missing", 1, 250000), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{111}));
    EXPECT_FALSE(LinkIsOpen());
}

// A regular file opens as a file but is refused with message 111, and the link stays closed.
TEST_F(SerialPortTest, FileThatIsNoTerminalIsRefused) {
    // A regular file would open, but it is no serial port: refused before
    // anything is written to it.
    std::string path = settings.Path() + "/not-a-tty";
    std::ofstream(path) << "x";
    EXPECT_EQ(OpenSerialPort(path, 1, 250000), -1);
    EXPECT_FALSE(LinkIsOpen());
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{111}));
}

TEST_F(SerialPortTest, RawWritesAndReads) {
    ASSERT_EQ(OpenPort(), 0);
    auto frame = vrxsim::EncodeRequest("??");
    EXPECT_EQ(LinkWriteRaw(frame.data(), frame.size()), frame.size());
    uint8_t reply[64] = {};
    // The reply's first byte, 23, is the length of the body that follows, so 1 + 23 = 24 bytes are
    // read.
    EXPECT_EQ(LinkReadRaw(reply, 24), 24u); // L = 23 and the body
    EXPECT_EQ(reply[0], 23);
}

} // namespace
} // namespace vrx::test
