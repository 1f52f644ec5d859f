#pragma once
// The voltage-quality evaluation of a loaded data file: 10-minute means of the
// three phase voltages over a date-time range, in percent of the nominal
// voltage, a share of them left out by the exclusion rule, and the extremes
// of the retained 95 % and of all values checked against the limits. A pure
// function of the model, the range and the limits; the quality window turns
// its result into the table and the picture.
#include "datafile/LoadedDataFile.h"
#include "quality/QualityParameters.h"
#include "shell/Arithmetic.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

inline constexpr double kQualityTimeTolerance = 1e-8;       // days
inline constexpr double kQualityWindowDays = 10.0 / 1440.0; // one 10-minute window
inline constexpr double kQualityMinimumRangeDays = 7.0;     // shortest range that passes
inline constexpr float kMediumVoltageThreshold = 1000.0f;   // volts of range
inline constexpr int kQualityWindowMinutes = 10;

// Text ids of the verdicts and notes.
inline constexpr int kTextPassed = 2314;
inline constexpr int kTextFailed = 2315;
inline constexpr int kTextRequiredLength = 2327;
inline constexpr int kTextRecordsMissing = 2418;
inline constexpr int kTextPeriodTooShort = 2419;
inline constexpr int kTextNoVoltageRange = 2420;

// A date-time range in days since 1899-12-30.
struct QualityRange {
    double from = 0, to = 0;
};

enum class QualityStatus {
    Evaluated,
    NoRecords,      // the model holds no record
    PeriodTooShort, // an averaging period below one minute cannot be walked
};

struct PhaseQuality {
    bool present = false; // the phase's mean voltage was recorded
    // Values in percent of nominal with their exclusion keys, sorted by key,
    // largest first.
    std::vector<SortPair> values;
    // Retained values as the picture marks them: positions [pictureFirst, pictureEnd).
    int pictureFirst = 0, pictureEnd = 0;
    // The 95 % slice of the table: tableCount pairs from tableFirst.
    int tableFirst = 0, tableCount = 0;
    // Extremes in percent deviation from nominal.
    float max95 = 0, min95 = 0, max100 = 0, min100 = 0;
    bool pass95 = false, pass100 = false;

    // A phase with no value in the range shows neither values nor verdicts.
    bool HasValues() const { return present && !values.empty(); }
};

struct VoltageQualityResult {
    QualityStatus status = QualityStatus::NoRecords;
    QualityRange range;         // after the corrections to the file's records
    bool fromCorrected = false; // the start pickers must show range.from
    bool toCorrected = false;   // the end pickers must show range.to
    int periodMinutes = 0;      // whole minutes of the averaging period
    bool mediumVoltage = false;
    bool gap = false; // records were missing inside the range
    // The header gives no voltage range: no value can be put in percent.
    bool noVoltageRange = false;
    std::array<PhaseQuality, 3> phases;

    // The limits of the file's voltage level; medium voltage has no 100 % limits.
    int32_t upper95 = 0, lower95 = 0, upper100 = 0, lower100 = 0;
    bool has100Limits = false;

    // All three phases: the 100 % extremes when all three have values, the
    // 95 % ones when all three also retain a value in their table slice.
    bool allPhases = false, allPhases95 = false;
    float allMax95 = 0, allMin95 = 0, allMax100 = 0, allMin100 = 0;
    bool allPass95 = false, allPass100 = false;

    bool periodPass = false; // at most 10 minutes
    bool lengthPass = false; // at least 7 days
};

// Called with the progress in percent at the run's steps (20, 25, 30, 50,
// 70, 90).
using QualityProgress = std::function<void(int percent)>;

VoltageQualityResult EvaluateVoltageQuality(const LoadedDataFile& file, QualityRange range,
                                            const QualityLimits& limits,
                                            const QualityProgress& progress = {});

// Whole days, hours and minutes of a span of days (rounded to the millisecond).
struct SpanParts {
    int32_t days = 0, hours = 0, minutes = 0;
};
SpanParts SplitSpan(double days);

// Texts of the table body: [row][column] for rows 1..10 and columns 1..3
// (row 0 and column 0 hold the heads and stay empty here).
using QualityTableBody = std::array<std::array<std::string, 4>, 11>;
QualityTableBody QualityTableTexts(const VoltageQualityResult& result);
// The heads: row 0 and column 0.
QualityTableBody QualityTableHeads();

} // namespace vrx
