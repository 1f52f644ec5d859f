#pragma once
// The energy evaluation of a loaded data file: active and reactive energy per
// phase, interval by interval over a chosen span, sorted into positive and
// negative energy by the quadrant of each record's phase angle; the balance
// of the span; the texts of the interval table and its export; and the
// geometry of the picture of the current phasors. No widgets here: the
// energy window shows what these return.
#include "datafile/LoadedDataFile.h"
#include "shell/TableText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// An interval length as the window's two spin edits hold it.
struct EnergyInterval {
    int hours = 0;
    int minutes = 0;
    int Minutes() const { return hours * 60 + minutes; }
    bool operator==(const EnergyInterval&) const = default;
};

// The averaging period in whole minutes (0 for a period below one minute).
int PeriodMinutes(int32_t averagingPeriodSeconds);

// The interval offered for an averaging period: the period itself above 15
// minutes, else the largest length of at most 15 minutes that is a whole
// multiple of it. Empty for a period below one minute, which no interval
// can be a multiple of.
std::optional<EnergyInterval> DefaultEnergyInterval(int32_t averagingPeriodSeconds);

// True when the interval is a non-zero whole multiple of the averaging
// period (false for a period below one minute).
bool IntervalFitsPeriod(const EnergyInterval& interval, int32_t averagingPeriodSeconds);

// What the computation does with an interval it cannot use: a zero interval
// (text 2079) and one shorter than the period (text 2080) become the period.
struct IntervalCorrection {
    EnergyInterval interval;
    int messageId = 0; // 0: used as it stands
};
// Only for a period of at least one minute.
IntervalCorrection CorrectEnergyInterval(const EnergyInterval& interval, int32_t averagingPeriodSeconds);

// Columns 1..16 of the interval table, also the index of a row's values.
enum EnergyColumn : int {
    L1PositiveActive,
    L1NegativeActive,
    L1NegativeReactive,
    L1PositiveReactive,
    // L2 and L3 follow in the same order of four (4..7, 8..11).
    TotalPositiveActive = 12,
    TotalNegativeActive,
    TotalNegativeReactive,
    TotalPositiveReactive,
    EnergyColumnCount
};

// One evaluated interval: the times of its first walked and last taken
// record, and its sixteen energies in Wh and VArh.
struct IntervalEnergy {
    double firstTime = 0;
    double lastTime = 0;
    std::array<float, EnergyColumnCount> values{};
};

// Sums of the evaluated intervals, in this order: negative active energy of
// L1, L2, L3; positive active; positive reactive; negative reactive.
struct EnergyTotals {
    std::array<float, 12> values{};
    float NegativeActive(int phase) const { return values[static_cast<size_t>(phase)]; }
    float PositiveActive(int phase) const { return values[static_cast<size_t>(3 + phase)]; }
    float PositiveReactive(int phase) const { return values[static_cast<size_t>(6 + phase)]; }
    float NegativeReactive(int phase) const { return values[static_cast<size_t>(9 + phase)]; }
};

struct EnergyResult {
    std::vector<IntervalEnergy> intervals;
    EnergyTotals totals;
};

// The span and interval of one computation. Times are date-time values.
struct EnergyRequest {
    double spanStart = 0;
    double spanEnd = 0;
    EnergyInterval interval;
};

// Told after each interval of the walk: records walked so far and the
// record count (the window moves its gauge and lets events run).
using EnergyProgress = std::function<void(int32_t walked, int32_t recordCount)>;

// True when the phase's active, reactive and apparent power arrays exist.
bool PhasePowersPresent(const LoadedDataFile& data, int phase);

// The first record the evaluation of a span takes: the record before the
// first one at or after `spanStart` (the first record when that is the first
// one, the last record when none is).
int32_t FirstEnergyRecord(const LoadedDataFile& data, double spanStart);

// Walks the records of the span interval by interval. Intervals are laid
// from the span start; interval n closes at start + n x length - 1 minute
// and takes the records after the previous interval's up to and including
// the first one not earlier than its boundary. Boundaries are counted in
// whole seconds from the start, so an end that lies exactly on a boundary
// is reached. The walk ends with the last interval whose boundary is not
// later than the span's end, or at the last record. A record whose decoding
// flags are all set (255) adds nothing; an interval without a taken record
// gives no row. The interval must be at least one minute (the caller
// corrects it first); an empty file or a start after the end gives no rows.
EnergyResult ComputeEnergy(const LoadedDataFile& data, const EnergyRequest& request,
                           const EnergyProgress& progress = {});

