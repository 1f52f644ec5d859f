#include "evaluation/EnergyEvaluation.h"

#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <cmath>

namespace vrx {

namespace {

constexpr int MaxDefaultMinutes = 15;
constexpr int SecondsPerMinute = 60;
constexpr double SecondsPerDay = 86400.0;
// Record times are compared with this tolerance (0.864 ms), so that a
// rounding error of a date-time value never moves a record past a limit.
constexpr double TimeTolerance = 1e-8;
// A record whose decoding flags are all set is left out of the sums.
constexpr uint8_t AllFlagsSet = 0xFF;
constexpr size_t ExportCellLimit = 255;

// Whole seconds from `origin` to `time` (record times hold whole minutes,
// the pickers whole seconds).
int64_t SecondsFrom(double origin, double time) {
    return static_cast<int64_t>(std::floor((time - origin) * SecondsPerDay + 0.5));
}

// Four single-precision lanes: L1, L2, L3 and one that stays unused. The
// sums of the three phases are added lane by lane; an add or multiply of a
// lane is the IEEE operation of a single float, so each lane's sum is bit
// for bit the scalar sum of the same values in the same order.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

// The arrays the sums read. A phase without its arrays reads another
// phase's (any valid memory) and is masked out by `present`.
struct PowerColumns {
    const uint8_t* status = nullptr;
    std::array<const float*, 3> angle{}, active{}, reactive{};
    LaneMask present{};
};

// The energy sums of one interval, one lane per phase.
struct PhaseSums {
    Lanes positiveP{}, negativeP{}, negativeQ{}, positiveQ{};
};

// Adds the energies of records [from, to) to the sums, record by record in
// order. The quadrant of the angle picks the sum by a mask rather than a
// branch: the other sum (and every sum of a record left out or of a missing
// phase) gets +0, which leaves a float sum that starts at +0 as it was.
void AddRecordEnergy(const PowerColumns& c, int32_t from, int32_t to, float period, PhaseSums& sums) {
    const Lanes periods = {period, period, period, period};
    const Lanes deg0 = {}, deg90 = {90.0f, 90.0f, 90.0f, 90.0f}, deg180 = {180.0f, 180.0f, 180.0f, 180.0f},
                deg270 = {270.0f, 270.0f, 270.0f, 270.0f};
    Lanes positiveP = sums.positiveP, negativeP = sums.negativeP;
    Lanes negativeQ = sums.negativeQ, positiveQ = sums.positiveQ;
    for (int32_t r = from; r < to; ++r) {
        const int32_t taken = -static_cast<int32_t>(c.status[r] != AllFlagsSet);
        const LaneMask keep = c.present & LaneMask{taken, taken, taken, taken};
        const Lanes phi = {c.angle[0][r], c.angle[1][r], c.angle[2][r], 0.0f};
        const Lanes energyP = periods * Lanes{c.active[0][r], c.active[1][r], c.active[2][r], 0.0f};
        const Lanes energyQ = periods * Lanes{c.reactive[0][r], c.reactive[1][r], c.reactive[2][r], 0.0f};
        // Active energy is positive in the first and fourth quadrant,
        // reactive energy in the first and second (a NaN angle: negative).
        const LaneMask activePositive = (phi < deg90) | (phi >= deg270);
        const LaneMask reactivePositive = (phi >= deg0) & (phi < deg180);
        const LaneMask p = reinterpret_cast<LaneMask>(energyP) & keep;
        const LaneMask q = reinterpret_cast<LaneMask>(energyQ) & keep;
        positiveP += reinterpret_cast<Lanes>(p & activePositive);
        negativeP += reinterpret_cast<Lanes>(p & ~activePositive);
        positiveQ += reinterpret_cast<Lanes>(q & reactivePositive);
        negativeQ += reinterpret_cast<Lanes>(q & ~reactivePositive);
    }
    sums = {positiveP, negativeP, negativeQ, positiveQ};
}

const std::string& CellOf(const std::vector<TextRow>& grid, int row, int column) {
    static const std::string empty;
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= grid.size())
        return empty;
    const TextRow& r = grid[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < r.size() ? r[static_cast<size_t>(column)] : empty;
}

} // namespace

int PeriodMinutes(int32_t averagingPeriodSeconds) {
    return averagingPeriodSeconds / SecondsPerMinute;
}

std::optional<EnergyInterval> DefaultEnergyInterval(int32_t averagingPeriodSeconds) {
    const int p = PeriodMinutes(averagingPeriodSeconds);
    if (p <= 0)
        return std::nullopt;
    if (p > MaxDefaultMinutes)
        return EnergyInterval{p / 60, p % 60};
    int k = MaxDefaultMinutes;
    while (k > 1 && k % p != 0)
        --k;
    return EnergyInterval{0, k};
}

bool IntervalFitsPeriod(const EnergyInterval& interval, int32_t averagingPeriodSeconds) {
    const int p = PeriodMinutes(averagingPeriodSeconds);
    const int i = interval.Minutes();
    return p > 0 && i / p != 0 && i % p == 0;
}

IntervalCorrection CorrectEnergyInterval(const EnergyInterval& interval, int32_t averagingPeriodSeconds) {
    const int p = PeriodMinutes(averagingPeriodSeconds);
    const EnergyInterval period{p / 60, p % 60};
    if (interval.Minutes() == 0)
        return {period, 2079};
    if (interval.Minutes() < p)
        return {period, 2080};
    return {interval, 0};
}

bool PhasePowersPresent(const LoadedDataFile& data, int phase) {
    const auto k = static_cast<size_t>(phase);
    return data.ActivePowerArrays[k] && data.ReactivePowerArrays[k] && data.ApparentPowerArrays[k];
}

int32_t FirstEnergyRecord(const LoadedDataFile& data, double spanStart) {
    const int32_t count = data.RecordCount;
    if (count <= 0 || !data.RecordTimes)
        return 0;
    const double* times = data.RecordTimes.get();
    for (int32_t i = 0; i < count; ++i)
        if (times[i] - TimeTolerance >= spanStart)
            return i > 0 ? i - 1 : 0;
    return count - 1;
}

EnergyResult ComputeEnergy(const LoadedDataFile& data, const EnergyRequest& request,
                           const EnergyProgress& progress) {
    EnergyResult out;
    const int32_t count = data.RecordCount;
    const int intervalMinutes = request.interval.Minutes();
    const double start = request.spanStart;
    const double end = request.spanEnd;
    if (count <= 0 || !data.RecordTimes || !data.RecordStatus || intervalMinutes <= 0 || !(start <= end))
        return out;

    const double* times = data.RecordTimes.get();
    const uint8_t* status = data.RecordStatus.get();
    PowerColumns columns;
    columns.status = status;
    int present = -1; // a phase with all its arrays
    for (int p = 0; p < 3; ++p)
        if (PhasePowersPresent(data, p) && data.PhaseAngleArrays[static_cast<size_t>(p)]) {
            columns.present[p] = -1;
            present = p;
        }
    for (int p = 0; p < 3; ++p) {
        const auto k = static_cast<size_t>(columns.present[p] ? p : std::max(present, 0));
        columns.angle[static_cast<size_t>(p)] = data.PhaseAngleArrays[k].get();
        columns.active[static_cast<size_t>(p)] = data.ActivePowerArrays[k].get();
        columns.reactive[static_cast<size_t>(p)] = data.ReactivePowerArrays[k].get();
    }
    // The averaging period in seconds, multiplied in single precision as
    // the sums are held.
    const auto period = static_cast<float>(data.AveragingPeriod);

    // Boundaries in whole seconds from the start: interval n closes one
    // minute before start + n x length.
    const int64_t step = static_cast<int64_t>(intervalMinutes) * SecondsPerMinute;
    const int64_t endSeconds = SecondsFrom(start, end);
    int64_t boundary = step - SecondsPerMinute;

    const int32_t first = FirstEnergyRecord(data, start);
    // Never more rows than records to walk or boundaries up to the end.
    out.intervals.reserve(static_cast<size_t>(std::min<int64_t>(count - first, endSeconds / step + 1)));

    int32_t next = first; // the first record not walked yet
    // Seconds from the start of the last walked record, unrounded: it lies
    // before a boundary B in whole seconds when it is below B - 0.5.
    double lastSeen = 0;
    while (boundary <= endSeconds && next < count) {
        const double before = static_cast<double>(boundary) - 0.5;
        // The interval walks its records up to and including the first one
        // not earlier than its boundary (the span's first record always).
        const int32_t from = next;
        while (next < count && (next == first || lastSeen < before)) {
            lastSeen = (times[next] - start) * SecondsPerDay;
            ++next;
        }
        // Its last taken record: the last walked one not left out.
        int32_t last = next - 1;
        while (last >= from && status[last] == AllFlagsSet)
            --last;
        if (last >= from) {
            IntervalEnergy iv;
            iv.firstTime = times[from];
            iv.lastTime = times[last];
            if (present >= 0) {
                PhaseSums sums;
                AddRecordEnergy(columns, from, last + 1, period, sums);
                for (int p = 0; p < 3; ++p) {
                    float* v = &iv.values[static_cast<size_t>(4 * p)];
                    v[0] = sums.positiveP[p];
                    v[1] = sums.negativeP[p];
                    v[2] = sums.negativeQ[p];
                    v[3] = sums.positiveQ[p];
                }
            }
            auto& v = iv.values;
            for (size_t c = 0; c < 12; ++c)
                v[c] = static_cast<float>(static_cast<double>(v[c]) * (1.0 / 3600.0));
            for (size_t p = 0; p < 3; ++p) {
                out.totals.values[p] += v[4 * p + 1];
                out.totals.values[3 + p] += v[4 * p];
                out.totals.values[6 + p] += v[4 * p + 3];
                out.totals.values[9 + p] += v[4 * p + 2];
            }
            for (size_t k = 0; k < 4; ++k)
                v[12 + k] = v[k] + v[4 + k] + v[8 + k];
            out.intervals.push_back(iv);
        }
        if (progress)
            progress(next - first, count);
        boundary += step;
    }
    return out;
}

BalanceValues ComputeBalance(const EnergyTotals& totals) {
    BalanceValues b{};
    for (int p = 0; p < 3; ++p) {
        const auto c = static_cast<size_t>(p);
        b[0][c] = totals.NegativeActive(p);
        b[1][c] = totals.PositiveActive(p);
        b[2][c] = totals.PositiveReactive(p);
        b[3][c] = totals.NegativeReactive(p);
        b[4][c] = static_cast<double>(totals.NegativeActive(p)) + totals.PositiveActive(p);
        b[5][c] = static_cast<double>(totals.PositiveReactive(p)) + totals.NegativeReactive(p);
    }
    for (size_t row = 0; row < 4; ++row)
        b[row][3] = b[row][0] + b[row][1] + b[row][2];
    b[4][3] = b[0][3] + b[1][3];
    b[5][3] = b[2][3] + b[3][3];
    return b;
}

TextRow EnergyTableHeadings() {
    TextRow row{GetText(2025)};
    for (int id = 2063; id <= 2078; ++id)
        row.push_back(GetText(id));
    return row;
}

TextRow EnergyTableRow(const IntervalEnergy& interval, const DateTimeTextFunction& timeText) {
    TextRow row;
    row.reserve(EnergyColumnCount + 1);
    row.push_back(timeText(interval.firstTime) + " - " + timeText(interval.lastTime));
    for (float v : interval.values)
        row.push_back(FormatValue(v));
    return row;
}

std::vector<TextRow> BalanceTableText(const EnergyTotals* totals) {
    std::vector<TextRow> rows{
        {"", "     L1", "     L2", "     L3", "     " + GetText(2094)},
        {GetText(2088) + " [Wh]"},
        {GetText(2087) + " [Wh]"},
        {GetText(2090) + " [VArh]"},
        {GetText(2089) + " [VArh]"},
        {GetText(2091) + " [Wh]"},
        {GetText(2092) + " [VArh]"},
    };
    const BalanceValues values = totals ? ComputeBalance(*totals) : BalanceValues{};
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 4; ++c)
            rows[r + 1].push_back(totals ? "   " + FormatValue(values[r][c]) : std::string());
    return rows;
}

