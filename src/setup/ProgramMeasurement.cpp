/*
 * Runs the programming of a measurement as five visible steps and a restart wait, driving the
 * monitor through link commands and reporting each step to a ProgrammingView. The request is
 * checked and turned into a SetupFrame and recording ranges before the clock, set-up, ranges and
 * start commands are sent, so a failed check writes nothing. Every early exit either goes through
 * the fail lambda or sets out.result itself. The LinkGuard held for the whole call makes a nested
 * call, reached through ProcessPendingEvents, return AlreadyRunning.
 */
#include "setup/ProgramMeasurement.h"

#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "setup/MeterWithSetup.h"
#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/UiHooks.h"

namespace vrx {

namespace {

constexpr int CaptionProgramming = 2535;
constexpr int TextRecording = 2536;
constexpr int TextStopLiveDisplay = 2537;
constexpr int TextCancelWaitingStart = 2538;
constexpr int TextBadInterval = 2539;
constexpr int TextNoQuantity = 2540;
constexpr int TextStartPassed = 2541;
constexpr int CaptionFailed = 2534;
constexpr int TextAnsweredTooSoon = 2602;
constexpr int TextCommandRefused = 397;
constexpr int TextSetupNotTaken = 398;

// Splits a clock moment into the picker fields; used for an immediate start, so the frame carries
// the moment of the check.
SetupStart StartOf(double dateTime) {
    DateTimeParts p;
    DecodeDateTime(dateTime, p);
    return SetupStart{p.year, p.month, p.day, p.hour, p.minute, p.second};
}

// Empty when EncodeDateTime gives no moment for these fields; the millisecond part is always 0.
std::optional<double> MomentOf(const SetupStart& s) {
    return EncodeDateTime(DateTimeParts{s.year, s.month, s.day, s.hour, s.minute, s.second, 0});
}

// The error replies of a mode switch come back without a message of their own.
void ReportRefusal(CommandResult result) {
    // Only results below -1 get the refusal message; -1 shows nothing here.
    if (result < -1)
        ShowMessage(CaptionProgramming, TextCommandRefused, MsgIcon::Error);
}

} // namespace

SetupFrame MakeSetupFrame(const ProgrammingRequest& r) {
    SetupFrame f;
    // The year travels as its offset from 2000 in one byte; ProgramMeasurement accepts a set start
    // only for years 2000 to 2255, which keeps that offset within 0 to 255.
    f.startTime = {static_cast<uint8_t>(r.start.year - 2000), static_cast<uint8_t>(r.start.month),
                   static_cast<uint8_t>(r.start.day),         static_cast<uint8_t>(r.start.hour),
                   static_cast<uint8_t>(r.start.minute),      static_cast<uint8_t>(r.start.second)};
    // Mode 3 starts at the set time and 1 at once; ProgramMeasurement passes the same numbers to
    // SetDeviceMode.
    f.startMode = r.startAtTime ? 3 : 1;
    // Minutes become seconds; the checked range of 1 to 60 minutes gives 60 to 3600, which fits in
    // uint16_t.
    f.interval = static_cast<uint16_t>(r.intervalMinutes * 60);
    for (size_t i = 0; i < r.quantities.size(); ++i)
        f.quantityFlags[i] = r.quantities[i] ? 1 : 0;
    f.memoryMode = r.ringMemory ? 1 : 0;
    f.spareValue = 0.0f;
    f.clockSync = r.clockSync ? 1 : 0;
    f.name = r.name;
    f.note = r.note;
    f.operatorName = r.operatorName;
    f.phaseFlag = r.choices.phasePresentation ? 1 : 0;
    return f;
}

ProgrammingOutcome ProgramMeasurement(const ProgrammingRequest& request, ProgrammingView& view) {
    ProgrammingOutcome out;
    if (LinkRunning(LinkActivity::Programming)) {
        out.result = ProgrammingResult::AlreadyRunning;
        return out;
    }
    LinkGuard busy(LinkActivity::Programming);
    // Marks the step failed, turns the window red only when asked, lets pending events draw it,
    // stores the result and returns a copy of out. The check step calls it, shows its message
    // afterwards and then returns out itself.
    auto fail = [&](ProgrammingStep step, ProgrammingResult result, bool red) {
        view.SetStep(step, StepState::Failed);
        if (red)
            view.SetColour(ProgrammingColour::Failed);
        ProcessPendingEvents();
        out.result = result;
        return out;
    };

    view.ShowWait(false);
    view.SetColour(ProgrammingColour::Normal);
    for (auto step : {ProgrammingStep::Identify, ProgrammingStep::Check, ProgrammingStep::Clock,
                      ProgrammingStep::Setup, ProgrammingStep::Start})
        view.SetStep(step, StepState::Blank);
    ProcessPendingEvents();

    // Step 1: identification and the monitor's state.
    view.SetStep(ProgrammingStep::Identify, StepState::Running);
    ProcessPendingEvents();
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    if (IdentifyDevice(serial, state, further, identity, 1) < 0)
        return fail(ProgrammingStep::Identify, ProgrammingResult::NotIdentified, true);
    // A recording monitor is refused outright, and nothing is sent to it.
    if (state == DeviceStateRecording) {
        view.SetStep(ProgrammingStep::Identify, StepState::Failed);
        view.SetColour(ProgrammingColour::Failed);
        ShowMessage(CaptionProgramming, TextRecording, MsgIcon::Error);
        out.result = ProgrammingResult::Recording;
        return out;
    }
    // State 2 asks with a question icon, state 3 with an error icon. Any answer but Yes ends the
    // run as Declined without turning the window red, and a failed stop ends it as StopFailed.
    if (state == 2 || state == 3) {
        view.SetStep(ProgrammingStep::Identify, StepState::Failed);
        MsgAnswer answer =
            ShowMessage(CaptionProgramming, state == 2 ? TextStopLiveDisplay : TextCancelWaitingStart,
                        state == 2 ? MsgIcon::Question : MsgIcon::Error, BtnYes | BtnNo, 1);
        if (answer != MsgAnswer::Yes) {
            out.result = ProgrammingResult::Declined;
            return out;
        }
        CommandResult stopped = SetDeviceMode(0, 0);
        if (stopped < 0) {
            ReportRefusal(stopped);
            return fail(ProgrammingStep::Identify, ProgrammingResult::StopFailed, false);
        }
    }
    view.SetStep(ProgrammingStep::Identify, StepState::Done);
    view.ShowDevice(identity, serial);
    ProcessPendingEvents();

    // Step 2: the set-up, all of it, before anything is written.
    view.SetStep(ProgrammingStep::Check, StepState::Running);
    ProcessPendingEvents();
    // These bounds keep the seconds computed in MakeSetupFrame within 16 bits.
    if (request.intervalMinutes < 1 || request.intervalMinutes > 60) {
        fail(ProgrammingStep::Check, ProgrammingResult::BadSetup, true);
        ShowMessage(CaptionProgramming, TextBadInterval, MsgIcon::Error);
        return out;
    }
    bool anyQuantity = false;
    for (bool q : request.quantities)
        anyQuantity = anyQuantity || q;
    if (!anyQuantity) {
        fail(ProgrammingStep::Check, ProgrammingResult::BadSetup, true);
        ShowMessage(CaptionProgramming, TextNoQuantity, MsgIcon::Error);
        return out;
    }
    // A copy, so an immediate start can take the current moment without altering the caller's
    // request.
    ProgrammingRequest sent = request;
    const double now = GetClock().Now();
    if (request.startAtTime) {
        std::optional<double> start = MomentOf(request.start);
        if (!start || request.start.year < 2000 || request.start.year > 2255) {
            fail(ProgrammingStep::Check, ProgrammingResult::BadSetup, true);
            ShowConversionError(std::to_string(request.start.day) + "." +
                                std::to_string(request.start.month) + "." +
                                std::to_string(request.start.year));
            return out;
        }
        // A set start that has already passed fails without the red colour.
        if (now > *start) {
            fail(ProgrammingStep::Check, ProgrammingResult::BadSetup, false);
            ShowMessage(CaptionProgramming, TextStartPassed, MsgIcon::Error);
            return out;
        }
    } else {
        sent.start = StartOf(now);
    }
    // Set before the range check, so a later failure still gives the window the start that was or
    // would have been sent.
    out.start = sent.start;
    out.startKnown = true;
    // Computed here so that an error in the ranges stops the run before any write.
    RangesResult ranges = ComputeInputRanges(request.choices);
    if (ranges.error != RangesError::None) {
        fail(ProgrammingStep::Check, ProgrammingResult::BadSetup, true);
        ReportRangesError(ranges, CaptionProgramming);
        return out;
    }
    const SetupFrame frame = MakeSetupFrame(sent);
    const InputRanges& recordingRanges = ranges.ranges;
    view.SetStep(ProgrammingStep::Check, StepState::Done);
    ProcessPendingEvents();

    // Step 3: the monitor's clock. A refusal (-2) is a failure too.
    if (request.clockSync) {
        view.SetStep(ProgrammingStep::Clock, StepState::Running);
        ProcessPendingEvents();
        if (SyncDeviceClock(0) < 0)
            return fail(ProgrammingStep::Clock, ProgrammingResult::ClockFailed, true);
        view.SetStep(ProgrammingStep::Clock, StepState::Done);
    } else {
        view.SetStep(ProgrammingStep::Clock, StepState::NotRequested);
    }
    ProcessPendingEvents();

    // Step 4: the set-up and the recording ranges.
    view.SetStep(ProgrammingStep::Setup, StepState::Running);
    ProcessPendingEvents();
    // The set-up row is marked done after the frame and again after the ranges; either failure
    // shows the same message.
    if (SendMeasurementSetup(frame) < 0) {
        fail(ProgrammingStep::Setup, ProgrammingResult::SetupFailed, true);
        ShowMessage(CaptionProgramming, TextSetupNotTaken, MsgIcon::Error);
        return out;
    }
    view.SetStep(ProgrammingStep::Setup, StepState::Done);
    ProcessPendingEvents();
    if (SendRecordingRanges(recordingRanges) < 0) {
        fail(ProgrammingStep::Setup, ProgrammingResult::RangesFailed, true);
        ShowMessage(CaptionProgramming, TextSetupNotTaken, MsgIcon::Error);
        return out;
    }
    view.SetStep(ProgrammingStep::Setup, StepState::Done);
    ProcessPendingEvents();

    // Step 5: "BB" (error code 8 asks the user) and the start command.
    if (SendOptionBbAsking(1) == MsgAnswer::Abort) {
        view.SetStep(ProgrammingStep::Start, StepState::Aborted);
        ProcessPendingEvents();
        out.result = ProgrammingResult::Aborted;
        return out;
    }
    view.SetStep(ProgrammingStep::Start, StepState::Running);
    ProcessPendingEvents();
    // The mode matches the startMode written in the frame.
    CommandResult started = SetDeviceMode(request.startAtTime ? 3 : 1, 0);
    if (started < 0) {
        ReportRefusal(started);
        return fail(ProgrammingStep::Start, ProgrammingResult::StartFailed, true);
    }
    view.SetStep(ProgrammingStep::Start, StepState::Done);
    view.SetColour(ProgrammingColour::Started);
    out.result = ProgrammingResult::Started;
    ProcessPendingEvents();

    // Step 6: the monitor restarts its recording; poll it every 5 s.
    view.ShowWait(true);
    view.SetWaitProgress(0);
    ProcessPendingEvents();
    int answeredAt = 0;
    auto cancelled = [&view] { return view.WaitCancelled(); };
    // Counts 60 passes down. The poll runs whenever the counter is a multiple of 5, at 60, 55, ...
    // 5, so the first poll comes in the very first pass. A false return from WaitSeconds, which
    // receives the view's cancel check, ends the wait.
    for (int counter = RestartWaitSeconds; counter > 0; --counter) {
        view.ToggleBlink();
        if (!WaitSeconds(0, true, cancelled))
            break;
        if (counter % RestartPollEvery == 0) {
            view.ShowPoll(true);
            ProcessPendingEvents();
            CommandResult polled = IdentifyDevice(serial, state, further, identity, 0);
            view.ShowPoll(false);
            ProcessPendingEvents();
            // Only a result of 0 counts as an answer; answeredAt keeps the counter of that pass.
            if (polled == 0) {
                answeredAt = counter;
                break;
            }
        }
        // Counter 60 gives 0 percent, 30 gives 50 and 1 gives 98; a pass that ends in an answer or
        // a break skips this update.
        view.SetWaitProgress((6000 - counter * 100) / 60);
        ProcessPendingEvents();
    }
    // With 60 and 5 the limit is 54, so only answers at counter 60 or 55, the first two polls,
    // count as too soon. answeredAt stays 0 when no poll answered, which is not flagged, and the
    // result stays Started either way.
    if (answeredAt > RestartWaitSeconds - RestartPollEvery - 1) {
        out.answeredTooSoon = true;
        ShowMessage(CaptionFailed, TextAnsweredTooSoon, MsgIcon::Error);
    }
    view.ShowWait(false);
    view.ShowPoll(false);
    ProcessPendingEvents();
    Beep();
    return out;
}

} // namespace vrx
