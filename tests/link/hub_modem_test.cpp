// The modem link against the emulated Hayes modem with an emulated monitor
// behind it: dial string and reply rules, the phone book, dial-ups that end
// in a call, BUSY or no answer, the hang-ups.
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/Modem.h"
#include "link/PortLayer.h"
#include "link/SerialPort.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"
#include "sim/modem/HayesModem.h"
#include "support/Fixtures.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vrx;

namespace {

bool LogHas(const std::vector<std::string>& log, const std::string& text) {
    for (const auto& l : log)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

class ModemFixture : public ::testing::Test {
protected:
    // A fresh link per test: nothing of an earlier test is left in it.
    ScopedLink link;
    void SetUp() override {
        test::InstallNumberedLanguage();
        SetClock(&clock);
        // Replies of the emulated modem come at once; short read time-outs
        // keep a silent line from slowing the tests down.
        SetSerialTimeouts({60, 300, 300});
        std::string error;
        ASSERT_TRUE(modem.Start(&error)) << error;
        SetLinkPort("kept0");
        view.clearLog = [this] { log.clear(); };
        view.addLogLine = [this](const std::string& l) { log.push_back(l); };
        view.enableDial = [this](bool on) { dialEnabled = on; };
        view.setPacketLengthText = [this](const std::string& t) { packetText = t; };
        view.focusPacketLength = [this] { ++focusCount; };
    }
    void TearDown() override {
        ClosePort();
        modem.Stop();
        SetClock(nullptr);
    }

    test::TempSettingsFolder settings;
    test::RecordingShell shell;
    FakeClock clock;
    test::RecordingUi ui;
    vrxsim::Monitor monitor;
    vrxsim::HayesModem modem{monitor};
    ModemView view;
    std::vector<std::string> log;
    bool dialEnabled = true;
    std::string packetText;
    int focusCount = 0;
};

} // namespace

TEST(ModemRules, DialStringsHoldOnlyDialCharacters) {
    struct Case {
        const char* number;
        bool ok;
    } cases[] = {
        {"0123456789", true},
        {"*31#,+420 555 T P W", false}, // 19 characters
        {"*31#,+420555TPW", true},
        {"12345678901234567", true},
        {"123456789012345678", false},
        {"", false},
        {"555;ATH", false},
        {"555\rATZ", false},
        {"555 OR 666", false},
        {"t555", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidDialString(c.number), c.ok) << c.number;
}

TEST(ModemRules, ReplyTextEndsBeforeTheOkLineAndStaysInsideTheReply) {
    auto text = [](const std::string& reply) {
        return ModemReplyText(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    };
    EXPECT_EQ(text("ATI3\r\r\nSimModem 56k\r\n\r\nOK\r\n"), "ATI3   SimModem 56k   ");
    EXPECT_EQ(text("\r\nOK\r\n"), " ");
    // A last CR within the first three bytes gives an empty text, never a
    // text that reaches before the reply.
    EXPECT_EQ(text("O\r"), "");
    EXPECT_EQ(text("\r"), "");
    EXPECT_EQ(text("+CSQ: 21,99"), "+CSQ: 21,99");
    // Line ends beyond the 64th character stay as they are.
    std::string longReply = std::string(70, 'x') + "\r\nabc\r\n\r\nOK\r\n";
    EXPECT_EQ(text(longReply).substr(70, 2), "\r\n");
}

TEST_F(ModemFixture, PhoneBookAppendsWithCrLfAndReadsEitherLineEnd) {
    const std::string path = SettingsPath(PhoneBookFileName);
    EXPECT_TRUE(LoadPhoneBook().empty());
    ASSERT_TRUE(AddToPhoneBook("5551234"));
    std::string bytes;
    ReadWholeFile(path, bytes);
    EXPECT_EQ(bytes, "5551234");
    ASSERT_TRUE(AddToPhoneBook("+420 777 1"));
    ReadWholeFile(path, bytes);
    EXPECT_EQ(bytes, "5551234\r\n+420 777 1");
    EXPECT_EQ(LoadPhoneBook(), (std::vector<std::string>{"5551234", "+420 777 1"}));

    // Hand-made books: CR LF at the end gives no empty item; bare LF line
    // ends lose no digit.
    EXPECT_EQ(ParsePhoneBook("111\r\n222\r\n"), (std::vector<std::string>{"111", "222"}));
    EXPECT_EQ(ParsePhoneBook("111\n222\n333"), (std::vector<std::string>{"111", "222", "333"}));

    // Nothing but dial characters goes into the book.
    EXPECT_FALSE(AddToPhoneBook("555;ATZ"));
    EXPECT_EQ(ui.TextIds().back(), DialStringTextId);
    EXPECT_FALSE(AddToPhoneBook(""));
    EXPECT_EQ(ui.beeps, 1);
    DeletePhoneBook();
    EXPECT_FALSE(fs::exists(path));
    DeletePhoneBook();
    EXPECT_EQ(ui.beeps, 2);
}

TEST_F(ModemFixture, DialUpConnectsIdentifiesAndHangsUp) {
    // The modem's thread serves the monitor already.
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.identity = "VRX20 far away ";
        s.serialNumber = 40000;
    });
    ASSERT_EQ(DialModem(modem.PortName(), "5551234", "10", view), DialOutcome::Connected);
    EXPECT_EQ(Link().ModemConnected, 1);
    EXPECT_EQ(LinkPacketLength(), 20);
    EXPECT_FALSE(dialEnabled);
    // The call runs on the modem's port; the chosen port stays as it was.
    EXPECT_EQ(OpenedPortName(), modem.PortName());
    EXPECT_EQ(LinkPortName(), "kept0");
    EXPECT_TRUE(LinkIsOpen());
    // The hub came to the front and shows the monitor over the call.
    EXPECT_EQ(shell.broughtToFront, 1);
    ASSERT_EQ(shell.linkStatus.size(), 1u);
    EXPECT_EQ(shell.linkStatus[0].port, modem.PortName());
    EXPECT_EQ(shell.linkStatus[0].identity, "VRX20 far away ");
    EXPECT_EQ(shell.linkStatus[0].serial, "T1417 40000");
    EXPECT_TRUE(LogHas(log, "CONNECT 9600"));
    EXPECT_TRUE(LogHas(log, "VRX20 far away    s.n.:40000"));
    EXPECT_TRUE(LogHas(log, "T1463 \"Sample Net\""));
    EXPECT_TRUE(LogHas(log, "T1462 21,99"));
    EXPECT_TRUE(LogHas(log, "SimModem 56k V.92"));

    std::vector<std::string> expected = {"AT", "AT&F", "ATV1", "AT&D2", "ATS12=2", "ATX1", "ATI"};
    for (int k = 0; k <= 9; ++k)
        expected.push_back("ATI" + std::to_string(k));
    for (const char* c : {"AT+COPS?", "AT+CSQ", "ATD5551234"})
        expected.push_back(c);
    EXPECT_EQ(modem.Commands(), expected);
    EXPECT_EQ(modem.GuardTimeMs(), 40);
    EXPECT_TRUE(modem.DataMode());
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));

    // A spoiled reply is asked again over the same call: the port is not
    // closed and reopened between the attempts.
    vrxsim::Fault spoiled;
    spoiled.kind = vrxsim::Fault::Kind::BadChecksum;
    monitor.AddFault(spoiled.For("??"));
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    // Under a name that cannot be opened, a reopening would fail the exchange.
    SetLinkPort("ttyGONE");
    EXPECT_EQ(IdentifyDevice(serial, state, further, identity, 0), 0);
    SetLinkPort("kept0");
    EXPECT_TRUE(modem.DataMode());
    EXPECT_EQ(monitor.RequestLetters().size(), 3u);

    HangUpModem(view);
    EXPECT_EQ(Link().ModemConnected, 0);
    EXPECT_FALSE(LinkIsOpen());
    EXPECT_TRUE(dialEnabled);
    EXPECT_EQ(modem.Escapes(), 1);
    EXPECT_EQ(modem.HangUps(), 1);
    EXPECT_EQ(modem.Commands().back(), "ATH0");
}

