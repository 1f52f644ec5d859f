/*
 * Converts between the monitor's InputRanges records and the six-value columns the window edits,
 * checks the edited texts, and reads and writes both sets. Writing first identifies the monitor
 * and reads its present records. That way the probe codes and the phase flag, which SetRatioColumn
 * leaves alone, go back unchanged. The recording set is sent before the meter set.
 */
#include "service/RatioConstants.h"

#include "link/IdentityCommands.h"
#include "link/RangeCommands.h"
#include "service/NumberText.h"
#include "shell/Format.h"

namespace vrx {

namespace {
// The last value of each column; it is exempt from the check for values above 0.
constexpr int SensorOffsetIndex = 5;

// A column's values into ranges; the probe codes and the phase flag stay.
void SetRatioColumn(InputRanges& r, const RatioColumn& column) {
    r.nominalVoltage = column[0];
    for (size_t k = 0; k < RangeInputCount; ++k)
        r.currents[k] = column[1 + k];
    r.sensorOffset = column[SensorOffsetIndex];
}
} // namespace

RatioColumn RatioColumnOf(const InputRanges& r) {
    return {r.nominalVoltage, r.currents[0], r.currents[1], r.currents[2], r.currents[3], r.sensorOffset};
}

std::string RatioText(float value) {
    return FormatNumber(value, 4, true);
}

RatioCheck CheckRatioTexts(const RatioTexts& texts, RatioColumn& recording, RatioColumn& meter) {
    RatioColumn values[2]{};
    // All texts are parsed before any range is checked, so a non-number anywhere wins over an
    // earlier value that is not positive. For example, "0" in text 2 and "x" in text 9 report
    // index 9 with text 1908.
    for (int i = 0; i < 2 * RatioValueCount; ++i) {
        const int within = i % RatioValueCount;
        const auto v = ParseNumberText(texts[static_cast<size_t>(i)]);
        if (!v)
            return {false, i, within == 0 ? 1906 : 1908};
        values[i / RatioValueCount][static_cast<size_t>(within)] = *v;
    }
    for (int i = 0; i < 2 * RatioValueCount; ++i) {
        const int within = i % RatioValueCount;
        // Voltages and currents divide the monitor's values later on.
        if (within != SensorOffsetIndex && !(values[i / RatioValueCount][static_cast<size_t>(within)] > 0.0f))
            return {false, i, 2803};
    }
    recording = values[0];
    meter = values[1];
    return {};
}

RatioReadResult ReadRatioConstants() {
    RatioReadResult r;
    r.recordingRead = QueryRecordingConstants(r.recording) == 0;
    if (r.recordingRead)
        r.meterRead = QueryMeterRanges(r.meter) == 0;
    return r;
}

RatioWriteOutcome WriteRatioConstants(const RatioColumn& recording, const RatioColumn& meter) {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    if (IdentifyDevice(serial, state, further, text, 0) != 0)
        return RatioWriteOutcome::NoMonitor;
    // Checked before anything is read or sent.
    if (state == 1 || state == 3)
        return RatioWriteOutcome::Refused;
    InputRanges rec, met;
    if (QueryRecordingConstants(rec) != 0 || QueryMeterRanges(met) != 0)
        return RatioWriteOutcome::NoMonitor;
    SetRatioColumn(rec, recording);
    // When "cm" fails, "cr" is never tried.
    if (SendRecordingRanges(rec) != 0)
        return RatioWriteOutcome::RecordingWriteFailed;
    SetRatioColumn(met, meter);
    if (SendMeterRanges(met) != 0)
        return RatioWriteOutcome::MeterWriteFailed;
    return RatioWriteOutcome::Written;
}

} // namespace vrx