// ---- The balance table.

// Values of rows 1..6 and columns 1..4 of the balance table: negative and
// positive active, positive and negative reactive energy per phase and their
// three-phase sums, then the active and the reactive balance per phase and
// over all six values above. Summed in double precision.
using BalanceValues = std::array<std::array<double, 4>, 6>;
BalanceValues ComputeBalance(const EnergyTotals& totals);

// ---- Texts.

// Text of a date-time as the window shows it (the system's short date and
// long time).
using DateTimeTextFunction = std::function<std::string(double)>;

// The interval table as text: the heading row (texts 2025, 2063..2078) and
// one row per interval: "first - last" time, then the sixteen FormatValue
// texts.
TextRow EnergyTableHeadings();
TextRow EnergyTableRow(const IntervalEnergy& interval, const DateTimeTextFunction& timeText);

// The balance table as text (7 rows of 5 cells); with no totals its value
// cells are empty.
std::vector<TextRow> BalanceTableText(const EnergyTotals* totals);

// The bytes of the interval table's text export: each cell (Windows-1250,
// at most 255 bytes) followed by ";" for a ".CSV" file name (any case) and a
// blank otherwise, each row ended by CR alone.
std::string EnergyTableExportBytes(const std::vector<TextRow>& rows, const std::string& fileName);
// Writes them atomically. On a failure a previous file of the name stays as
// it was and `error` receives the system's reason.
enum class ExportWriteResult { Ok, CannotCreate, WriteFailed };
ExportWriteResult WriteEnergyTableExport(const std::string& path, const std::vector<TextRow>& rows,
                                         std::string* error = nullptr);

// The copy of a selected rectangle of the table (grid rows and columns,
// heading row 0): the heading row's column 0 and selected cells, then each
// selected row's column 0 and selected cells; TAB between cells, CR LF after
// each line. `progress` is told the percentage every 10th row; a one-row
// selection counts as done.
std::string EnergySelectionText(const std::vector<TextRow>& grid, int top, int bottom, int left, int right,
                                const std::function<void(int percent)>& progress = {});

// ---- The phasor picture.

// Geometry of the three diagrams on a picture of width x height pixels.
struct PhasorLayout {
    int W = 0, H = 0; // last pixel column and row
    int margin = 40;  // m
    int diameter = 0; // d
    int radius = 0;   // r, the 125 % ring
    int centreY = 0;
    std::array<int, 3> centreX{};
    std::array<int, 3> left{}; // left edge of each diagram
    bool drawable = false;     // false when the picture is too small for a diagram
};
PhasorLayout ComputePhasorLayout(int width, int height);

// A ring's box for a factor of the radius (1 is the 125 % ring, 0.8 the
// 100 % ring ...): left, top, right, bottom.
struct RingBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
RingBox PhasorRingBox(int centreX, int centreY, int radius, double factor);

// The end of a phasor line relative to the diagram's centre, y downward:
// length = mean current / current scale x 0.01 x 0.8 x r (100 % reaches the
// 100 % ring), direction the phase angle counted anticlockwise from the
// right. Empty when the scale is not a positive number or the length is not
// finite (no line rather than a line to infinity).
struct PhasorEnd {
    int dx = 0, dy = 0;
};
std::optional<PhasorEnd> PhasorLine(float meanCurrent, float currentScale, float angleDegrees, int radius);

// The records whose phasors the picture shows for a span: from the first
// record of the span (FirstEnergyRecord) to the last record earlier than the
// end (the first record when none is). Empty when the start is not earlier
// than the end or the file has no record.
struct RecordRange {
    int32_t first = 0, last = 0;
};
std::optional<RecordRange> PhasorRecords(const LoadedDataFile& data, double spanStart, double spanEnd);

// The current scale of a phase (I1, I2, I3).
float PhaseCurrentScale(const LoadedDataFile& data, int phase);

} // namespace vrx
