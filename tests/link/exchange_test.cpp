// The frame exchange over a real pseudo-terminal against the emulated monitor.
#include "LinkFixture.h"

#include <cstring>

namespace vrx::test {
namespace {

using vrxsim::Fault;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

using ExchangeTest = PtyLinkTest;

TEST_F(ExchangeTest, IdentificationRequestGoesOutAsFiveBytes) {
    ASSERT_EQ(Exchange("??"), 0);
    auto log = monitor.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request.frame, Bytes({4, '?', '?', 0x00, 0x7E}));
    EXPECT_EQ(Link().ReplyBuffer[1], '?');
    EXPECT_EQ(Link().ReplyBuffer[2], '?');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Link().ReplyBuffer + 3), 3), "VRX");
}

TEST_F(ExchangeTest, PayloadChecksumCoversLettersAndPayload) {
    // 't' + 's' + 1+2+9+1+3+4+5 = 0x74 + 0x73 + 25 = 0x0100: the carry reaches the high byte
    ASSERT_EQ(Exchange("ts", {1, 2, 9, 1, 3, 4, 5}), 0);
    auto log = monitor.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request.frame, Bytes({11, 't', 's', 1, 2, 9, 1, 3, 4, 5, 0x01, 0x00}));
    EXPECT_TRUE(log[0].request.checksumOk);
}

// Replies of every length form, produced by the emulator's own encoder: the
// data must land from byte 3 on, and nothing beyond the reply.
struct ReplyShape {
    const char* name;
    size_t dataBytes;
    vrxsim::ReplyForm form;
    uint8_t firstByte; // ReplyBuffer[0]
    int checksumBytes;
};

class ReplyFormTest : public PtyLinkTest, public ::testing::WithParamInterface<ReplyShape> {};

