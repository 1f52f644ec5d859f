/*
 * Judges the voltage quality of a loaded data file over a time range and turns the judgement into
 * table cells. EvaluateVoltageQuality pulls the range back onto the records, collects each phase's
 * mean voltage (10-minute means when the recording period is shorter, otherwise the records
 * themselves), converts the values to percent of nominal, keys and sorts them, and lets
 * DecideExtremes cut the slice behind the 95 % figures. The 100 % figures use every value, and the
 * all-phase figures exist only when each phase qualifies. QualityTableTexts and QualityTableHeads
 * fill separate cells of one table body, rows 0 to 10 and columns 0 to 3.
 */
#include "quality/VoltageQuality.h"

#include "shell/Format.h"
#include "shell/Language.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vrx {

namespace {

// One minute as a fraction of a day, the unit of the record times.
constexpr double kMinuteDays = 1.0 / 1440.0;
constexpr float kNominalPercent = 100.0f;
// Shares of the sorted values (position = trunc(n x share)).
constexpr double kFarthestFirst = 0.05, kFarthestCount = 0.95;
// With n = 200 sorted values, the top-and-bottom rule keeps positions 5 to 194 and the farthest
// rule keeps positions 10 to 199.
constexpr double kTopAndBottomFirst = 0.025, kTopAndBottomEnd = 0.975;
constexpr int kMeanVoltage[3] = {U1pru, U2pru, U3pru};

void Report(const QualityProgress& progress, int percent) {
    if (progress)
        progress(percent);
}

// The first record of the range: walking from record 0, the walk stops at
// the first record later than `limit` by at least the tolerance; the record
// before it is the answer (record 0 when it stops there, the last record
// when nothing stops it).
int BoundaryRecord(const double* times, int count, double limit) {
    int i = 0;
    // With times 0, 1, 2 and limit 1.5, the walk stops at record 2, so record 1 is returned; a
    // time within the tolerance of the limit does not stop it.
    while (i < count && times[i] - kQualityTimeTolerance < limit)
        ++i;
    if (i == count)
        return count - 1;
    return i == 0 ? 0 : i - 1;
}

bool Earlier(double a, double b) {
    return a < b - kQualityTimeTolerance;
}

// 10-minute means of a recording whose period is below 10 minutes. The
// window and expected times are counted from the range's start (k windows
// and j periods on) rather than summed up step by step, so a complete
// recording fills whole windows.
void TenMinuteMeans(const LoadedDataFile& file, const std::array<const float*, 3>& phases, int periodMinutes,
                    double from, double to, int startRecord, VoltageQualityResult& result) {
    const double* times = file.RecordTimes.get();
    const int count = file.RecordCount;
    const double period = periodMinutes * kMinuteDays;
    // One record cursor runs through all windows and never moves back, so each record belongs to
    // at most one window.
    int c = startRecord;
    for (int64_t window = 0;; ++window) {
        const double t = from + static_cast<double>(window) * kQualityWindowDays;
        if (!Earlier(t, to))
            break;
        const double end = t + kQualityWindowDays;
        float sums[3] = {0, 0, 0};
        int n = 0;
        for (int64_t step = 0;; ++step) {
            const double s = t + static_cast<double>(step) * period;
            // A window ends at its end time, or when the records run out.
            if (!Earlier(s, end) || c >= count)
                break;
            if (times[c] > s + kQualityTimeTolerance) {
                // No record at the expected time s.
                if (!Earlier(s, to))
                    break;
                // A record that comes within one period is only late, not missing.
                if (times[c] >= s + period - kQualityTimeTolerance)
                    result.gap = true;
            } else {
                // A record at or before the expected time, whether within the tolerance or
                // earlier, is summed and consumed.
                for (size_t k = 0; k < 3; ++k)
                    if (phases[k])
                        sums[k] += phases[k][c];
                ++c;
                ++n;
                // The expected time after this record has reached the range's end, so the window
                // closes.
                if (!Earlier(s + period, to))
                    break;
            }
        }
        // A window without records adds no value, so a phase can hold fewer values than there are
        // windows.
        if (n == 0)
            continue;
        for (size_t k = 0; k < 3; ++k)
            if (phases[k])
                result.phases[k].values.push_back({sums[k] / static_cast<float>(n), 0.0f});
    }
}

// The picture and table bounds are positions in the sorted values; extremes become deviations from
// 100 %, so a highest value of 104.5 gives max 4.5. A limit is passed when no extreme lies beyond
// it, so a value equal to the limit passes.
void DecideExtremes(PhaseQuality& p, ExclusionRule rule, const VoltageQualityResult& r) {
    const int n = static_cast<int>(p.values.size());
    if (rule == ExclusionRule::FarthestFromNominal) {
        p.pictureFirst = static_cast<int>(n * kFarthestFirst);
        p.pictureEnd = n;
        p.tableFirst = p.pictureFirst;
        // With n = 10, the farthest rule gives first 0 and count 9; with n = 0, every bound is 0.
        p.tableCount = static_cast<int>(n * kFarthestCount);
    } else {
        p.pictureFirst = static_cast<int>(n * kTopAndBottomFirst);
        p.pictureEnd = static_cast<int>(n * kTopAndBottomEnd);
        p.tableFirst = p.pictureFirst;
        p.tableCount = p.pictureEnd - p.pictureFirst;
    }
    const SortPair* slice = p.values.data() + p.tableFirst;
    p.max95 = MaxOfPairs(slice, p.tableCount) - kNominalPercent;
    p.min95 = MinOfPairs(slice, p.tableCount) - kNominalPercent;
    p.max100 = MaxOfPairs(p.values.data(), n) - kNominalPercent;
    p.min100 = MinOfPairs(p.values.data(), n) - kNominalPercent;
    p.pass95 = !(p.max95 > static_cast<float>(r.upper95) || p.min95 < static_cast<float>(r.lower95));
    p.pass100 = !(p.max100 > static_cast<float>(r.upper100) || p.min100 < static_cast<float>(r.lower100));
}

} // namespace