TEST_F(ModemFixture, AfterTheHangUpTheLinkIsNoLongerOnTheModemsPort) {
    // A monitor on the chosen serial port; the call is made to another one.
    vrxsim::Monitor near;
    near.State().identity = "VRX20 near     ";
    vrxsim::PtyServer direct{near};
    ASSERT_TRUE(direct.Start());
    SetLinkPort(direct.PortName());
    ASSERT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::Connected);
    HangUpModem(view);
    ASSERT_FALSE(modem.DataMode());
    const std::string heardBefore = modem.Received();

    // The next request goes to the chosen port, not to the modem, whose echo
    // of the request in command mode would be taken for a reply.
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    EXPECT_EQ(IdentifyDevice(serial, state, further, identity, 0), 0);
    EXPECT_EQ(identity, "VRX20 near     ");
    EXPECT_EQ(modem.Received(), heardBefore);
    EXPECT_EQ(OpenedPortName(), direct.PortName());
    ClosePort();
    direct.Stop();
}

TEST_F(ModemFixture, BusyAndNoAnswerEndWithPlusesAndAth) {
    struct Case {
        vrxsim::ModemConfig::DialOutcome outcome;
        const char* logged;
    } cases[] = {
        {vrxsim::ModemConfig::DialOutcome::Busy, "BUSY"},
        {vrxsim::ModemConfig::DialOutcome::NoCarrier, "NO CARRIER"},
        {vrxsim::ModemConfig::DialOutcome::NoAnswer, "TIMEOUT!"},
    };
    for (const auto& c : cases) {
        vrxsim::ModemConfig config;
        config.dialOutcome = c.outcome;
        modem.Configure(config);
        const int64_t slept = clock.TotalSleptMs();
        EXPECT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::NoConnection)
            << c.logged;
        EXPECT_EQ(Link().ModemConnected, 0);
        EXPECT_TRUE(LogHas(log, c.logged)) << c.logged;
        EXPECT_TRUE(LogHas(log, "T1443"));
        EXPECT_TRUE(dialEnabled);
        EXPECT_FALSE(LinkIsOpen());
        EXPECT_EQ(LinkPortName(), "kept0");
        EXPECT_EQ(modem.Commands().back(), "ATH");
        const std::string received = modem.Received();
        EXPECT_EQ(received.substr(received.size() - 7), "+++ATH\r");
        EXPECT_TRUE(monitor.RequestLetters().empty());
        if (c.outcome == vrxsim::ModemConfig::DialOutcome::NoAnswer) { // six reads, 5 s apart
            EXPECT_GE(clock.TotalSleptMs() - slept, 6 * 5000);
        }
    }
}