TEST_P(ReplyFormTest, DataArriveIntact) {
    const ReplyShape shape = GetParam();
    monitor.SetHandler("#F", [shape](vrxsim::MonitorState&, const vrxsim::Request&, vrxsim::Reply& r) {
        r.form = shape.form;
        for (size_t i = 0; i < shape.dataBytes; ++i)
            r.Add(static_cast<uint8_t>(i * 7 + 1));
    });
    ASSERT_EQ(Exchange("#F", {}, 1), 0);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Link().ReplyBuffer[0], shape.firstByte);
    EXPECT_EQ(Link().ReplyBuffer[1], '#');
    EXPECT_EQ(Link().ReplyBuffer[2], 'F');
    for (size_t i = 0; i < shape.dataBytes; ++i)
        ASSERT_EQ(Link().ReplyBuffer[3 + i], static_cast<uint8_t>(i * 7 + 1)) << "data byte " << i;
    const size_t end = 3 + shape.dataBytes + shape.checksumBytes;
    for (size_t i = end; i < ReplyBufferSize; ++i)
        ASSERT_EQ(Link().ReplyBuffer[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Forms, ReplyFormTest,
                         ::testing::Values(ReplyShape{"NoData", 0, vrxsim::ReplyForm::Auto, 4, 2},
                                           ReplyShape{"LargestShort", 250, vrxsim::ReplyForm::Auto, 254, 2},
                                           // 0xFF 0x00 0x40: a long form below 255 carries a 2-byte checksum
                                           ReplyShape{"LongSixtyFour", 60, vrxsim::ReplyForm::Long, 0xFF, 2},
                                           // 0xFF 0x00 0xFF: 251 covered bytes and a 4-byte checksum
                                           ReplyShape{"LongTwoFiftyFive", 249, vrxsim::ReplyForm::Long, 0xFF,
                                                      4},
                                           ReplyShape{"FourThousand", 4000, vrxsim::ReplyForm::Auto, 0xFF, 4},
                                           ReplyShape{"LargestLong", 4993, vrxsim::ReplyForm::Auto, 0xFF, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, LongFormLengthsOnTheWire) {
    // The emulator's encoder, checked once against the bytes the protocol gives.
    vrxsim::Reply r;
    r.letters = "#F";
    r.form = vrxsim::ReplyForm::Long;
    r.data.assign(60, 0);
    auto bytes = vrxsim::EncodeReply(r);
    EXPECT_EQ(Bytes({bytes[0], bytes[1], bytes[2]}), Bytes({0xFF, 0x00, 0x40}));
    r.data.assign(249, 0);
    bytes = vrxsim::EncodeReply(r);
    EXPECT_EQ(Bytes({bytes[0], bytes[1], bytes[2]}), Bytes({0xFF, 0x00, 0xFF}));
}

// Unusable replies: refused with -1 and no message on every attempt.
struct BadReply {
    const char* name;
    std::vector<uint8_t> raw;
};

class UnusableReplyTest : public PtyLinkTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(UnusableReplyTest, FailsSilently) {
    Fault f = Fault::Raw(GetParam().raw);
    f.times = -1;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??", {}, 1), -1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(monitor.RequestLog().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, UnusableReplyTest,
                         ::testing::Values(BadReply{"LengthZero", {0x00}}, BadReply{"LengthOne", {0x01, 'O'}},
                                           // announces 5000 and 65535 body bytes; the body is never read
                                           BadReply{"Long5000", {0xFF, 0x13, 0x88, 'O', 'K'}},
                                           BadReply{"Long65535", {0xFF, 0xFF, 0xFF}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, BusyOnEveryAttemptGivesUpSilently) {
    monitor.AddFault(Fault::Busy(3));
    const int64_t start = LocalSeconds();
    EXPECT_EQ(Exchange("S0", {}, 1), -1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"S0", "S0", "S0"}));
    // Each repeat waits for the next whole second of the calendar clock: at
    // most one second after the busy reply (plus one 10 ms polling step).
    EXPECT_GT(clock.TotalSleptMs(), 0);
    EXPECT_LE(clock.TotalSleptMs(), 2 * 1010);
    EXPECT_EQ(LocalSeconds(), start + 2);
}

TEST_F(ExchangeTest, BusyOnceThenAnswered) {
    monitor.AddFault(Fault::Busy(1));
    EXPECT_EQ(Exchange("??", {}, 1), 0);
    EXPECT_EQ(monitor.RequestLog().size(), 2u);
    EXPECT_TRUE(ui.shown.empty());
}

struct ErrorCase {
    int code;
    CommandResult result;
    int text; // 0: no message
};

class ErrorReplyTest : public PtyLinkTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorReplyTest, ResultAndOneMessage) {
    const ErrorCase c = GetParam();
    monitor.AddFault(Fault::Error(c.code));
    EXPECT_EQ(Exchange("S2", {}, 1), c.result);
    EXPECT_EQ(monitor.RequestLog().size(), 1u); // error replies are not retried
    if (c.text == 0) {
        EXPECT_TRUE(ui.shown.empty());
    } else {
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].captionId, 119);
        EXPECT_EQ(ui.shown[0].textId, c.text);
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReplyTest,
    ::testing::Values(ErrorCase{0, -11, 120}, ErrorCase{2, -13, 122}, ErrorCase{3, -14, 123},
                      ErrorCase{6, -17, 126}, ErrorCase{7, -18, 139}, ErrorCase{8, -19, 140},
                      // codes without a meaning for the program: a failure, never success
                      ErrorCase{9, -1, 0}, ErrorCase{200, -1, 0}));

TEST_F(ExchangeTest, ErrorReplyIsSilentWithoutShowErrors) {
    monitor.AddFault(Fault::Error(3));
    EXPECT_EQ(Exchange("S2"), -14);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ExchangeTest, CheckErrorReplyOnTheBuffer) {
    Link().ReplyBuffer[1] = 'E';
    Link().ReplyBuffer[2] = 'R';
    for (int code : {9, 100, 255}) {
        Link().ReplyBuffer[3] = static_cast<uint8_t>(code);
        EXPECT_EQ(CheckErrorReply(1), -1) << code;
    }
    EXPECT_TRUE(ui.shown.empty());
    Link().ReplyBuffer[3] = 1; // busy: never shown
    EXPECT_EQ(CheckErrorReply(1), -2);
    EXPECT_TRUE(ui.shown.empty());
    Link().ReplyBuffer[3] = 8;
    EXPECT_EQ(CheckErrorReply(0), -9);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(CheckErrorReply(1), -9);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{140}));
    Link().ReplyBuffer[1] = 'O';
    Link().ReplyBuffer[2] = 'K';
    EXPECT_EQ(CheckErrorReply(1), 0);
}

