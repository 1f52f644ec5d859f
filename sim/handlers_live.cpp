// Live values, waveforms, running statistics and the two small switches ("sf",
// "x") of the emulated monitor.
#include "sim/Handlers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace vrxsim {

namespace {

// Sends the float's bit pattern unchanged as one 32-bit word, so its byte order is whatever
// AddDword uses.
void AddFloat(Reply& r, float v) {
    r.AddDword(std::bit_cast<uint32_t>(v));
}

// Three bytes, bits 16..23 first and then the low 16 bits through AddWord; bits above 23 are
// dropped, so 0x010000 goes out as 01 followed by the word 0.
void AddCounter24(Reply& r, uint32_t v) {
    r.Add(static_cast<uint8_t>(v >> 16));
    r.AddWord(static_cast<uint16_t>(v));
}

// "AK": 23 floats, the status byte and the voltage-mode byte.
void LiveValues(MonitorState& s, const Request&, Reply& r) {
    const LiveState& l = s.commands.live;
    for (float v : l.values)
        AddFloat(r, v);
    r.Add(l.status);
    r.Add(l.voltageMode);
}

// "V" + channel byte: 64 samples and one further byte.
void Waveform(MonitorState& s, const Request& q, Reply& r) {
    const LiveState& l = s.commands.live;
    // The second letter is a raw byte 0..SimWaveformChannels-1, not a digit character, and it
    // indexes the waveforms directly.
    int channel = static_cast<uint8_t>(q.letters[1]);
    for (int16_t v : l.waveforms[channel])
        r.AddWord(static_cast<uint16_t>(v));
    r.Add(l.waveformByte);
}

// Sends every counter of quantities first..first+count-1 in three bytes each; "HU" covers rows
// 0..2 and "HI" rows 3..6.
void Histograms(const LiveState& l, int first, int count, Reply& r) {
    for (int q = first; q < first + count; ++q)
        for (uint32_t c : l.histograms[q])
            AddCounter24(r, c);
}

void VoltageHistograms(MonitorState& s, const Request&, Reply& r) {
    Histograms(s.commands.live, 0, 3, r);
}
void CurrentHistograms(MonitorState& s, const Request&, Reply& r) {
    Histograms(s.commands.live, 3, 4, r);
}

void Extremes(MonitorState& s, const Request&, Reply& r) {
    for (const auto& e : s.commands.live.extremes) {
        r.AddWord(e.value);
        for (uint8_t b : e.time)
            r.Add(b);
    }
}

// "P1" sends rows 0..6 followed by the ring position and its extra byte, and "P2" sends rows 7..9.
void QuarterHours(const LiveState& l, int first, int count, Reply& r) {
    for (int row = first; row < first + count; ++row)
        for (uint16_t v : l.quarterHours[row])
            r.AddWord(v);
}

void QuarterHours1(MonitorState& s, const Request&, Reply& r) {
    const LiveState& l = s.commands.live;
    QuarterHours(l, 0, 7, r);
    r.Add(l.ringPosition);
    r.Add(l.quarterHourByte);
}

void QuarterHours2(MonitorState& s, const Request&, Reply& r) {
    QuarterHours(s.commands.live, 7, 3, r);
}

void Averages(MonitorState& s, const Request&, Reply& r) {
    for (float v : s.commands.live.averages)
        AddFloat(r, v);
}

void DisplayPhaseMode(MonitorState& s, const Request& q, Reply& r) {
    // Stored as received, with no range check.
    s.commands.live.displayPhaseMode = q.Byte(0);
    r.letters = "OK";
}

void SelectChannel(MonitorState& s, const Request& q, Reply& r) {
    s.commands.live.selectedChannel = q.letters[1];
    r.letters = "OK";
}

} // namespace

namespace {

// Phase of the fundamental as the monitor sees it: a reversed probe turns the
// signal by half a period.
double EffectivePhase(const SineInput& in) {
    return in.phaseDeg + (in.reversed ? 180.0 : 0.0);
}

// RMS of the whole signal, harmonics included.
double TotalRms(const SineInput& in) {
    double sum = double(in.rms) * in.rms;
    for (size_t k = 2; k < in.harmonicRms.size(); ++k)
        sum += double(in.harmonicRms[k]) * in.harmonicRms[k];
    return std::sqrt(sum);
}

} // namespace

