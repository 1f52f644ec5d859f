// Identification, mode switching, the monitor's clock and reset, against the
// emulated monitor behind an emulated bridge (the exchange itself is tested
// over the pseudo-terminal).
#include "LinkFixture.h"

#include "link/IdentityCommands.h"
#include "shell/DateTime.h"

namespace vrx::test {
namespace {

using vrxsim::Fault;

// Fixture that keeps the identify outputs in fields, so a test can check serial, state, further
// and text after each call through Identify.
class IdentityTest : public UsbLinkTest {
protected:
    // quiet selects IdentifyDeviceQuiet: in the first test it returns the same -2 as
    // IdentifyDevice but shows nothing.
    CommandResult Identify(uint8_t showErrors, bool quiet = false) {
        return quiet ? IdentifyDeviceQuiet(serial, state, further, text, showErrors)
                     : IdentifyDevice(serial, state, further, text, showErrors);
    }
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
};

// The identity "ABC20 v1.0" is refused with -2 and message 118, yet the text is still filled in;
// QueryIdentityText returns the same text with 0, so it reads the text without refusing it.
TEST_F(IdentityTest, ForeignDeviceIsRefusedButItsTextIsRead) {
    monitor.State().identity = "ABC20 v1.0     ";
    EXPECT_EQ(Identify(1), -2);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{118}));
    EXPECT_EQ(text, "ABC20 v1.0     ");
    ui.shown.clear();
    EXPECT_EQ(Identify(1, true), -2);
    EXPECT_TRUE(ui.shown.empty());
    std::string firmwareText;
    EXPECT_EQ(QueryIdentityText(firmwareText), 0);
    EXPECT_EQ(firmwareText, "ABC20 v1.0     ");
}

TEST_F(IdentityTest, TextIsAlwaysTerminated) {
    // A text with a NUL inside ends there; 15 characters without one stay 15.
    monitor.State().identity = std::string("VRX\0garbage    ", 15);
    // The embedded NUL ends the text, so only "VRX" is kept and identification succeeds.
    ASSERT_EQ(Identify(0), 0);
    EXPECT_EQ(text, "VRX");
    monitor.State().identity = "VRX20 abcdefghi";
    ASSERT_EQ(Identify(0), 0);
    EXPECT_EQ(text, "VRX20 abcdefghi");
    // All 15 characters of a text with no NUL are kept, and nothing is added after them.
    EXPECT_EQ(text.size(), 15u);
}

// A fault is queued again before the second call; both calls give -1 and show nothing, since
// showErrors is 0 and QueryIdentityText shows no message.
TEST_F(IdentityTest, FailedExchange) {
    monitor.AddFault(Fault::Error(2));
    EXPECT_EQ(Identify(0), -1);
    monitor.AddFault(Fault::Error(2));
    EXPECT_EQ(QueryIdentityText(text), -1);
    EXPECT_TRUE(ui.shown.empty());
}

// Modes 4 and -1 are refused before any request is sent, and message T127 is shown even when the
// confirmation argument is 0.
TEST_F(IdentityTest, ModeOutOfRangeSendsNothing) {
    EXPECT_EQ(SetDeviceMode(4, 1), -1);
    EXPECT_EQ(SetDeviceMode(-1, 0), -1);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "T127");
    EXPECT_TRUE(monitor.RequestLog().empty());
}

// The second argument asks for confirmation: 1 shows one Information message (caption 130, text
// 132), 0 shows none.
TEST_F(IdentityTest, ModeSwitchConfirmedOnlyWhenAsked) {
    EXPECT_EQ(SetDeviceMode(1, 1), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 130);
    EXPECT_EQ(ui.shown[0].textId, 132);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(monitor.State().deviceState, 1);
    ui.shown.clear();
    EXPECT_EQ(SetDeviceMode(0, 0), 0);
    EXPECT_TRUE(ui.shown.empty());
    // The length byte 4 counts the bytes after it; the last byte is the sum 'S' + '0' = 83 + 48 =
    // 131.
    EXPECT_EQ(monitor.RequestLog().back().request.frame,
              (std::vector<uint8_t>{4, 'S', '0', 0x00, 'S' + '0'}));
}

// Error reply 3 becomes -14 and is not shown, even though confirmation is asked for.
TEST_F(IdentityTest, ModeErrorReplyPassesOnSilently) {
    monitor.AddFault(Fault::Error(3));
    EXPECT_EQ(SetDeviceMode(2, 1), -14);
    EXPECT_TRUE(ui.shown.empty());
}

// Transport failures are shown even with confirmation 0: silence gives text 128, a link that
// cannot be opened gives 129.
TEST_F(IdentityTest, ModeFailuresAreShownWhateverTheConfirmation) {
    monitor.AddFault(Fault::Silence());
    EXPECT_EQ(SetDeviceMode(0, 0), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{128}));
    ui.shown.clear();
    monitor.DropLink(); // the bridge vanishes: the link cannot be opened
    // Closes the open port, so the next call has to reopen the link and meets the dropped bridge.
    ClosePort();
    EXPECT_EQ(SetDeviceMode(0, 0), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{129}));
}

