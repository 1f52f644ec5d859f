// The demonstration monitor (`vrx20-sim --demo`, the first thing the run
// command shows) downloaded by the program and loaded: the statistics the
// monitor kept agree with the records it wrote, and the week it recorded is
// long enough for the voltage-quality evaluation.
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileLoader.h"
#include "datafile/download_fixture.h"
#include "quality/VoltageQuality.h"
#include "sim/DemoMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

namespace vrx::test {
namespace {

class DemoMonitorTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        setUpAt = std::time(nullptr);
        monitor.Edit([](vrxsim::MonitorState& s) { vrxsim::SetUpDemoMonitor(s); });
        DownloadSelection.fill(1);
        ASSERT_EQ(Download(), DownloadOutcome::Complete);
        ASSERT_EQ(ReadDataFileHeader(Out(), header), HeaderStatus::Ok);
        ASSERT_TRUE(OpenDataFile(Out()).Loaded());
        ASSERT_GT(LoadedData().RecordCount, 1);
    }

    // A stored value back in hundredths of a percent of its range.
    static long Hundredths(float value, float scale) { return std::lround(value / scale * 100.0); }

    // A stored moment (day, month, year - 2000, hour, minute; seconds
    // apart) as a date-time value; empty for an impossible date.
    template <class Stamp> static std::optional<double> TimeOf(const Stamp& t) {
        return RecordTime({static_cast<int8_t>(t.day), static_cast<int8_t>(t.month),
                           static_cast<int8_t>(t.year), static_cast<int8_t>(t.hour),
                           static_cast<int8_t>(t.minute)});
    }

    // The record whose time is `days`, or -1.
    static int RecordAt(double days) {
        const LoadedDataFile& file = LoadedData();
        for (int i = 0; i < file.RecordCount; ++i)
            if (std::abs(file.RecordTimes[i] - days) < 1e-6)
                return i;
        return -1;
    }

    DataFileHeader header;
    std::time_t setUpAt = 0;
};

TEST_F(DemoMonitorTest, ExtremesAgreeWithTheRecordsAndFallInsideTheMeasurement) {
    const LoadedDataFile& file = LoadedData();
    const double start = TimeOf(header.start).value_or(0);
    const double end = file.RecordTimes[file.RecordCount - 1];
    EXPECT_DOUBLE_EQ(start, file.RecordTimes[0]);

    for (size_t e = 0; e < header.extremes.size(); ++e) {
        const ExtremeRecord& x = header.extremes[e];
        SCOPED_TRACE("extreme " + std::to_string(e));
        ASSERT_FALSE(x.IsEmpty());
        const auto when = TimeOf(x);
        ASSERT_TRUE(when.has_value());
        const double at = *when + x.second / 86400.0;
        EXPECT_GE(at, start);
        EXPECT_LE(at, end);
    }

    // Per phase: lowest <= every min <= mean <= max <= highest, and the
    // record at each voltage extreme's time holds it.
    const float V = file.VoltageScale;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("U" + std::to_string(k + 1));
        const ExtremeRecord& highest = header.extremes[static_cast<size_t>(ExtremeMaxU1 + k)];
        const ExtremeRecord& lowest = header.extremes[static_cast<size_t>(ExtremeMinU1 + k)];
        const long high = std::lround(highest.percent * 100.0), low = std::lround(lowest.percent * 100.0);
        EXPECT_GT(high, low);
        const float *max = file.Quantity(3 * k), *min = file.Quantity(3 * k + 1),
                    *mean = file.Quantity(3 * k + 2);
        long lowestMin = Hundredths(min[0], V), highestMax = Hundredths(max[0], V);
        int disordered = 0;
        for (int i = 0; i < file.RecordCount; ++i) {
            lowestMin = std::min(lowestMin, Hundredths(min[i], V));
            highestMax = std::max(highestMax, Hundredths(max[i], V));
            if (Hundredths(min[i], V) > Hundredths(mean[i], V) ||
                Hundredths(mean[i], V) > Hundredths(max[i], V))
                ++disordered;
        }
        EXPECT_EQ(lowestMin, low);
        EXPECT_EQ(highestMax, high);
        EXPECT_EQ(disordered, 0);
        const int atHigh = RecordAt(TimeOf(highest).value_or(-1)),
                  atLow = RecordAt(TimeOf(lowest).value_or(-1));
        ASSERT_GE(atHigh, 0);
        ASSERT_GE(atLow, 0);
        EXPECT_EQ(Hundredths(max[atHigh], V), high);
        EXPECT_EQ(Hundredths(min[atLow], V), low);
    }

    // The current maxima lie at or above every recorded maximum (an overload
    // is stored as 130 % of the range).
    const float scales[4] = {file.CurrentScaleI0, file.CurrentScaleI1, file.CurrentScaleI2,
                             file.CurrentScaleI3};
    for (int k = 0; k < 4; ++k) {
        const float* max = file.Quantity(9 + 3 * k);
        long highestMax = 0;
        for (int i = 0; i < file.RecordCount; ++i)
            highestMax = std::max(highestMax, Hundredths(max[i], scales[k]));
        EXPECT_LE(highestMax,
                  std::lround(header.extremes[static_cast<size_t>(ExtremeMaxI0 + k)].percent * 100.0))
            << "I" << k;
    }
}

