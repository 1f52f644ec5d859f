#pragma once
// Fixtures of the link tests: the program's link against an emulated monitor,
// over a real pseudo-terminal (termios path) or behind emulated USB bridges,
// with the fake clock, recorded messages and numbered language texts.
#include "link/Exchange.h"
#include "link/FtApi.h"
#include "link/Link.h"
#include "link/PortLayer.h"
#include "link/SerialPort.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "sim/EmulatedBridge.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"
#include "support/Fixtures.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vrx::test {

// Time-outs short enough that a missing reply costs little, long enough for
// a loaded machine to answer.
inline SerialTimeouts TestTimeouts() {
    return SerialTimeouts{400, 400, 1100};
}

// Runs one exchange of `letters` with `payload`.
inline CommandResult Exchange(const std::string& letters, const std::vector<uint8_t>& payload = {},
                              uint8_t showErrors = 0) {
    PrepareRequest(letters[0], letters[1], payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        Link().RequestBuffer[3 + i] = payload[i];
    return SendCommand(showErrors);
}

// Each test runs on a fresh link of its own (ScopedLink), with short
// time-outs; the port it opened is closed at its end.
class LinkTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        InstallNumberedLanguage();
        SetSerialTimeouts(TestTimeouts());
        SetLinkBaudRate(DefaultBaudRate);
    }
    void TearDown() override {
        ClosePort();
        SetClock(nullptr);
    }

    ScopedLink link;
    RecordingUi ui;
    FakeClock clock;
    TempSettingsFolder settings;
};

// The program on a pseudo-terminal served by an emulated monitor.
class PtyLinkTest : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        SetLinkPort(server.PortName());
    }
    void TearDown() override {
        LinkTestBase::TearDown();
        server.Stop();
    }

    vrxsim::Monitor monitor;
    vrxsim::PtyServer server{monitor};
};

// The program behind emulated USB bridges.
class UsbLinkTest : public LinkTestBase {
protected:
    static constexpr uint32_t Location = 4113;
    void SetUp() override {
        LinkTestBase::SetUp();
        SetFtBackend(&bridge);
        bridge.Attach(Location, &monitor);
        SetLinkPort(std::to_string(Location));
    }

    vrxsim::Monitor monitor;
    vrxsim::EmulatedBridge bridge;
};

} // namespace vrx::test