SpanParts SplitSpan(double days) {
    SpanParts parts;
    // Zero, negative and NaN spans leave all parts zero.
    if (!(days > 0))
        return parts;
    // Rounded to whole milliseconds first: 1.25 days is 108000000 ms, which splits into 1 day, 6
    // hours and 0 minutes.
    const auto ms = static_cast<int64_t>(std::llround(days * 86400000.0));
    parts.days = static_cast<int32_t>(ms / 86400000);
    parts.hours = static_cast<int32_t>(ms % 86400000 / 3600000);
    parts.minutes = static_cast<int32_t>(ms % 3600000 / 60000);
    return parts;
}

VoltageQualityResult EvaluateVoltageQuality(const LoadedDataFile& file, QualityRange range,
                                            const QualityLimits& limits, const QualityProgress& progress) {
    VoltageQualityResult r;
    const int count = file.RecordCount;
    const double* times = file.RecordTimes.get();
    r.range = range;
    // AveragingPeriod is in seconds and is cut to whole minutes, so a 30-second period gives 0 and
    // the status PeriodTooShort below.
    r.periodMinutes = file.AveragingPeriod / 60;
    r.periodPass = r.periodMinutes <= kQualityWindowMinutes;
    // Written as a negated comparison, so a NaN scale also counts as medium voltage; medium
    // voltage sets only the 95 % limits and leaves has100Limits false.
    r.mediumVoltage = !(file.VoltageScale * 100.0f < kMediumVoltageThreshold);
    if (r.mediumVoltage) {
        r.upper95 = limits.mediumUpper95;
        r.lower95 = limits.mediumLower95;
    } else {
        r.upper95 = limits.lowUpper95;
        r.lower95 = limits.lowLower95;
        r.upper100 = limits.lowUpper100;
        r.lower100 = limits.lowLower100;
        r.has100Limits = true;
    }
    std::array<const float*, 3> phases{};
    for (size_t k = 0; k < 3; ++k) {
        // A phase is absent when there are no records or Quantity gives no data for it.
        phases[k] = count > 0 ? file.Quantity(kMeanVoltage[k]) : nullptr;
        r.phases[k].present = phases[k] != nullptr;
    }
    // Without records or times, the range is returned uncorrected and no phase has values.
    if (count <= 0 || !times)
        return r;

    // The range, pulled back to the file's records.
    double& from = r.range.from;
    double& to = r.range.to;
    const double first = times[0], last = times[count - 1];
    // A reversed range moves from to the first record; if from is still after to, to moves to the
    // last record.
    if (from > to) {
        from = first;
        r.fromCorrected = true;
        if (from > to) {
            to = last;
            r.toCorrected = true;
        }
    }
    // from is clamped only when it lies before the first record by more than the tolerance; to is
    // clamped whenever it lies after the last record.
    if (from + kQualityTimeTolerance < first) {
        from = first;
        r.fromCorrected = true;
    }
    if (to > last) {
        to = last;
        r.toCorrected = true;
    }
    r.lengthPass = !(to - from < kQualityMinimumRangeDays);
    Report(progress, 20);

    r.status = r.periodMinutes < 1 ? QualityStatus::PeriodTooShort : QualityStatus::Evaluated;
    // The scale divides every value below, so it must be finite and positive; without such a scale
    // no values are collected.
    const bool scaled = std::isfinite(file.VoltageScale) && file.VoltageScale > 0;
    r.noVoltageRange = !scaled;
    if (r.status == QualityStatus::Evaluated && scaled) {
        // i1 is used only for periods of the window length or more; the shorter periods walk from
        // i0 to the range's end.
        const int i0 = BoundaryRecord(times, count, from);
        const int i1 = BoundaryRecord(times, count, to);
        if (r.periodMinutes < kQualityWindowMinutes) {
            TenMinuteMeans(file, phases, r.periodMinutes, from, to, i0, r);
        } else {
            for (size_t k = 0; k < 3; ++k)
                if (phases[k])
                    for (int i = i0; i <= i1; ++i)
                        r.phases[k].values.push_back({phases[k][i], 0.0f});
        }
        // Percent of nominal.
        for (PhaseQuality& p : r.phases)
            for (SortPair& v : p.values)
                v.value /= file.VoltageScale;
    }
    Report(progress, 25);

    for (PhaseQuality& p : r.phases) {
        const int n = static_cast<int>(p.values.size());
        // Each value's key is its distance from 100 %: 97.5 and 102.5 both get 2.5.
        if (limits.rule == ExclusionRule::FarthestFromNominal) {
            for (SortPair& v : p.values)
                v.key = std::fabs(v.value - kNominalPercent);
        } else {
            // The distance from the difference of the extremes, as the
            // evaluation has always judged it.
            const float spread = MaxOfPairs(p.values.data(), n) - MinOfPairs(p.values.data(), n);
            for (SortPair& v : p.values)
                v.key = std::fabs(v.value - spread);
        }
    }
    Report(progress, 30);

    const int sortProgress[3] = {50, 70, 90};
    for (size_t k = 0; k < 3; ++k) {
        PhaseQuality& p = r.phases[k];
        if (!p.values.empty())
            QuickSortPairs(p.values.data(), 0, static_cast<int>(p.values.size()) - 1);
        // Called for empty phases too; the table skips phases without values.
        DecideExtremes(p, limits.rule, r);
        Report(progress, sortProgress[k]);
    }

    // The 100 % extremes exist as soon as every phase has a value; the 95 %
    // ones only when every phase's retained slice holds one (a single value
    // per phase retains none).
    r.allPhases =
        std::all_of(r.phases.begin(), r.phases.end(), [](const PhaseQuality& p) { return p.HasValues(); });
    r.allPhases95 = r.allPhases && std::all_of(r.phases.begin(), r.phases.end(),
                                               [](const PhaseQuality& p) { return p.tableCount > 0; });
    if (r.allPhases95) {
        const float max95[3] = {r.phases[0].max95, r.phases[1].max95, r.phases[2].max95};
        const float min95[3] = {r.phases[0].min95, r.phases[1].min95, r.phases[2].min95};
        r.allMax95 = MaxOf(max95, 3);
        r.allMin95 = MinOf(min95, 3);
        r.allPass95 =
            !(r.allMax95 > static_cast<float>(r.upper95) || r.allMin95 < static_cast<float>(r.lower95));
    }
    if (r.allPhases) {
        const float max100[3] = {r.phases[0].max100, r.phases[1].max100, r.phases[2].max100};
        const float min100[3] = {r.phases[0].min100, r.phases[1].min100, r.phases[2].min100};
        r.allMax100 = MaxOf(max100, 3);
        r.allMin100 = MinOf(min100, 3);
        r.allPass100 =
            !(r.allMax100 > static_cast<float>(r.upper100) || r.allMin100 < static_cast<float>(r.lower100));
    }
    return r;
}

