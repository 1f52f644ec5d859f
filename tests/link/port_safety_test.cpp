// A port name that names no serial port (an ordinary file, a pipe, a path
// that climbs out of the port folder, a device that is no terminal) is
// refused as a port that cannot be opened, and nothing is written to it.
#include "link/LinkFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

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