std::string EnergyTableExportBytes(const std::vector<TextRow>& rows, const std::string& fileName) {
    const char separator = IsCsvFileName(fileName) ? ';' : ' ';
    std::string out;
    for (const TextRow& row : rows) {
        for (const std::string& cell : row) {
            std::string bytes = Utf8ToCp1250(cell);
            if (bytes.size() > ExportCellLimit)
                bytes.resize(ExportCellLimit);
            out += bytes;
            out += separator;
        }
        out += '\r';
    }
    return out;
}

ExportWriteResult WriteEnergyTableExport(const std::string& path, const std::vector<TextRow>& rows,
                                         std::string* error) {
    AtomicFileWriter writer;
    ExportWriteResult result = ExportWriteResult::Ok;
    if (!writer.Open(path))
        result = ExportWriteResult::CannotCreate;
    else if (!writer.Write(EnergyTableExportBytes(rows, path)) || !writer.Commit())
        result = ExportWriteResult::WriteFailed;
    if (result != ExportWriteResult::Ok && error)
        *error = writer.Error();
    return result;
}

std::string EnergySelectionText(const std::vector<TextRow>& grid, int top, int bottom, int left, int right,
                                const std::function<void(int percent)>& progress) {
    auto line = [&](int row) {
        std::string text = CellOf(grid, row, 0);
        for (int c = left; c <= right; ++c)
            text += '\t' + CellOf(grid, row, c);
        return text + "\r\n";
    };
    std::string out = line(0);
    for (int r = top; r <= bottom; ++r) {
        out += line(r);
        if (progress && r % 10 == 0)
            progress(bottom > top ? (r - top) * 100 / (bottom - top) : 100);
    }
    return out;
}

