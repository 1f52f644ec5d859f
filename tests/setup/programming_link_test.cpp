// Programming a measurement, reading it back and the meter with the set-up,
// against the emulated monitor over a pseudo-terminal.
#include "RestartPolls.h"
#include "link/LinkFixture.h"
#include "setup/MeterWithSetup.h"
#include "setup/ProgramMeasurement.h"
#include "setup/SetupReadBack.h"
#include "shell/DateTime.h"
#include "shell/Packing.h"

#include <map>

using namespace vrx;
using namespace vrx::test;

namespace {

// The only voltage level in the requests; the read-back and the meter ranges must return this
// exact float.
constexpr float Level230 = 398.37167f;

// Records every call the programming makes: the last state of each step, every colour in order,
// the device shown, how often the wait and the poll were shown, and each progress value.
class RecordingView : public ProgrammingView {
public:
    void SetStep(ProgrammingStep step, StepState state) override { steps[step] = state; }
    void SetColour(ProgrammingColour colour) override { colours.push_back(colour); }
    void ShowDevice(const std::string& identity, uint16_t serial) override {
        device = identity;
        serialNumber = serial;
    }
    // Adding a bool counts only the calls that show the wait; the same holds for the polls below.
    void ShowWait(bool shown) override { waitShown += shown; }
    void SetWaitProgress(int percent) override { progress.push_back(percent); }
    void ToggleBlink() override { ++blinks; }
    void ShowPoll(bool shown) override { polls += shown; }

    // Asks whether a colour was set at any point in the run, not only whether it was the last one.
    bool ShowedColour(ProgrammingColour c) const {
        return std::find(colours.begin(), colours.end(), c) != colours.end();
    }

    std::map<ProgrammingStep, StepState> steps;
    std::vector<ProgrammingColour> colours;
    std::string device;
    uint16_t serialNumber = 0;
    int waitShown = 0;
    std::vector<int> progress;
    int blinks = 0;
    int polls = 0;
};

// Every view of a test takes the time-outs of its restart polls from the
// test's setting.
RestartPolls restartPolls;
using View = QuietRestart<RecordingView>;

// Start now, a 15-minute interval, all quantities, ring memory and clock sync, one level at index
// 0 and four currents of "100.0".
ProgrammingRequest TypicalRequest() {
    ProgrammingRequest q;
    q.startAtTime = false;
    q.intervalMinutes = 15;
    q.quantities.fill(true);
    q.ringMemory = true;
    q.clockSync = true;
    q.name = "Trafo 1";
    q.note = "Pozn";
    q.operatorName = "Jan";
    q.choices.voltageLevels = {Level230};
    q.choices.levelIndex = 0;
    q.choices.phasePresentation = true;
    q.choices.currentTexts = {"100.0", "100.0", "100.0", "100.0"};
    return q;
}

// Pads with zeros, or cuts, to the 20 bytes of each text field in "ks".
std::vector<uint8_t> Text20(const std::string& s) {
    std::vector<uint8_t> b(s.begin(), s.end());
    b.resize(20, 0);
    return b;
}

// Appends the four bytes in the order SplitFloat returns them, so the expected frames use the
// program's own float encoding.
void AddFloat(std::vector<uint8_t>& b, float v) {
    uint8_t x3, x2, x1, x0;
    SplitFloat(v, x3, x2, x1, x0);
    b.insert(b.end(), {x3, x2, x1, x0});
}

class Programming : public PtyLinkTest {
protected:
    void SetUp() override {
        PtyLinkTest::SetUp();
        // A fixed clock makes the start carried in "ks" and the start checks predictable.
        clock.SetNow(*EncodeDateTime(DateTimeParts{2024, 3, 5, 10, 0, 0, 0}));
        // The restart lets two polls go unanswered.
        SilentRestartPolls(2);
    }
    void SilentRestartPolls(int count) { restartPolls.LeaveUnanswered(monitor, count); }
    // The letters sent up to and including the first `last`; if `last` was never sent, the whole
    // log is returned.
    std::vector<std::string> LettersUpTo(const std::string& last) {
        std::vector<std::string> out;
        for (const auto& l : monitor.RequestLetters()) {
            out.push_back(l);
            if (l == last)
                break;
        }
        return out;
    }
    // The first request sent with these letters; a missing one fails the test and returns an empty
    // request.
    vrxsim::Request Logged(const std::string& letters) {
        for (const auto& r : monitor.RequestLog())
            if (r.request.letters == letters)
                return r.request;
        ADD_FAILURE() << letters << " not sent";
        return {};
    }
    // Takes its restart time-outs from the shared restartPolls, so SilentRestartPolls in a test
    // reaches this view.
    View view{restartPolls};
};

} // namespace

