#include "service/RatioConstants.h"

#include "link/IdentityCommands.h"
#include "link/RangeCommands.h"
#include "service/NumberText.h"
#include "shell/Format.h"

namespace vrx {

namespace {
constexpr int SensorOffsetIndex = 5;
} // namespace

RatioColumn RatioColumnOf(const RecordingRanges& r) {
    return {r.nominalVoltage, r.currentI1, r.currentI2, r.currentI3, r.currentI0, r.sensorOffset};
}

RatioColumn RatioColumnOf(const MeterRanges& r) {
    return {r.nominalVoltage, r.currentI1, r.currentI2, r.currentI3, r.currentI0, r.sensorOffset};
}

std::string RatioText(float value) {
    return FormatNumber(value, 4, true);
}

RatioCheck CheckRatioTexts(const RatioTexts& texts, RatioColumn& recording, RatioColumn& meter) {
    RatioColumn values[2]{};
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
    if (state == 1 || state == 3)
        return RatioWriteOutcome::Refused;
    RecordingRanges rec;
    MeterRanges met;
    if (QueryRecordingConstants(rec) != 0 || QueryMeterRanges(met) != 0)
        return RatioWriteOutcome::NoMonitor;
    rec.nominalVoltage = recording[0];
    rec.currentI1 = recording[1];
    rec.currentI2 = recording[2];
    rec.currentI3 = recording[3];
    rec.currentI0 = recording[4];
    rec.sensorOffset = recording[5];
    if (SendRecordingRanges(rec) != 0)
        return RatioWriteOutcome::RecordingWriteFailed;
    met.nominalVoltage = meter[0];
    met.currentI1 = meter[1];
    met.currentI2 = meter[2];
    met.currentI3 = meter[3];
    met.currentI0 = meter[4];
    met.sensorOffset = meter[5];
    if (SendMeterRanges(met) != 0)
        return RatioWriteOutcome::MeterWriteFailed;
    return RatioWriteOutcome::Written;
}

} // namespace vrx