// A hang-up pressed before the number is dialled stops the dial-up before
// "ATD" is written, and the log says so. The click reaches the program only
// when pending events run: it is pressed while the program waits (its clock
// sleeps) after the modem has received the query named.
TEST_F(ModemFixture, HangUpDuringThePreparationStopsTheDialUpBeforeTheDial) {
    // A clock on which the click is pressed during the first sleep after the
    // modem has received `after`.
    struct ClickingClock : FakeClock {
        std::function<void()> onSleep;
        void SleepMs(int ms) override {
            FakeClock::SleepMs(ms);
            if (onSleep)
                onSleep();
        }
    };
    ClickingClock clicking;
    SetClock(&clicking);
    for (const char* after : {"ATI9", "AT+COPS?", "AT+CSQ"}) {
        SCOPED_TRACE(after);
        bool pressed = false, pending = false;
        clicking.onSleep = [&] {
            const auto seen = modem.Commands();
            if (!pressed && std::find(seen.begin(), seen.end(), after) != seen.end())
                pressed = pending = true;
        };
        ui.onEvents = [&] {
            if (pending) {
                pending = false;
                HangUpModem(view);
            }
        };
        const size_t heardBefore = modem.Received().size();
        EXPECT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::Aborted);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(modem.Received().substr(heardBefore).find("ATD"), std::string::npos);
        EXPECT_FALSE(modem.CallUp());
        EXPECT_EQ(modem.HangUps(), 0);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find("T2511"), std::string::npos) << log.back();
        EXPECT_EQ(Link().ModemConnected, 0);
        EXPECT_TRUE(dialEnabled);
        EXPECT_FALSE(LinkIsOpen());
        EXPECT_EQ(LinkPortName(), "kept0");
    }
    ui.onEvents = nullptr;
    SetClock(&clock);
}

TEST_F(ModemFixture, BadPacketLengthOrNumberSendsNothing) {
    EXPECT_EQ(DialModem(modem.PortName(), "5551234", "abc", view), DialOutcome::BadPacketLength);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1460}));
    EXPECT_EQ(ui.shown[0].captionId, 1459);
    EXPECT_EQ(focusCount, 1);
    EXPECT_EQ(DialModem(modem.PortName(), "555;ATZ", "4000", view), DialOutcome::BadNumber);
    EXPECT_EQ(ui.TextIds().back(), DialStringTextId);
    EXPECT_EQ(modem.Received(), "");
    EXPECT_EQ(LinkPortName(), "kept0");
    // A modem port that does not open.
    EXPECT_EQ(DialModem("no-such-modem", "5551234", "4000", view), DialOutcome::PortFailed);
    EXPECT_TRUE(LogHas(log, "T1444"));
    EXPECT_TRUE(dialEnabled);

    // An empty packet length becomes 4000 and the box shows it.
    vrxsim::ModemConfig config;
    config.dialOutcome = vrxsim::ModemConfig::DialOutcome::NoDialtone;
    modem.Configure(config);
    EXPECT_EQ(DialModem(modem.PortName(), "1", "", view), DialOutcome::NoConnection);
    EXPECT_EQ(packetText, "4000");
    EXPECT_EQ(LinkPacketLength(), 4000);
    EXPECT_TRUE(LogHas(log, "NO DIALTONE"));
}

TEST_F(ModemFixture, ClosingDuringACallSendsPlusesThenAthAndReportsProgress) {
    std::vector<int> progress;
    EXPECT_FALSE(HangUpForClosing([&](int p) { progress.push_back(p); }));
    EXPECT_TRUE(progress.empty());

    ASSERT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::Connected);
    const size_t before = modem.Received().size();
    EXPECT_TRUE(HangUpForClosing([&](int p) { progress.push_back(p); }));
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 35, 50, 80, 100}));
    EXPECT_EQ(modem.Received().substr(before), "+++ATH\r");
    EXPECT_EQ(modem.HangUps(), 1);
    EXPECT_FALSE(LinkIsOpen());
}