// Fields run day, month, year-2000, an unused field, hour, minute, second: {5,3,9,…,7,5,0} prints
// as "5.3.2009 7:05.00", with the minute padded to two digits. After silence, the text holds
// message T135 instead.
TEST_F(IdentityTest, ClockTextAndReset) {
    monitor.State().clock = {5, 3, 9, 1, 7, 5, 0};
    std::string clockText;
    DeviceClockText(clockText);
    EXPECT_EQ(clockText, "5.3.2009 7:05.00");
    monitor.AddFault(Fault::Silence());
    DeviceClockText(clockText);
    EXPECT_EQ(clockText, "T135");
    EXPECT_EQ(ResetDevice(), 0);
    EXPECT_EQ(monitor.State().resetCount, 1);
    // Length 5 counts the five bytes after it; the checksum is 'r' + 's' + 1 = 114 + 115 + 1 =
    // 230.
    EXPECT_EQ(monitor.RequestLog().back().request.frame,
              (std::vector<uint8_t>{5, 'r', 's', 1, 0x00, 'r' + 's' + 1}));
}

// --- Setting the monitor's clock -------------------------------------------

class ClockSyncTest : public IdentityTest {
protected:
    // Fixes the computer's clock, so MonitorBehind and the bytes sent can be checked against a
    // known now.
    void SetUp() override {
        IdentityTest::SetUp();
        // The computer's clock: 3 May 2009, 12:00:00.
        clock.SetNow(*EncodeDateTime({2009, 5, 3, 12, 0, 0, 0}));
    }
    // Sets the monitor's clock `minutesBehind` before the computer's.
    void MonitorBehind(int minutesBehind, uint8_t deviceState) {
        DateTimeParts p;
        // Now is in days, so minutes are divided by 1440: 70 minutes behind noon decodes as
        // 10:50:00. A negative count puts the monitor ahead.
        DecodeDateTime(clock.Now() - minutesBehind / 1440.0, p);
        monitor.State().clock = {static_cast<uint8_t>(p.day),         static_cast<uint8_t>(p.month),
                                 static_cast<uint8_t>(p.year - 2000), 3,
                                 static_cast<uint8_t>(p.hour),        static_cast<uint8_t>(p.minute),
                                 static_cast<uint8_t>(p.second)};
        monitor.State().deviceState = deviceState;
    }
    // The clock counts as set only when the last request sent is "ts".
    bool ClockWasSet() const { return monitor.RequestLetters().back() == "ts"; }
};

struct ClockCase {
    const char* name;
    int minutesBehind;
    uint8_t deviceState;
    CommandResult result;
};

class ClockDecisionTest : public ClockSyncTest, public ::testing::WithParamInterface<ClockCase> {};

// A refusal (-2) shows exactly one message (caption 137, text 138) and sends no "ts"; any other
// result shows nothing.
TEST_P(ClockDecisionTest, SetOrRefused) {
    const ClockCase c = GetParam();
    MonitorBehind(c.minutesBehind, c.deviceState);
    EXPECT_EQ(SyncDeviceClock(0), c.result);
    EXPECT_EQ(ClockWasSet(), c.result == 0);
    if (c.result == -2) {
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].captionId, 137);
        EXPECT_EQ(ui.shown[0].textId, 138);
    } else {
        EXPECT_TRUE(ui.shown.empty());
    }
}

// While recording (state 1), up to 70 minutes behind is corrected and 71 minutes either way is
// refused. In states 0 and 2, even 300 minutes behind is set. The lambda uses each case's name as
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClockDecisionTest,
    ::testing::Values(ClockCase{"Recording69Behind", 69, 1, 0}, ClockCase{"Recording70Behind", 70, 1, 0},
                      ClockCase{"Recording71Behind", 71, 1, -2}, ClockCase{"Recording71Ahead", -71, 1, -2},
                      ClockCase{"Idle5HoursBehind", 300, 0, 0}, ClockCase{"Waiting5HoursBehind", 300, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockSyncTest, TimeSentAndConfirmed) {
    MonitorBehind(30, 1);
    ASSERT_EQ(SyncDeviceClock(1), 0);
    // day, month, year modulo 100, the constant 1, hour, minute, second
    const auto sent = monitor.RequestLog().back().request;
    // 11 is the frame's length byte for the seven payload bytes.
    EXPECT_EQ(sent.frame[0], 11);
    // 3 May 2009 12:00:00 goes out as 3, 5, 9, 1, 12, 0, 0; the year is sent modulo 100.
    EXPECT_EQ(sent.payload, (std::vector<uint8_t>{3, 5, 9, 1, 12, 0, 0}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "T136 12:00.00  3.5. 2009");
    EXPECT_EQ(monitor.State().clock.year, 9);
}

// Month 0 makes the monitor's date invalid: a Warning (142/143) is shown, and the clock is still
// set with result 0.
TEST_F(ClockSyncTest, InvalidDeviceDateWarnsAndSets) {
    MonitorBehind(0, 1);
    monitor.State().clock.month = 0;
    EXPECT_EQ(SyncDeviceClock(0), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 142);
    EXPECT_EQ(ui.shown[0].textId, 143);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(ClockWasSet());
}

// A foreign identity and an error reply to the clock read "t?" both end with -1 and message 129,
// before any "ts" is sent.
TEST_F(ClockSyncTest, FailuresBeforeSetting) {
    monitor.State().identity = "OTHER          ";
    EXPECT_EQ(SyncDeviceClock(1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{129}));
    monitor.State().identity = "VRX20          ";
    ui.shown.clear();
    monitor.AddFault(Fault::Error(4).For("t?"));
    EXPECT_EQ(SyncDeviceClock(1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{129}));
    ui.shown.clear();
    // Refused "ts": the exchange itself reports it.
    MonitorBehind(0, 0);
    // MonitorBehind(0, 0) resets the clock and state first, so the refused "ts" shows only the
    // exchange's own message 125.
    monitor.AddFault(Fault::Error(5).For("ts"));
    EXPECT_EQ(SyncDeviceClock(1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{125}));
}

} // namespace
} // namespace vrx::test