TEST_F(DemoMonitorTest, HistogramsCountTheMinutesOfTheRecordedMeans) {
    const LoadedDataFile& file = LoadedData();
    const uint32_t minutes = static_cast<uint32_t>(file.AveragingPeriod / 60);
    const float scales[HistogramRowCount] = {file.VoltageScale,   file.VoltageScale,   file.VoltageScale,
                                             file.CurrentScaleI0, file.CurrentScaleI1, file.CurrentScaleI2,
                                             file.CurrentScaleI3};
    for (int row = 0; row < HistogramRowCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // The class of each record's mean: 10 % wide, class 13 above 130 %
        // (where the loader puts an overload).
        std::array<uint32_t, HistogramClassCount> expected{};
        const float* mean = file.Quantity(3 * row + 2);
        for (int i = 0; i < file.RecordCount; ++i) {
            const long h = Hundredths(mean[i], scales[row]);
            expected[static_cast<size_t>(h >= 13000 ? 13 : h / 1000)] += minutes;
        }
        EXPECT_EQ(header.histograms.counts[static_cast<size_t>(row)], expected);
        uint32_t total = 0;
        for (uint32_t c : header.histograms.counts[static_cast<size_t>(row)])
            total += c;
        EXPECT_EQ(total, static_cast<uint32_t>(file.RecordCount) * minutes);
    }
    // Those minutes had passed when the monitor was set up (a record carries
    // the time its interval began): the newest record is of an interval
    // already over, not of one still running.
    std::tm t{};
    localtime_r(&setUpAt, &t);
    const double setUp = RecordTime({static_cast<int8_t>(t.tm_mday), static_cast<int8_t>(t.tm_mon + 1),
                                     static_cast<int8_t>(t.tm_year - 100), static_cast<int8_t>(t.tm_hour),
                                     static_cast<int8_t>(t.tm_min)})
                             .value_or(0) +
                         t.tm_sec / 86400.0;
    EXPECT_LE(file.RecordTimes[0] + file.RecordCount * minutes / 1440.0, setUp + 1e-9);
}

TEST_F(DemoMonitorTest, VoltageQualityJudgesTheWholeWeek) {
    const LoadedDataFile& file = LoadedData();
    const VoltageQualityResult r = EvaluateVoltageQuality(
        file, {file.RecordTimes[0], file.RecordTimes[file.RecordCount - 1]}, QualityLimits{});
    ASSERT_EQ(r.status, QualityStatus::Evaluated);
    EXPECT_TRUE(r.periodPass);
    EXPECT_TRUE(r.lengthPass) << r.range.to - r.range.from << " days";
    EXPECT_FALSE(r.gap);
    // The demonstration's voltages stay within the default limits.
    EXPECT_TRUE(r.allPass95);
    EXPECT_TRUE(r.allPass100);
}

} // namespace
} // namespace vrx::test