TEST_F(Programming, ATypicalSetUpGoesOutAsTheFramesWrittenByHand) {
    ProgrammingOutcome out = ProgramMeasurement(TypicalRequest(), view);
    EXPECT_EQ(out.result, ProgrammingResult::Started);
    EXPECT_FALSE(out.answeredTooSoon);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().textId;

    EXPECT_EQ(LettersUpTo("S1"), (std::vector<std::string>{"??", "??", "t?", "ts", "ks", "cm", "BB", "S1"}));
    auto letters = monitor.RequestLetters();
    auto s1 = std::find(letters.begin(), letters.end(), "S1");
    // Polls only after the start: two unanswered, then the answer.
    EXPECT_EQ(std::vector<std::string>(s1 + 1, letters.end()), std::vector<std::string>(3, "??"));

    // Begins with the fixed clock (10, 0, 0, 5, 3, 24), then start mode 1, then the interval
    // 0x0384 = 900 seconds = 15 × 60; next come 30 quantity flags, four option bytes, three
    // 20-byte texts and a final byte.
    std::vector<uint8_t> ks = {10, 0, 0, 5, 3, 24, 1, 0x03, 0x84};
    ks.insert(ks.end(), 30, 1);
    ks.insert(ks.end(), {1, 0, 0, 1});
    for (const char* t : {"Trafo 1", "Pozn", "Jan"}) {
        auto b = Text20(t);
        ks.insert(ks.end(), b.begin(), b.end());
    }
    ks.push_back(1);
    EXPECT_EQ(Logged("ks").payload, ks);
    EXPECT_EQ(Logged("ks").frame[0], 108);

    // The first four bytes are written out literally, so the level's encoding is checked
    // independently of SplitFloat; then four currents of 100.0, four zero probe bytes and a float
    // 0.0.
    std::vector<uint8_t> cm = {0x43, 0xC7, 0x2F, 0x93};
    for (int i = 0; i < 4; ++i)
        AddFloat(cm, 100.0f);
    cm.insert(cm.end(), {0, 0, 0, 0});
    AddFloat(cm, 0.0f);
    EXPECT_EQ(Logged("cm").payload, cm);

    // Steps 1 to 5 are reached by casting, so every step from the check through to the start must
    // end Done.
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(view.steps[static_cast<ProgrammingStep>(step)], StepState::Done) << step;
    EXPECT_EQ(view.colours.back(), ProgrammingColour::Started);
    // The identity string keeps its trailing spaces.
    EXPECT_EQ(view.device, "VRX20 v3.2     ");
    EXPECT_EQ(view.serialNumber, 1234);
    // Answered at the third poll: passes 60 .. 51 and the poll at 50.
    EXPECT_EQ(view.polls, 3);
    // Progress begins at 0 and ends at 15 when the monitor answers early in the wait.
    EXPECT_EQ(view.progress.front(), 0);
    EXPECT_EQ(view.progress.back(), 15);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(monitor.Snapshot().deviceState, 1);
    // The start carried is the computer's clock at the check.
    EXPECT_EQ(out.start.hour, 10);
    EXPECT_EQ(out.start.day, 5);

    // Read back: every field of the set-up and the ranges return.
    ui.shown.clear();
    // Read back from the monitor just programmed; no message may be shown.
    SetupReadResult read = ReadSetupFromDevice();
    ASSERT_TRUE(read.setupRead);
    ASSERT_TRUE(read.rangesRead);
    ASSERT_TRUE(read.start);
    ProgrammingRequest back;
    ApplySetupFrame(read, back);
    const ProgrammingRequest sent = TypicalRequest();
    EXPECT_EQ(back.intervalMinutes, 15);
    EXPECT_EQ(back.quantities, sent.quantities);
    EXPECT_EQ(back.ringMemory, true);
    EXPECT_EQ(back.clockSync, true);
    EXPECT_EQ(back.name, "Trafo 1");
    EXPECT_EQ(back.note, "Pozn");
    EXPECT_EQ(back.operatorName, "Jan");
    EXPECT_EQ(back.choices.phasePresentation, true);
    EXPECT_EQ(back.startAtTime, false);
    EXPECT_EQ(back.start.year, 2024);
    EXPECT_EQ(back.start.minute, 0);
    EXPECT_EQ(read.frame.status, 1); // recording now
    EXPECT_EQ(read.ranges.nominalVoltage, Level230);
    EXPECT_EQ(read.ranges.currents[FourthInput], 100.0f);
    EXPECT_TRUE(ui.shown.empty());
}

