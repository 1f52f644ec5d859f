#pragma once
// The live meter's values: the exchanges of one refresh ("AK", "??", the
// ranges by the monitor's state), the nominal values and full scales derived
// from them, and the texts of the 13-row meter table. No widgets: the meter
// window shows what these compute.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vrx {

// Inputs with a nominal value and a full scale: 0 the voltage (line-to-line
// nominal), 1-3 the currents I1..I3, 4 the fourth input.
constexpr int MeterInputs = 5;
using MeterInputValues = std::array<float, MeterInputs>;

// Full scale = this x nominal value: 1023 on the wire stands for 130 %.
constexpr double OverloadFactor = 1.3;
// Full scale of the temperature sensor: this x its nominal value + its offset.
constexpr double SensorFullScaleFactor = 1.838;
// 1/sqrt(3) as the program has always rounded it, for the phase voltage's
// full scale.
constexpr double InverseSqrt3 = 0.5773502717;
// Probe code of the temperature sensor on the fourth input.
constexpr uint8_t SensorProbeCode = 13;
// A nominal value whose bits are all ones has never been set.
constexpr uint32_t UnsetRangePattern = 0xFFFFFFFFu;
// Nominal value used for every input while the monitor's ranges are unset.
constexpr float SubstituteNominalValue = 100.0f;

// The one guard of every division of a live value by a full scale or a
// nominal value: the quotient, or nothing when the divisor is zero or either
// number is not finite (a monitor that reports NaN or 0), so that nothing is
// shown or drawn at infinity.
std::optional<double> SafeRatio(double value, double divisor);
// 130 x value / fullScale: percent of the nominal value.
std::optional<double> PercentOfNominal(double value, double fullScale);

// What the ranges part of a refresh read.
struct MeterRangeReading {
    MeterInputValues nominal{};
    uint8_t probeI0 = 0;
    float sensorOffset = 0.0f;
    uint8_t deviceState = 0;
    // The phase flag of "m?" (1 phase voltages); -1 when the ranges came from
    // "c?", whose reply has none.
    int phaseFlag = -1;
};

// "??" silently, then the recording constants ("c?") while the monitor
// records or waits for its start (states 1, 3), else the meter ranges ("m?").
// 0, or -1 when a query failed or the answer is not a monitor's
// identification (the state would be unknown).
CommandResult ReadMeterRanges(MeterRangeReading& reading);

// True when any nominal value has never been set.
bool RangesUnset(const MeterInputValues& nominal);
// The value above which each input counts as overloaded. `voltageMode` > 0:
// the voltages are phase voltages.
MeterInputValues ComputeFullScale(const MeterInputValues& nominal, int voltageMode, uint8_t probeI0,
                                  float sensorOffset);
// The complete phasor diagram needs the three current ranges equal.
bool CurrentRangesEqual(const MeterInputValues& nominal);

constexpr int MeterTableRows = 13;
constexpr int MeterTableColumns = 5;
using MeterTableCells = std::array<std::array<std::string, MeterTableColumns>, MeterTableRows>;

// Everything the table's value cells are made of.
struct MeterTableInput {
    std::array<float, LiveValueCount> values{};
    MeterInputValues nominal{};
    MeterInputValues fullScale{};
    int voltageMode = 0;
    uint8_t probeI0 = 0;
    float sensorOffset = 0.0f;
    std::string outOfRangeText;
};

// Writes the value cells of rows 1-12 (heads and the cells a row leaves
// empty keep their text). Returns true when an input is overloaded (the
// window turns red).
bool FillMeterTable(MeterTableCells& cells, const MeterTableInput& in);
// The heads of row 0 and column 0 from the language table.
void FillMeterTableHeads(MeterTableCells& cells);

} // namespace vrx