namespace {

std::string Verdict(bool pass) {
    return GetText(pass ? kTextPassed : kTextFailed);
}

// The lower limit carries its own sign: 10 and -10 give " +10%   -10%".
std::string LimitsText(int32_t upper, int32_t lower) {
    return " +" + IntToAnsiString(upper) + "%   " + IntToAnsiString(lower) + "%";
}

std::string ExtremesText(float maximum, float minimum) {
    return " " + FormatValue(maximum) + "   " + FormatValue(minimum);
}

} // namespace

// Fills every column but the first, which QualityTableHeads fills: row 1 holds the period, row 2
// the range length, rows 3 to 5 each phase at 95 % and row 6 all phases, and rows 7 to 10 the same
// at 100 %. Cells with nothing to show stay empty.
QualityTableBody QualityTableTexts(const VoltageQualityResult& r) {
    QualityTableBody t{};
    t[1][1] = " 10 min";
    t[1][2] = " " + IntToAnsiString(r.periodMinutes) + " min";
    t[1][3] = Verdict(r.periodPass);

    const double span = r.range.to - r.range.from;
    const SpanParts parts = SplitSpan(span);
    t[2][1] = " " + GetText(kTextRequiredLength);
    t[2][2] = FormatDuration(parts.days, parts.hours, parts.minutes);
    t[2][3] = Verdict(r.lengthPass);
    if (r.gap)
        t[2][3] += " (" + GetText(kTextRecordsMissing) + ")";

    const std::string limits95 = LimitsText(r.upper95, r.lower95);
    // Without 100 % limits, the required cell shows a dash and the verdicts of rows 7 to 10 stay
    // empty.
    const std::string limits100 = r.has100Limits ? LimitsText(r.upper100, r.lower100) : " - ";
    for (int row = 3; row <= 6; ++row)
        t[static_cast<size_t>(row)][1] = limits95;
    for (int row = 7; row <= 10; ++row)
        t[static_cast<size_t>(row)][1] = limits100;

    for (size_t k = 0; k < 3; ++k) {
        const PhaseQuality& p = r.phases[k];
        if (!p.HasValues())
            continue;
        // The 95 % cells stay empty when the phase's retained slice holds no value.
        if (p.tableCount > 0) {
            t[3 + k][2] = ExtremesText(p.max95, p.min95);
            t[3 + k][3] = Verdict(p.pass95);
        }
        t[7 + k][2] = ExtremesText(p.max100, p.min100);
        t[7 + k][3] = r.has100Limits ? Verdict(p.pass100) : "";
    }
    if (r.allPhases95) {
        t[6][2] = ExtremesText(r.allMax95, r.allMin95);
        t[6][3] = Verdict(r.allPass95);
    }
    if (r.allPhases) {
        t[10][2] = ExtremesText(r.allMax100, r.allMin100);
        t[10][3] = r.has100Limits ? Verdict(r.allPass100) : "";
    }
    return t;
}

QualityTableBody QualityTableHeads() {
    QualityTableBody t{};
    // Language text numbers of the four column heads of row 0.
    const int heads[4] = {2325, 2326, 2312, 2313};
    for (size_t c = 0; c < 4; ++c)
        t[0][c] = " " + GetText(heads[c]);
    t[1][0] = " " + GetText(2308);
    t[2][0] = " " + GetText(2309);
    // Each row label is a language text followed by the phase name; rows 6 and 10 end with another
    // text instead.
    const char* phaseNames[3] = {" L1", " L2", " L3"};
    for (size_t k = 0; k < 3; ++k) {
        t[3 + k][0] = " " + GetText(2404) + phaseNames[k];
        t[7 + k][0] = " " + GetText(2405) + phaseNames[k];
    }
    t[6][0] = " " + GetText(2404) + " " + GetText(2324);
    t[10][0] = " " + GetText(2405) + " " + GetText(2324);
    return t;
}

} // namespace vrx