// A start exactly at the computer's clock is accepted and goes out with "S3"; ks byte 6 becomes 3
// instead of 1.
TEST_F(Programming, AStartAtASetTimeGoesOutWithS3AndAPassedOneIsRefused) {
    ProgrammingRequest q = TypicalRequest();
    q.startAtTime = true;
    q.clockSync = false;
    q.start = {2024, 3, 5, 10, 0, 0}; // equal to the computer's clock: passes
    EXPECT_EQ(ProgramMeasurement(q, view).result, ProgrammingResult::Started);
    EXPECT_EQ(LettersUpTo("S3"), (std::vector<std::string>{"??", "ks", "cm", "BB", "S3"}));
    // With clock sync off and a set start time, the clock step is never requested.
    EXPECT_EQ(view.steps[ProgrammingStep::Clock], StepState::NotRequested);
    EXPECT_EQ(Logged("ks").Byte(6), 3);

    // The monitor records after the first run, so it is reset; otherwise the next run would be
    // refused as recording.
    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 0; });
    monitor.ClearLog();
    View late{restartPolls};
    // 09:59:59 is one second before the fixed clock, so the start has passed and the run stops
    // after identification, with message 2541 but without the Failed colour.
    q.start.minute = 0;
    q.start.hour = 9;
    q.start.second = 59;
    EXPECT_EQ(ProgramMeasurement(q, late).result, ProgrammingResult::BadSetup);
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));
    EXPECT_EQ(ui.TextIds().back(), 2541);
    EXPECT_FALSE(late.ShowedColour(ProgrammingColour::Failed));
}

TEST_F(Programming, ABadSetUpStopsBeforeTheFirstWrite) {
    struct Case {
        const char* what;
        std::function<void(ProgrammingRequest&)> spoil;
        // For "1OO" (letters O, not zeros) only the count of one message is checked, not its text.
        int message; // 0: the conversion error
    };
    const Case cases[] = {
        {"interval 0", [](ProgrammingRequest& q) { q.intervalMinutes = 0; }, 2539},
        {"interval 61", [](ProgrammingRequest& q) { q.intervalMinutes = 61; }, 2539},
        {"no quantity", [](ProgrammingRequest& q) { q.quantities.fill(false); }, 2540},
        {"no level chosen", [](ProgrammingRequest& q) { q.choices.levelIndex = -1; }, 395},
        {"level beyond the list", [](ProgrammingRequest& q) { q.choices.levelIndex = 1; }, 395},
        {"current no number", [](ProgrammingRequest& q) { q.choices.currentTexts[0] = "1OO"; }, 0},
    };
    // Each case starts with an empty log, no messages and a fresh view, so nothing carries over
    // from the previous case.
    for (const Case& k : cases) {
        monitor.ClearLog();
        ui.shown.clear();
        View v{restartPolls};
        ProgrammingRequest q = TypicalRequest();
        k.spoil(q);
        EXPECT_EQ(ProgramMeasurement(q, v).result, ProgrammingResult::BadSetup) << k.what;
        // Only identification has been sent: a bad set-up is rejected at the check, before any
        // write.
        EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"})) << k.what;
        EXPECT_EQ(v.steps[ProgrammingStep::Check], StepState::Failed) << k.what;
        EXPECT_TRUE(v.ShowedColour(ProgrammingColour::Failed)) << k.what;
        ASSERT_EQ(ui.shown.size(), 1u) << k.what;
        if (k.message) {
            EXPECT_EQ(ui.shown[0].textId, k.message) << k.what;
        }
    }
}

TEST_F(Programming, AMonitorThatRecordsIsRefusedAndOneThatAsksSendsNothingOnNo) {
    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 1; });
    // A monitor that is recording refuses at once with message 2536 after identification alone,
    // and ends with the Failed colour.
    EXPECT_EQ(ProgramMeasurement(TypicalRequest(), view).result, ProgrammingResult::Recording);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2536}));
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));
    EXPECT_EQ(view.colours.back(), ProgrammingColour::Failed);

    // States 2 and 3 each ask their own question, with No as the default; answering No sends
    // nothing more and marks identification failed without showing the Failed colour.
    for (uint8_t state : {2, 3}) {
        monitor.Edit([state](vrxsim::MonitorState& s) { s.deviceState = state; });
        monitor.ClearLog();
        ui.shown.clear();
        ui.answers = {MsgAnswer::No};
        View v{restartPolls};
        EXPECT_EQ(ProgramMeasurement(TypicalRequest(), v).result, ProgrammingResult::Declined);
        EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].textId, state == 2 ? 2537 : 2538);
        EXPECT_EQ(ui.shown[0].defaultButton, 1); // No
        EXPECT_EQ(v.steps[ProgrammingStep::Identify], StepState::Failed);
        EXPECT_FALSE(v.ShowedColour(ProgrammingColour::Failed));
    }

    // Yes stops the live display with "S0" and goes on.
    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 2; });
    monitor.ClearLog();
    ui.answers = {MsgAnswer::Yes};
    View v{restartPolls};
    EXPECT_EQ(ProgramMeasurement(TypicalRequest(), v).result, ProgrammingResult::Started);
    EXPECT_EQ(LettersUpTo("S0"), (std::vector<std::string>{"??", "S0"}));
}

