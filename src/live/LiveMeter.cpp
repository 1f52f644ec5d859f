#include "live/LiveMeter.h"

#include "link/IdentityCommands.h"
#include "link/RangeCommands.h"
#include "shell/Format.h"
#include "shell/Language.h"

#include <bit>
#include <cmath>

namespace vrx {

namespace {

// Cells are drawn from their left edge; the blanks move the number right.
const std::string CellIndent = "       ";
// Shown instead of a number that cannot be computed (zero or invalid divisor).
const std::string NoNumber = "-";
constexpr double Sqrt3 = 1.7320508075688772;

// Language ids of the table's heads.
constexpr int ColumnHeadIds[] = {607, 608, 609, 610};
constexpr int RowHeadIds[] = {653, 611, 651, 654, 612, 652, 613, 614, 615, 616, 617, 618};

std::string ValueText(double v) {
    if (!std::isfinite(v))
        return CellIndent + NoNumber;
    return CellIndent + FormatNumber(v, 2, true);
}
std::string RangeText(double v) {
    return CellIndent + FormatValue(v);
}
// A value greater than its full scale is overloaded; a value that compares
// neither way (NaN) is not.
bool Over(float value, float fullScale) {
    return value > fullScale;
}
// Percent cell: "~" before the number while overloaded.
std::string PercentText(std::optional<double> percent, bool overloaded) {
    if (!percent)
        return CellIndent + NoNumber;
    return CellIndent + (overloaded ? "~" : "") + FormatNumber(*percent, 2, true);
}

} // namespace

std::optional<double> SafeRatio(double value, double divisor) {
    if (!std::isfinite(value) || !std::isfinite(divisor) || divisor == 0.0)
        return std::nullopt;
    double q = value / divisor;
    if (!std::isfinite(q))
        return std::nullopt;
    return q;
}

std::optional<double> PercentOfNominal(double value, double fullScale) {
    auto q = SafeRatio(value, fullScale);
    if (!q)
        return std::nullopt;
    return 130.0 * *q;
}

CommandResult ReadMeterRanges(MeterRangeReading& reading) {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    // -2 (not a monitor's answer) leaves the state unknown: the refresh ends.
    if (IdentifyDevice(serial, state, further, text, 0) != 0)
        return -1;
    reading.deviceState = state;
    // While the monitor records (or waits to), the recording's ranges are in
    // force; they carry no phase flag.
    const bool recording = state == 1 || state == 3;
    InputRanges r;
    if ((recording ? QueryRecordingConstants(r) : QueryMeterRanges(r)) != 0)
        return -1;
    reading.nominal = {r.nominalVoltage, r.currents[0], r.currents[1], r.currents[2], r.currents[3]};
    reading.probeI0 = r.probeCodes[FourthInput];
    reading.sensorOffset = r.sensorOffset;
    reading.phaseFlag = recording ? -1 : r.phaseFlag;
    return 0;
}

bool RangesUnset(const MeterInputValues& nominal) {
    for (float v : nominal)
        if (std::bit_cast<uint32_t>(v) == UnsetRangePattern)
            return true;
    return false;
}

MeterInputValues ComputeFullScale(const MeterInputValues& nominal, int voltageMode, uint8_t probeI0,
                                  float sensorOffset) {
    // Each product is formed in double and rounded to a float once.
    MeterInputValues fs{};
    for (size_t k = 1; k <= 3; ++k)
        fs[k] = static_cast<float>(OverloadFactor * nominal[k]);
    fs[4] = static_cast<float>(probeI0 == SensorProbeCode ? SensorFullScaleFactor * nominal[4] + sensorOffset
                                                          : OverloadFactor * nominal[4]);
    const double voltage = OverloadFactor * nominal[0];
    fs[0] = static_cast<float>(voltageMode > 0 ? voltage * InverseSqrt3 : voltage);
    return fs;
}

bool CurrentRangesEqual(const MeterInputValues& nominal) {
    return nominal[1] == nominal[2] && nominal[2] == nominal[3];
}

void FillMeterTableHeads(MeterTableCells& cells) {
    for (int c = 1; c < MeterTableColumns; ++c)
        cells[0][c] = GetText(ColumnHeadIds[c - 1]);
    for (int r = 1; r < MeterTableRows; ++r)
        cells[r][0] = GetText(RowHeadIds[r - 1]);
}

bool FillMeterTable(MeterTableCells& cells, const MeterTableInput& in) {
    const auto& v = in.values;
    const auto& fs = in.fullScale;
    const bool sensor = in.probeI0 == SensorProbeCode;
    bool voltageOver[3], currentOver[3];
    for (int k = 0; k < 3; ++k) {
        voltageOver[k] = Over(v[k], fs[0]);
        currentOver[k] = Over(v[4 + k], fs[1 + k]);
    }
    const bool fourthOver = Over(v[3], fs[4]);

    const double nominalVoltage = in.voltageMode != 0 ? in.nominal[0] / Sqrt3 : in.nominal[0];
    for (int k = 0; k < 3; ++k) {
        const int c = k + 1;
        cells[1][c] = RangeText(nominalVoltage);
        cells[2][c] = voltageOver[k] ? in.outOfRangeText : ValueText(v[k]);
        cells[3][c] = PercentText(PercentOfNominal(v[k], fs[0]), voltageOver[k]);
        cells[4][c] = RangeText(in.nominal[1 + k]);
        cells[5][c] = currentOver[k] ? in.outOfRangeText : ValueText(v[4 + k]);
        cells[6][c] = PercentText(PercentOfNominal(v[4 + k], fs[1 + k]), currentOver[k]);
    }
    cells[4][4] = sensor ? std::string() : RangeText(in.nominal[4]);
    cells[5][4] = fourthOver ? in.outOfRangeText : ValueText(v[3]) + (sensor ? " °C" : "");
    std::optional<double> fourthPercent;
    if (sensor) {
        if (auto q = SafeRatio(double(v[3]) - in.sensorOffset, in.nominal[4]))
            fourthPercent = *q * 100.0;
    } else {
        fourthPercent = PercentOfNominal(v[3], fs[4]);
    }
    cells[6][4] = PercentText(fourthPercent, fourthOver);

    // Rows 7-9: per-phase quantities while the phase's voltage and current
    // are within full scale; the total while all six are.
    bool allWithin = true;
    for (int k = 0; k < 3; ++k)
        allWithin = allWithin && !voltageOver[k] && !currentOver[k];
    for (int row = 7; row <= 9; ++row) {
        const int first = 7 + 3 * (row - 7);
        for (int k = 0; k < 3; ++k)
            cells[row][k + 1] =
                !voltageOver[k] && !currentOver[k] ? ValueText(v[first + k]) : in.outOfRangeText;
        cells[row][4] =
            allWithin ? ValueText(double(v[first]) + v[first + 1] + v[first + 2]) : in.outOfRangeText;
    }
    for (int k = 0; k < 3; ++k) {
        cells[10][k + 1] = ValueText(v[16 + k]);
        cells[11][k + 1] = ValueText(v[19 + k]);
    }
    cells[12][1] = ValueText(v[22]);

    bool overloaded = fourthOver;
    for (int k = 0; k < 3; ++k)
        overloaded = overloaded || voltageOver[k] || currentOver[k];
    return overloaded;
}

} // namespace vrx