PhasorLayout ComputePhasorLayout(int width, int height) {
    PhasorLayout g;
    g.W = width - 1;
    g.H = height - 1;
    const int m = g.margin;
    g.diameter = (g.W - 6 * m) / 3;
    g.radius = g.diameter / 2;
    g.centreY = g.H / 2;
    for (int i = 0; i < 3; ++i) {
        g.left[static_cast<size_t>(i)] = m + i * (2 * m + g.diameter);
        g.centreX[static_cast<size_t>(i)] = g.left[static_cast<size_t>(i)] + g.diameter / 2;
    }
    g.drawable = g.diameter > 0 && g.H > 2 * m;
    return g;
}

RingBox PhasorRingBox(int centreX, int centreY, int radius, double factor) {
    const double fr = factor * radius;
    return {static_cast<int>(centreX - fr), static_cast<int>(centreY - fr), static_cast<int>(centreX + fr),
            static_cast<int>(centreY + fr)};
}

std::optional<PhasorEnd> PhasorLine(float meanCurrent, float currentScale, float angleDegrees, int radius) {
    if (!(currentScale > 0.0f) || !std::isfinite(currentScale))
        return std::nullopt;
    const float length = meanCurrent / currentScale * 0.01f * 0.8f * static_cast<float>(radius);
    // Beyond a million pixels a line has left any picture; no integer
    // coordinate is made of it.
    if (!std::isfinite(length) || std::fabs(length) > 1e6f || !std::isfinite(angleDegrees))
        return std::nullopt;
    const double phi = static_cast<double>(angleDegrees) * M_PI / 180.0;
    return PhasorEnd{static_cast<int>(std::cos(phi) * length), -static_cast<int>(std::sin(phi) * length)};
}

std::optional<RecordRange> PhasorRecords(const LoadedDataFile& data, double spanStart, double spanEnd) {
    const int32_t count = data.RecordCount;
    if (count <= 0 || !data.RecordTimes || !(spanStart < spanEnd))
        return std::nullopt;
    const double* times = data.RecordTimes.get();
    RecordRange range;
    range.first = FirstEnergyRecord(data, spanStart);
    range.last = 0;
    for (int32_t i = count - 1; i >= 0; --i)
        if (times[i] < spanEnd) {
            range.last = i;
            break;
        }
    if (range.last < range.first)
        range.last = range.first;
    return range;
}

float PhaseCurrentScale(const LoadedDataFile& data, int phase) {
    return phase == 0 ? data.CurrentScaleI1 : phase == 1 ? data.CurrentScaleI2 : data.CurrentScaleI3;
}

} // namespace vrx