TEST_F(Programming, AFailureAtEachStepIsToldAndNothingClaimsSuccess) {
    struct Case {
        const char* what;
        vrxsim::Fault fault;
        ProgrammingResult result;
        ProgrammingStep step;
        const char* notSent; // the first command that must not follow
    };
    const Case cases[] = {
        {"identification", vrxsim::Fault::Silence(3).For("??"), ProgrammingResult::NotIdentified,
         ProgrammingStep::Identify, "ks"},
        {"clock read", vrxsim::Fault::Silence(3).For("t?"), ProgrammingResult::ClockFailed,
         ProgrammingStep::Clock, "ks"},
        {"set-up", vrxsim::Fault::Error(3).For("ks"), ProgrammingResult::SetupFailed, ProgrammingStep::Setup,
         "cm"},
        {"ranges", vrxsim::Fault::Error(3).For("cm"), ProgrammingResult::RangesFailed, ProgrammingStep::Setup,
         "BB"},
        {"start refused", vrxsim::Fault::Error(3).For("S1"), ProgrammingResult::StartFailed,
         ProgrammingStep::Start, ""},
    };
    for (const Case& k : cases) {
        // The monitor state, log and faults are reset in each case, so one case's fault or
        // recording cannot affect the next.
        monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 0; });
        monitor.ClearLog();
        monitor.ClearFaults();
        monitor.AddFault(k.fault);
        ui.shown.clear();
        View v{restartPolls};
        ProgrammingOutcome out = ProgramMeasurement(TypicalRequest(), v);
        EXPECT_EQ(out.result, k.result) << k.what;
        EXPECT_FALSE(out.Succeeded()) << k.what;
        // Success is never suggested: the Started colour never appears, the restart wait is never
        // shown, and the monitor does not end up recording.
        EXPECT_FALSE(v.ShowedColour(ProgrammingColour::Started)) << k.what;
        EXPECT_TRUE(v.ShowedColour(ProgrammingColour::Failed)) << k.what;
        // A ranges failure ("cm") is reported on the Setup step, the same step as the set-up
        // frame.
        EXPECT_EQ(v.steps[k.step], StepState::Failed) << k.what;
        EXPECT_EQ(v.waitShown, 0) << k.what;
        EXPECT_FALSE(ui.shown.empty()) << k.what << ": the user is told";
        auto letters = monitor.RequestLetters();
        if (*k.notSent) {
            EXPECT_EQ(std::count(letters.begin(), letters.end(), k.notSent), 0) << k.what;
        }
        EXPECT_NE(monitor.Snapshot().deviceState, 1) << k.what;
    }
}

TEST_F(Programming, TheProbeQuestionOfBBRetriesOrAborts) {
    // An error to "BB" asks question 2547 with Abort, Retry and Ignore; Retry sends "BB" again,
    // and the run still starts.
    monitor.AddFault(vrxsim::Fault::Error(8).For("BB"));
    ui.answers = {MsgAnswer::Retry};
    EXPECT_EQ(ProgramMeasurement(TypicalRequest(), view).result, ProgrammingResult::Started);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2547}));
    EXPECT_EQ(ui.shown[0].captionId, 119);
    EXPECT_EQ(ui.shown[0].buttons, unsigned(BtnAbort | BtnRetry | BtnIgnore));

    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 0; });
    monitor.ClearLog();
    monitor.AddFault(vrxsim::Fault::Error(8).For("BB"));
    ui.shown.clear();
    // Abort ends the run with the Start step aborted, and "BB" is the last request sent, so no
    // start follows.
    ui.answers = {MsgAnswer::Abort};
    View v{restartPolls};
    EXPECT_EQ(ProgramMeasurement(TypicalRequest(), v).result, ProgrammingResult::Aborted);
    EXPECT_EQ(v.steps[ProgrammingStep::Start], StepState::Aborted);
    auto letters = monitor.RequestLetters();
    EXPECT_EQ(letters.back(), "BB");
}

