/*
 * Readies the live meter for the set-up being composed. The device is identified first, and a
 * monitor that records or waits keeps its own ranges. Otherwise the ranges computed from the
 * choices are sent, followed by "bb". ShowsMeter tells the caller which results still open the
 * meter.
 */
#include "setup/MeterWithSetup.h"

#include "link/IdentityCommands.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "shell/UiHooks.h"

#include <string>

namespace vrx {

namespace {
constexpr int CaptionMeter = 387;
constexpr int TextMonitorBusy = 388;
constexpr int TextRangesFailed = 389;
constexpr int CaptionMonitorError = 119;
constexpr int TextProbeQuestion = 2547;
constexpr CommandResult BbProbeError = -19;
constexpr uint8_t DeviceStateWaiting = 3;
} // namespace

MsgAnswer SendOptionBbAsking(uint8_t choice) {
    // Only the probe error repeats the question; any other send result leaves the loop as Ok.
    while (SendOptionBb(0, choice) == BbProbeError) {
        MsgAnswer answer = ShowMessage(CaptionMonitorError, TextProbeQuestion, MsgIcon::Information,
                                       BtnAbort | BtnRetry | BtnIgnore, 1);
        // Every answer other than Retry or Ignore, such as closing the box, counts as Abort.
        if (answer != MsgAnswer::Retry)
            return answer == MsgAnswer::Ignore ? MsgAnswer::Ignore : MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

bool ShowsMeter(MeterSetupResult result) {
    return result == MeterSetupResult::MonitorBusy || result == MeterSetupResult::RangesSent;
}

MeterSetupResult PrepareMeterWithSetup(const SetupChoices& choices) {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    if (IdentifyDevice(serial, state, further, identity, 0) < 0) {
        Beep();
        return MeterSetupResult::NotIdentified;
    }
    if (state == DeviceStateRecording || state == DeviceStateWaiting) {
        ShowMessage(CaptionMeter, TextMonitorBusy, MsgIcon::Information);
        return MeterSetupResult::MonitorBusy;
    }
    RangesResult ranges = ComputeInputRanges(choices);
    // A true return means the choices held an error, so nothing is sent.
    if (ReportRangesError(ranges, CaptionMeter))
        return MeterSetupResult::BadChoices;
    if (SendMeterRanges(ranges.ranges) < 0) {
        ShowMessage(CaptionMeter, TextRangesFailed, MsgIcon::Error);
        return MeterSetupResult::RangesFailed;
    }
    // The user's answer here does not change the result; the meter opens either way.
    SendOptionBbAsking(0);
    return MeterSetupResult::RangesSent;
}

} // namespace vrx