// Rebuilds the 64-sample waveforms of every channel and the 23 live values from the inputs, so it
// must run again after any input changes.
void ApplySines(LiveState& l) {
    constexpr double degree = std::numbers::pi / 180.0;
    // Channel order of "V": 0 fourth input, 1-3 I1..I3, 4-6 U1..U3.
    for (int ch = 0; ch < SimWaveformChannels; ++ch) {
        const SineInput& in = l.inputs[ch];
        // Scales an rms value so that a peak equal to fullScale gives 1023. For 230 V with the
        // default full scale of about 422.85 V, the peak of 325.27 V maps to about 787.
        const double perUnit = std::numbers::sqrt2 / in.fullScale * 1023.0; // rms -> sample units
        const double phase = EffectivePhase(in) * degree;
        for (int i = 0; i < 64; ++i) {
            const double t = 2.0 * std::numbers::pi * i / 64.0;
            double v = in.rms * std::sin(t + phase);
            // Harmonics start at index 2, and zero entries are skipped. Harmonic k is shifted by k
            // times the fundamental's phase.
            for (size_t k = 2; k < in.harmonicRms.size(); ++k)
                if (in.harmonicRms[k] != 0.0f)
                    v += in.harmonicRms[k] * std::sin(double(k) * (t + phase));
            // Rounded, then clamped so that an overdriven input cannot overflow int16.
            double sample = std::lround(v * perUnit);
            l.waveforms[ch][i] = static_cast<int16_t>(std::clamp(sample, -32768.0, 32767.0));
        }
    }
    for (int p = 0; p < 3; ++p) {
        const SineInput& u = l.inputs[4 + p];
        const SineInput& i = l.inputs[1 + p];
        // Brings the angle into -180..<180. A raw 200 becomes 200 - 360·floor(380/360) = -160.
        // With the defaults, I1 at -30° against U1 at 0° gives -30.
        double angle = EffectivePhase(i) - EffectivePhase(u); // current against voltage
        angle -= 360.0 * std::floor((angle + 180.0) / 360.0); // -180 .. < 180
        // Apparent power uses only the fundamental rms values, while the voltage and current
        // values below include the harmonics.
        double apparent = double(u.rms) * i.rms;
        l.values[p] = static_cast<float>(TotalRms(u));
        l.values[4 + p] = static_cast<float>(TotalRms(i));
        // Layout of values: 0..2 U, 3 the fourth input, 4..6 I, 7..9 P, 10..12 Q, 13..15 S, 16..18
        // angle, 19..21 cos, 22 frequency. For 230 V and 50 A at -30°, S = 11500, P ≈ 9959 and Q =
        // +5750.
        l.values[7 + p] = static_cast<float>(apparent * std::cos(angle * degree));
        l.values[10 + p] = static_cast<float>(-apparent * std::sin(angle * degree));
        l.values[13 + p] = static_cast<float>(apparent);
        l.values[16 + p] = static_cast<float>(angle);
        l.values[19 + p] = static_cast<float>(std::cos(angle * degree));
    }
    l.values[3] = static_cast<float>(TotalRms(l.inputs[0]));
    l.values[22] = l.frequency;
}

LiveState DefaultLiveState() {
    LiveState l;
    // Full scale is the range times 1.3 times √2, so a nominal input sits at 1/1.3 of the sample
    // span.
    const float uScale = 230.0f * 1.3f * 1.41421356f;
    const float iScale = 100.0f * 1.3f * 1.41421356f;
    l.inputs[0] = {5.0f, -30.0f, iScale};
    for (int p = 0; p < 3; ++p) {
        l.inputs[1 + p] = {50.0f + p, -120.0f * p - 30.0f, iScale};
        l.inputs[4 + p] = {230.0f + p, -120.0f * p, uScale};
    }
    ApplySines(l);
    l.waveformByte = 7;
    for (int q = 0; q < 7; ++q)
        for (int k = 0; k < 14; ++k)
            l.histograms[q][k] = uint32_t(q) * 100000u + uint32_t(k) * 1000u + 7u;
    l.histograms[0][0] = 0x010000; // 65536 minutes: all three counter bytes used
    for (int e = 0; e < 11; ++e) {
        l.extremes[e].value = static_cast<uint16_t>(9000 + 137 * e);
        l.extremes[e].time = {9, 9, static_cast<uint8_t>(1 + e), 12, static_cast<uint8_t>(5 * e), 30};
    }
    for (int row = 0; row < 10; ++row)
        for (int j = 0; j < 15; ++j)
            l.quarterHours[row][j] = static_cast<uint16_t>(10000 + 100 * row + j);
    l.ringPosition = 4;
    l.quarterHourByte = 0x5A;
    for (int i = 0; i < 14; ++i)
        l.averages[i] = 99.5f + 0.25f * i;
    return l;
}

VRXSIM_HANDLERS(Live) {
    table.Add("AK", LiveValues);
    for (char channel = 0; channel < SimWaveformChannels; ++channel)
        table.Add(std::string{'V', channel}, Waveform);
    table.Add("HU", VoltageHistograms);
    table.Add("HI", CurrentHistograms);
    table.Add("EX", Extremes);
    table.Add("P1", QuarterHours1);
    table.Add("P2", QuarterHours2);
    table.Add("PR", Averages);
    table.Add("sf", DisplayPhaseMode);
    // "x0".."x9" all store the digit character itself, not its numeric value.
    for (char digit = '0'; digit <= '9'; ++digit)
        table.Add(std::string{'x', digit}, SelectChannel);
}

} // namespace vrxsim