TEST_F(Programming, AMonitorThatAnswersTooSoonIsReported) {
    // With no silent polls the monitor answers at the first poll: the run still starts but is
    // reported with message 2602.
    SilentRestartPolls(0);
    ProgrammingOutcome out = ProgramMeasurement(TypicalRequest(), view);
    EXPECT_EQ(out.result, ProgrammingResult::Started);
    EXPECT_TRUE(out.answeredTooSoon);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2602}));
    EXPECT_EQ(ui.shown[0].captionId, 2534);
}

TEST_F(Programming, AMonitorThatNeverAnswersEndsTheWaitAtItsEnd) {
    // No poll is ever answered, so all 12 polls time out, progress ends at 98, and the run counts
    // as started, with one beep and no message.
    SilentRestartPolls(1000);
    ProgrammingOutcome out = ProgramMeasurement(TypicalRequest(), view);
    EXPECT_EQ(out.result, ProgrammingResult::Started);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(view.polls, 12);
    EXPECT_EQ(view.progress.back(), 98);
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(Programming, AReadBackWithAnImpossibleStartKeepsTheRest) {
    monitor.Edit([](vrxsim::MonitorState& s) {
        // Day 0 makes the start impossible: the read-back gives no start and shows message 364,
        // but the rest of the set-up is still read.
        s.commands.settings.startDay = 0;
        s.commands.settings.memoryMode = 2;
        s.commands.settings.interval = 600;
    });
    SetupReadResult read = ReadSetupFromDevice();
    ASSERT_TRUE(read.setupRead);
    EXPECT_FALSE(read.start);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{364}));
    ProgrammingRequest q;
    q.start = {2030, 1, 1, 1, 1, 1};
    // With no start read, the request keeps its own start (2030); memory mode 2 clears ring
    // memory, and 600 becomes 10 minutes.
    ApplySetupFrame(read, q);
    EXPECT_EQ(q.start.year, 2030);
    EXPECT_FALSE(q.ringMemory);
    EXPECT_EQ(q.intervalMinutes, 10);

    // Silence to "c?" loses only the ranges; the set-up frame is still read.
    monitor.AddFault(vrxsim::Fault::Silence(3).For("c?"));
    read = ReadSetupFromDevice();
    EXPECT_TRUE(read.setupRead);
    EXPECT_FALSE(read.rangesRead);
}

TEST_F(Programming, TheMeterWithTheSetUp) {
    SetupChoices c = TypicalRequest().choices;
    // Recording: message 388, the meter, and neither "cr" nor "bb".
    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 1; });
    // A recording monitor stops the meter after identification, with message 388.
    EXPECT_EQ(PrepareMeterWithSetup(c), MeterSetupResult::MonitorBusy);
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{388}));

    monitor.Edit([](vrxsim::MonitorState& s) { s.deviceState = 0; });
    monitor.ClearLog();
    ui.shown.clear();
    // The first two "bb" fail and are retried, so "bb" is sent three times and the ranges arrive.
    monitor.AddFault(vrxsim::Fault::Error(8, 2).For("bb"));
    ui.answers = {MsgAnswer::Retry, MsgAnswer::Retry};
    EXPECT_EQ(PrepareMeterWithSetup(c), MeterSetupResult::RangesSent);
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??", "cr", "bb", "bb", "bb"}));
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2547, 2547}));
    auto m = monitor.Snapshot().commands.ranges;
    EXPECT_EQ(m.meterNominalVoltage, Level230);
    // The phase flag 1 comes from phasePresentation in the request; the probe bytes stay 0.
    EXPECT_EQ(m.meterPhaseFlag, 1);
    EXPECT_EQ(m.meterCurrents, (std::array<float, 4>{100, 100, 100, 100}));
    EXPECT_EQ(m.meterProbes, (std::array<uint8_t, 4>{0, 0, 0, 0}));

    // A refused "cr" is told (text 389) and the meter stays closed.
    monitor.ClearLog();
    ui.shown.clear();
    monitor.AddFault(vrxsim::Fault::Error(3).For("cr"));
    MeterSetupResult failed = PrepareMeterWithSetup(c);
    EXPECT_EQ(failed, MeterSetupResult::RangesFailed);
    EXPECT_FALSE(ShowsMeter(failed));
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{389}));

    // No monitor: a beep only.
    monitor.ClearLog();
    ui.shown.clear();
    monitor.AddFault(vrxsim::Fault::Silence(3).For("??"));
    EXPECT_EQ(PrepareMeterWithSetup(c), MeterSetupResult::NotIdentified);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_GE(ui.beeps, 1);
}
