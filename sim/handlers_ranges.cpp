// Recording constants with corrections, recording and meter ranges, hardware
// options, serial number and probe test of the emulated monitor.
#include "sim/Handlers.h"

#include <bit>

namespace vrxsim {

namespace {

float FloatAt(const Request& q, size_t p) {
    uint32_t bits = uint32_t(q.Byte(p)) << 24 | uint32_t(q.Byte(p + 1)) << 16 | uint32_t(q.Byte(p + 2)) << 8 |
                    q.Byte(p + 3);
    return std::bit_cast<float>(bits);
}

void AddFloat(Reply& r, float v) {
    r.AddDword(std::bit_cast<uint32_t>(v));
}

// "c?": nominal voltage, the further float, corrections 2..21, currents I1,
// I2, I3, I0, probe codes I1, I2, I3, I0, sensor offset, corrections 22..33.
void RecordingConstants(MonitorState& s, const Request&, Reply& r) {
    const RangeState& g = s.commands.ranges;
    AddFloat(r, g.recNominalVoltage);
    AddFloat(r, g.recFurther);
    for (int i = 0; i < 20; ++i)
        AddFloat(r, g.corrections[i]);
    for (float c : g.recCurrents)
        AddFloat(r, c);
    for (uint8_t p : g.recProbes)
        r.Add(p);
    AddFloat(r, g.recSensorOffset);
    for (int i = 20; i < 32; ++i)
        AddFloat(r, g.corrections[i]);
}

// "cm": nominal voltage, currents I1, I2, I3, I0, probe codes I1, I2, I3, I0,
// sensor offset.
void RecordingRanges(MonitorState& s, const Request& q, Reply& r) {
    RangeState& g = s.commands.ranges;
    g.recNominalVoltage = FloatAt(q, 0);
    for (int i = 0; i < 4; ++i)
        g.recCurrents[i] = FloatAt(q, 4 + 4 * i);
    for (int i = 0; i < 4; ++i)
        g.recProbes[i] = q.Byte(20 + i);
    g.recSensorOffset = FloatAt(q, 24);
    r.letters = "OK";
}

// "m?" and "cr": nominal voltage, currents I1, I2, I3, I0, sensor offset,
// phase flag, probe codes I0, I1, I2, I3.
void QueryMeter(MonitorState& s, const Request&, Reply& r) {
    const RangeState& g = s.commands.ranges;
    AddFloat(r, g.meterNominalVoltage);
    for (float c : g.meterCurrents)
        AddFloat(r, c);
    AddFloat(r, g.meterSensorOffset);
    r.Add(g.meterPhaseFlag);
    for (uint8_t p : g.meterProbes)
        r.Add(p);
}

void WriteMeter(MonitorState& s, const Request& q, Reply& r) {
    RangeState& g = s.commands.ranges;
    g.meterNominalVoltage = FloatAt(q, 0);
    for (int i = 0; i < 4; ++i)
        g.meterCurrents[i] = FloatAt(q, 4 + 4 * i);
    g.meterSensorOffset = FloatAt(q, 20);
    g.meterPhaseFlag = q.Byte(24);
    for (int i = 0; i < 4; ++i)
        g.meterProbes[i] = q.Byte(25 + i);
    r.letters = "OK";
}

// "ck": corrections 2..33.
void WriteCorrections(MonitorState& s, const Request& q, Reply& r) {
    for (int i = 0; i < 32; ++i)
        s.commands.ranges.corrections[i] = FloatAt(q, 4 * i);
    r.letters = "OK";
}

void QueryHardware(MonitorState& s, const Request&, Reply& r) {
    for (uint8_t b : s.commands.ranges.hardware)
        r.Add(b);
}

void WriteHardware(MonitorState& s, const Request& q, Reply& r) {
    RangeState& g = s.commands.ranges;
    for (size_t i = 0; i < g.hardware.size(); ++i)
        g.hardware[i] = q.Byte(i);
    g.hardwareTail = q.Byte(9);
    r.letters = "OK";
}

void WriteSerial(MonitorState& s, const Request& q, Reply& r) {
    s.serialNumber = static_cast<uint16_t>(q.Byte(0) << 8 | q.Byte(1));
    r.letters = "OK";
}

// "Bb": input 0..3, range 0..3; answered with the code set for that pair.
void ProbeTest(MonitorState& s, const Request& q, Reply& r) {
    RangeState& g = s.commands.ranges;
    uint8_t input = q.Byte(0), range = q.Byte(1);
    g.probeTests.emplace_back(input, range);
    uint8_t code = input < 4 && range < 4 ? g.probeTestCodes[input][range] : 2;
    if (g.hardware[7] != 1)
        code = 2;
    if (code != 0) {
        r.letters = "ER";
        r.data = {code};
        return;
    }
    r.letters = "OK";
}

} // namespace

VRXSIM_HANDLERS(Ranges) {
    table.Add("c?", RecordingConstants);
    table.Add("cm", RecordingRanges);
    table.Add("m?", QueryMeter);
    table.Add("cr", WriteMeter);
    table.Add("ck", WriteCorrections);
    table.Add("hw", QueryHardware);
    table.Add("hs", WriteHardware);
    table.Add("vc", WriteSerial);
    table.Add("Bb", ProbeTest);
}

} // namespace vrxsim