TEST_F(ExchangeTest, NoReplyEndsAfterTheFirstAttempt) {
    // Only the first request goes unanswered: a second attempt would succeed.
    monitor.AddFault(Fault::Silence());
    EXPECT_EQ(Exchange("??", {}, 1), -2);
    EXPECT_EQ(monitor.RequestLog().size(), 1u);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 109);
    EXPECT_EQ(ui.shown[0].textId, 114);
    // The link stays open for the next exchange.
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_EQ(Exchange("??"), 0);
}

// A silent monitor does not keep the windows from handling input for the
// whole time-out: pending events run in short slices of the wait for the
// reply, and an exchange started from them is refused at once.
TEST_F(ExchangeTest, PendingEventsRunWhileAReplyIsAwaited) {
    SetSerialTimeouts({1000, 1000, 1100});
    monitor.AddFault(Fault::Silence());
    int whileAwaited = 0;
    std::vector<CommandResult> inner;
    ui.onEvents = [&] {
        if (LinkRunning(LinkActivity::Exchange) && monitor.RequestLog().size() == 1) {
            ++whileAwaited;
            inner.push_back(SendCommand(0));
        }
    };
    EXPECT_EQ(Exchange("??"), -2);
    ui.onEvents = nullptr;
    EXPECT_GE(whileAwaited, 1);
    EXPECT_EQ(inner, std::vector<CommandResult>(inner.size(), -1));
    EXPECT_EQ(monitor.RequestLog().size(), 1u); // the refused ones sent nothing
    EXPECT_EQ(Exchange("??"), 0);
}

TEST_F(ExchangeTest, ReplyCutShortIsAMissingReply) {
    Fault f;
    f.kind = Fault::Kind::ShortReply;
    f.cut = 3;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??", {}, 1), -2);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{114}));
}

TEST_F(ExchangeTest, BadChecksumIsReportedOnEachAttempt) {
    Fault f;
    f.kind = Fault::Kind::BadChecksum;
    f.times = 3;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??", {}, 1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{115, 115, 115}));
    EXPECT_EQ(monitor.RequestLog().size(), 3u);
}

TEST_F(ExchangeTest, BadChecksumOnceThenAnswered) {
    Fault f;
    f.kind = Fault::Kind::BadChecksum;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??"), 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ExchangeTest, ForeignLettersCountAsSuccess) {
    monitor.SetHandler("t?", [](vrxsim::MonitorState&, const vrxsim::Request&, vrxsim::Reply& r) {
        r.letters = "xy";
        r.Add(5);
    });
    EXPECT_EQ(Exchange("t?", {}, 1), 0);
    EXPECT_EQ(Link().ReplyBuffer[1], 'x');
    EXPECT_EQ(Link().ReplyBuffer[3], 5);
}

