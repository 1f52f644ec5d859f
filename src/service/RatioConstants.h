#pragma once
// The ratio constants: the nominal voltage, the four nominal currents and the
// sensor offset of the recording ("c?" / "cm") and of the meter ("m?" /
// "cr"), read for editing and written back with the monitor's own probe
// codes and phase flag.
#include "link/DeviceRecords.h"

#include <array>
#include <string>

namespace vrx {

// Values per column: U, I1, I2, I3, I0, sensor offset.
constexpr int RatioValueCount = 6;
using RatioColumn = std::array<float, RatioValueCount>;
using RatioTexts = std::array<std::string, 2 * RatioValueCount>; // recording column, then meter column

RatioColumn RatioColumnOf(const InputRanges& ranges);
// A value as the window shows it ("#,##0.0000").
std::string RatioText(float value);

// The check of all twelve texts before anything is written: every text must
// be a number (text 1906 for the voltages, 1908 for the others), and the
// nominal voltage and currents must be above 0 (text 2803); the sensor offset
// is free. `badIndex` is the text that failed (0 .. 11).
struct RatioCheck {
    bool ok = true;
    int badIndex = -1;
    int textId = 0;
};
RatioCheck CheckRatioTexts(const RatioTexts& texts, RatioColumn& recording, RatioColumn& meter);

// Reads both sets; each flag tells whether that set arrived (silent).
struct RatioReadResult {
    bool recordingRead = false, meterRead = false;
    InputRanges recording;
    InputRanges meter;
};
RatioReadResult ReadRatioConstants();

enum class RatioWriteOutcome {
    Written,
    Refused,              // the monitor records or waits for its start: nothing sent
    NoMonitor,            // identification or reading the present constants failed: nothing sent
    RecordingWriteFailed, // "cm" failed: nothing changed
    MeterWriteFailed,     // "cr" failed after "cm" succeeded
};
// Identifies the monitor, refuses states 1 and 3, reads the present probe
// codes and phase flag, then writes "cm" and "cr".
RatioWriteOutcome WriteRatioConstants(const RatioColumn& recording, const RatioColumn& meter);

} // namespace vrx