TEST_F(ExchangeTest, ShortRecordLeavesZeros) {
    // A reply of two data bytes where the caller reads seven: the rest reads 0,
    // also after an earlier, longer reply filled the buffer.
    ASSERT_EQ(Exchange("#L", {0x00, 0xFF}), 0);
    monitor.SetHandler("t?", [](vrxsim::MonitorState&, const vrxsim::Request&, vrxsim::Reply& r) {
        r.Add(31);
        r.Add(12);
    });
    ASSERT_EQ(Exchange("t?"), 0);
    EXPECT_EQ(Link().ReplyBuffer[3], 31);
    EXPECT_EQ(Link().ReplyBuffer[4], 12);
    for (int i = 7; i < 300; ++i)
        ASSERT_EQ(Link().ReplyBuffer[i], 0) << i;
}

TEST_F(ExchangeTest, DelayedReplyWithinTheTimeOutArrives) {
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.delayMs = 100;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??", {}, 1), 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ExchangeTest, PortThatCannotBeOpened) {
    SetLinkPort("ttyVRX20-missing");
    EXPECT_EQ(Exchange("??", {}, 1), -3);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{111}));
    EXPECT_FALSE(LinkBusy());
    ui.shown.clear();
    EXPECT_EQ(Exchange("??"), -3);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ExchangeTest, IndicatorAndEventsAtTheThreePoints) {
    RecordingShell shell;
    ASSERT_EQ(Exchange("??"), 0);
    EXPECT_EQ(shell.indicator, (std::vector<bool>{false, true, false}));
    // Three points, and once more for each slice of the wait that passed
    // without a reply (none while the emulated monitor answers at once).
    EXPECT_GE(ui.eventRuns, 3);
    EXPECT_FALSE(LinkBusy());
}

TEST_F(ExchangeTest, RequestDuringAnExchangeIsRefusedAtOnce) {
    std::vector<CommandResult> inner;
    ui.onEvents = [&] {
        if (LinkRunning(LinkActivity::Exchange)) {
            const uint8_t saved[4] = {Link().RequestBuffer[0], Link().RequestBuffer[1],
                                      Link().RequestBuffer[2], Link().RequestBuffer[3]};
            inner.push_back(SendCommand(1));
            // The refused request wrote nothing into the running one.
            EXPECT_EQ(0, std::memcmp(saved, Link().RequestBuffer, sizeof saved));
        }
    };
    EXPECT_EQ(Exchange("??", {}, 1), 0);
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(inner, std::vector<CommandResult>(inner.size(), -1));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(monitor.RequestLog().size(), 1u);
}

// A window event handled inside an exchange may run a command of its own: at
// the first event point (before the exchange is marked busy) it runs, at the
// second it is refused after its command wrote its request, and at the end it
// runs again. None of them may change the request that goes out or the reply
// that the interrupted command then unpacks.
TEST_F(ExchangeTest, CommandsRunFromEventsLeaveTheRunningExchangeIntact) {
    std::vector<CommandResult> inner;
    bool inside = false;
    ui.onEvents = [&] {
        if (inside || inner.size() >= 3)
            return;
        inside = true;
        inner.push_back(Exchange("t?"));
        inside = false;
    };
    ASSERT_EQ(Exchange("??"), 0);
    EXPECT_EQ(inner, (std::vector<CommandResult>{0, -1, 0}));
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"t?", "??", "t?"}));
    EXPECT_EQ(monitor.RequestLog()[1].request.frame, Bytes({4, '?', '?', 0x00, 0x7E}));
    EXPECT_EQ(Link().ReplyBuffer[1], '?');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Link().ReplyBuffer + 3), 3), "VRX");
    EXPECT_EQ(std::vector<uint8_t>(Link().RequestBuffer, Link().RequestBuffer + 5),
              Bytes({4, '?', '?', 0x00, 0x7E}));
}

TEST_F(ExchangeTest, DroppedLinkGivesNoReply) {
    Fault f;
    f.kind = Fault::Kind::DropLink;
    monitor.AddFault(f);
    EXPECT_EQ(Exchange("??"), -2);
    monitor.RestoreLink();
    EXPECT_EQ(Exchange("??"), 0);
}

} // namespace
} // namespace vrx::test
