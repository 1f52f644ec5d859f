// The energy computation without a window: default intervals, the walk over
// records interval by interval (boundaries, gaps, passed-over records,
// missing phases, span ends), the quadrant choice, the balance, the texts,
// the export bytes, the phasor geometry, and an independent computation of a
// generated file.
#include "datafile/DataFileLoader.h"
#include "evaluation/EnergyEvaluation.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace vrx::test {
namespace {

constexpr double Minute = 1.0 / 1440.0;
const double Day0 = *EncodeDateTime({2009, 3, 5, 14, 0, 0, 0});

// A model of `count` records every `stepMinutes` from Day0 with an
// averaging period of `periodSeconds`; every phase records P = 3600 W and
// Q = 1800 var at 30 degrees, so a one-minute record adds 60 Wh and 30 VArh.
LoadedDataFile MakeModel(int count, int stepMinutes, int periodSeconds) {
    LoadedDataFile m;
    m.RecordCount = count;
    m.AveragingPeriod = periodSeconds;
    m.RecordTimes = std::make_unique<double[]>(static_cast<size_t>(count));
    m.RecordStatus = std::make_unique<uint8_t[]>(static_cast<size_t>(count));
    m.RecordStatusRaw = std::make_unique<uint8_t[]>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m.RecordTimes[i] = Day0 + i * stepMinutes * Minute;
    for (size_t p = 0; p < 3; ++p) {
        m.PhaseAngleArrays[p] = std::make_unique<float[]>(static_cast<size_t>(count));
        m.ActivePowerArrays[p] = std::make_unique<float[]>(static_cast<size_t>(count));
        m.ReactivePowerArrays[p] = std::make_unique<float[]>(static_cast<size_t>(count));
        m.ApparentPowerArrays[p] = std::make_unique<float[]>(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            m.PhaseAngleArrays[p][i] = 30;
            m.ActivePowerArrays[p][i] = 3600;
            m.ReactivePowerArrays[p][i] = 1800;
            m.ApparentPowerArrays[p][i] = 4000;
        }
    }
    m.DataFilePath = "model.vrx";
    return m;
}

EnergyResult Compute(const LoadedDataFile& m, double start, double end, EnergyInterval interval) {
    return ComputeEnergy(m, {start, end, interval});
}

// Minutes from Day0 of a time.
int MinutesOf(double t) {
    return static_cast<int>(std::lround((t - Day0) / Minute));
}

TEST(EnergyInterval, DefaultForEachAveragingPeriod) {
    struct Case {
        int periodMinutes;
        EnergyInterval expected;
    };
    const Case cases[] = {{1, {0, 15}},  {2, {0, 14}},  {3, {0, 15}},  {4, {0, 12}},  {5, {0, 15}},
                          {6, {0, 12}},  {7, {0, 14}},  {8, {0, 8}},   {9, {0, 9}},   {10, {0, 10}},
                          {11, {0, 11}}, {12, {0, 12}}, {13, {0, 13}}, {14, {0, 14}}, {15, {0, 15}},
                          {16, {0, 16}}, {30, {0, 30}}, {60, {1, 0}},  {90, {1, 30}}};
    for (const Case& c : cases) {
        const auto interval = DefaultEnergyInterval(c.periodMinutes * 60);
        ASSERT_TRUE(interval) << c.periodMinutes;
        EXPECT_EQ(*interval, c.expected) << c.periodMinutes;
        EXPECT_TRUE(IntervalFitsPeriod(*interval, c.periodMinutes * 60)) << c.periodMinutes;
    }
    // Seconds beyond whole minutes do not count; below one minute there is
    // no interval at all (nothing divides by a zero period).
    EXPECT_EQ(*DefaultEnergyInterval(119), (EnergyInterval{0, 15}));
    EXPECT_FALSE(DefaultEnergyInterval(59));
    EXPECT_FALSE(IntervalFitsPeriod({0, 15}, 30));
}

TEST(EnergyInterval, ChecksAndCorrections) {
    EXPECT_FALSE(IntervalFitsPeriod({0, 0}, 600));
    EXPECT_FALSE(IntervalFitsPeriod({0, 5}, 600));
    EXPECT_FALSE(IntervalFitsPeriod({0, 25}, 600));
    EXPECT_TRUE(IntervalFitsPeriod({24, 0}, 600));

    struct Case {
        EnergyInterval in;
        int period;
        EnergyInterval out;
        int message;
    };
    const Case cases[] = {{{0, 0}, 900, {0, 15}, 2079}, {{0, 10}, 900, {0, 15}, 2080},
                          {{0, 0}, 3600, {1, 0}, 2079}, {{0, 30}, 3600, {1, 0}, 2080},
                          {{0, 25}, 600, {0, 25}, 0},   {{24, 0}, 900, {24, 0}, 0}};
    for (const Case& c : cases) {
        const IntervalCorrection fix = CorrectEnergyInterval(c.in, c.period);
        EXPECT_EQ(fix.interval, c.out);
        EXPECT_EQ(fix.messageId, c.message);
    }
}

TEST(EnergyWalk, AnEndExactlyOnABoundaryIsReached) {
    // 60 one-minute records in 10-minute intervals: six rows of ten.
    const LoadedDataFile m = MakeModel(60, 1, 60);
    const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[59], {0, 10});
    ASSERT_EQ(r.intervals.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(MinutesOf(r.intervals[k].firstTime), static_cast<int>(10 * k));
        EXPECT_EQ(MinutesOf(r.intervals[k].lastTime), static_cast<int>(10 * k + 9));
        EXPECT_FLOAT_EQ(r.intervals[k].values[L1PositiveActive], 600);
        EXPECT_FLOAT_EQ(r.intervals[k].values[L1PositiveReactive], 300);
        EXPECT_FLOAT_EQ(r.intervals[k].values[TotalPositiveActive], 1800);
    }
    // The same holds for every interval that divides the hour into steps of
    // 7, 14 and 30 minutes, whose boundaries a sum of doubles misses.
    for (int minutes : {7, 14, 30}) {
        const LoadedDataFile h = MakeModel(minutes * 6, 1, 60);
        const EnergyResult rr = Compute(h, h.RecordTimes[0], h.RecordTimes[minutes * 6 - 1], {0, minutes});
        EXPECT_EQ(rr.intervals.size(), 6u) << minutes;
    }
}

TEST(EnergyWalk, RecordsAndIntervalsOfTheSpan) {
    // One-minute records, 15-minute interval: each row 15 records.
    {
        const LoadedDataFile m = MakeModel(45, 1, 60);
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[44], {0, 15});
        ASSERT_EQ(r.intervals.size(), 3u);
        EXPECT_EQ(MinutesOf(r.intervals[0].lastTime), 14);
        EXPECT_EQ(MinutesOf(r.intervals[2].firstTime), 30);
        EXPECT_FLOAT_EQ(r.intervals[1].values[8], 900); // L3 positive active energy
    }
    // Quarter-hour records: the first row takes the record at the start and
    // the next one, every later row one record.
    {
        const LoadedDataFile m = MakeModel(8, 15, 900);
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[7], {0, 15});
        ASSERT_EQ(r.intervals.size(), 7u);
        EXPECT_EQ(MinutesOf(r.intervals[0].firstTime), 0);
        EXPECT_EQ(MinutesOf(r.intervals[0].lastTime), 15);
        EXPECT_EQ(MinutesOf(r.intervals[1].firstTime), 30);
        EXPECT_FLOAT_EQ(r.intervals[0].values[L1PositiveActive], 2 * 900);
    }
    // A start 30 s after a record begins with that record.
    {
        const LoadedDataFile m = MakeModel(30, 1, 60);
        const EnergyResult r = Compute(m, m.RecordTimes[5] + 30.0 / 86400, m.RecordTimes[29], {0, 10});
        ASSERT_FALSE(r.intervals.empty());
        EXPECT_EQ(MinutesOf(r.intervals[0].firstTime), 5);
    }
    // An end between boundaries: the records after the last boundary stay out.
    {
        const LoadedDataFile m = MakeModel(60, 1, 60);
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[25], {0, 10});
        ASSERT_EQ(r.intervals.size(), 2u);
        EXPECT_EQ(MinutesOf(r.intervals[1].lastTime), 19);
    }
    // An interval that is no multiple of the period is walked all the same.
    {
        const LoadedDataFile m = MakeModel(10, 10, 600);
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[9], {0, 25});
        ASSERT_EQ(r.intervals.size(), 3u);
        EXPECT_EQ(MinutesOf(r.intervals[0].lastTime), 30); // boundary 24 min
        EXPECT_EQ(MinutesOf(r.intervals[1].lastTime), 50); // boundary 49 min
    }
    // A day-long interval.
    {
        const LoadedDataFile m = MakeModel(2 * 96, 15, 900);
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[191], {24, 0});
        ASSERT_EQ(r.intervals.size(), 1u);
        EXPECT_EQ(MinutesOf(r.intervals[0].lastTime), 1440);
    }
}

TEST(EnergyWalk, AGapFallsIntoOneRow) {
    // One-minute records; a three-hour gap begins six minutes into the
    // second interval.
    LoadedDataFile m = MakeModel(60, 1, 60);
    for (int i = 21; i < 60; ++i)
        m.RecordTimes[i] += 180 * Minute;
    const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[59], {0, 15});
    ASSERT_GE(r.intervals.size(), 3u);
    EXPECT_EQ(MinutesOf(r.intervals[1].firstTime), 15);
    EXPECT_EQ(MinutesOf(r.intervals[1].lastTime), 201); // the first record after the gap
    EXPECT_FLOAT_EQ(r.intervals[1].values[L1PositiveActive], 7 * 60);
    // No row for the intervals inside the gap: the next row follows at once.
    EXPECT_EQ(MinutesOf(r.intervals[2].firstTime), 202);
}

TEST(EnergyWalk, PassedOverRecordsAndMissingPhases) {
    LoadedDataFile m = MakeModel(30, 1, 60);
    for (int i = 10; i < 20; ++i)
        m.RecordStatus[i] = 0xFF;   // every flag set: passed over
    m.RecordStatus[3] = 1;          // a missing value alone still counts
    m.ActivePowerArrays[1].reset(); // no L2 powers
    const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[29], {0, 10});
    ASSERT_EQ(r.intervals.size(), 2u); // the middle interval has no record
    EXPECT_EQ(MinutesOf(r.intervals[1].firstTime), 20);
    for (const IntervalEnergy& iv : r.intervals) {
        for (int c = 4; c < 8; ++c)
            EXPECT_EQ(iv.values[static_cast<size_t>(c)], 0.0f);
        EXPECT_FLOAT_EQ(iv.values[TotalPositiveActive], 1200);
    }
    EXPECT_FLOAT_EQ(r.totals.PositiveActive(0), 1200);
    EXPECT_FLOAT_EQ(r.totals.PositiveActive(1), 0);
}

TEST(EnergyWalk, NothingToWalk) {
    const LoadedDataFile m = MakeModel(30, 1, 60);
    EXPECT_TRUE(Compute(m, m.RecordTimes[20], m.RecordTimes[10], {0, 10}).intervals.empty());
    EXPECT_TRUE(Compute(m, m.RecordTimes[0], m.RecordTimes[29], {0, 0}).intervals.empty());
    EXPECT_TRUE(Compute(LoadedDataFile{}, Day0, Day0 + 1, {0, 15}).intervals.empty());
    // A span beyond the last record stops at the last record.
    const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[29] + 100, {0, 10});
    EXPECT_EQ(r.intervals.size(), 3u);
    // A one-record file gives one row over the whole-file span.
    const LoadedDataFile one = MakeModel(1, 1, 60);
    EXPECT_EQ(Compute(one, one.RecordTimes[0], one.RecordTimes[0], {0, 1}).intervals.size(), 1u);
}

TEST(EnergyWalk, QuadrantAtTheAngleBoundaries) {
    struct Case {
        float angle;
        bool positiveActive, positiveReactive;
    };
    const Case cases[] = {{0, true, true},        {89.99f, true, true},  {90, false, true},
                          {179.99f, false, true}, {180, false, false},   {269.99f, false, false},
                          {270, true, false},     {359.99f, true, false}};
    for (const Case& c : cases) {
        LoadedDataFile m = MakeModel(1, 1, 60);
        m.PhaseAngleArrays[0][0] = c.angle;
        m.ActivePowerArrays[0][0] = c.positiveActive ? 3600 : -3600;
        m.ReactivePowerArrays[0][0] = c.positiveReactive ? 3600 : -3600;
        const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[0], {0, 1});
        ASSERT_EQ(r.intervals.size(), 1u);
        const auto& v = r.intervals[0].values;
        EXPECT_FLOAT_EQ(v[c.positiveActive ? L1PositiveActive : L1NegativeActive],
                        c.positiveActive ? 60 : -60)
            << c.angle;
        EXPECT_EQ(v[c.positiveActive ? L1NegativeActive : L1PositiveActive], 0.0f) << c.angle;
        EXPECT_FLOAT_EQ(v[c.positiveReactive ? L1PositiveReactive : L1NegativeReactive],
                        c.positiveReactive ? 60 : -60)
            << c.angle;
        EXPECT_EQ(v[c.positiveReactive ? L1NegativeReactive : L1PositiveReactive], 0.0f) << c.angle;
    }
}

TEST(EnergyBalance, SumsByPhaseAndOverall) {
    EnergyTotals t;
    // negative active, positive active, positive reactive, negative reactive
    t.values = {-3, -1, 0, 10, 2, 4, 5, 6, 7, -1, -2, -3};
    const BalanceValues b = ComputeBalance(t);
    EXPECT_DOUBLE_EQ(b[4][0], 7);  // 10 Wh and -3 Wh
    EXPECT_DOUBLE_EQ(b[0][3], -4); // row sums of the three phases
    EXPECT_DOUBLE_EQ(b[1][3], 16);
    EXPECT_DOUBLE_EQ(b[4][3], 12); // all six active values
    EXPECT_DOUBLE_EQ(b[5][3], 12); // all six reactive values
    EXPECT_DOUBLE_EQ(b[5][1], 6 - 2);

    InstallNumberedLanguage();
    SetNumberLocale({".", ","});
    const std::vector<TextRow> empty = BalanceTableText(nullptr);
    ASSERT_EQ(empty.size(), 7u);
    EXPECT_EQ(empty[0], (TextRow{"", "     L1", "     L2", "     L3", "     T2094"}));
    EXPECT_EQ(empty[1][0], "T2088 [Wh]");
    EXPECT_EQ(empty[6][0], "T2092 [VArh]");
    EXPECT_EQ(empty[3][2], "");
    const EnergyTotals zero;
    EXPECT_EQ(BalanceTableText(&zero)[3][2], "   0.000");
    EXPECT_EQ(BalanceTableText(&t)[5][1], "   7.000");
}

TEST(EnergyTexts, ExportBytesSelectionAndRows) {
    InstallNumberedLanguage();
    SetNumberLocale({".", ","});
    const std::vector<TextRow> rows{{"a", "b"}, {std::string(300, 'x'), "č"}};
    EXPECT_EQ(EnergyTableExportBytes(rows, "x.csv"), "a;b;\r" + std::string(255, 'x') + ";\xE8;\r");
    EXPECT_EQ(EnergyTableExportBytes(rows, "X.CSV").substr(0, 5), "a;b;\r");
    EXPECT_EQ(EnergyTableExportBytes(rows, "x.txt").substr(0, 5), "a b \r");
    EXPECT_EQ(EnergyTableExportBytes(rows, "noextension").substr(0, 5), "a b \r");

    std::vector<TextRow> grid;
    for (int r = 0; r < 7; ++r) {
        TextRow row;
        for (int c = 0; c < 17; ++c)
            row.push_back(std::to_string(r) + ":" + std::to_string(c));
        grid.push_back(row);
    }
    EXPECT_EQ(EnergySelectionText(grid, 2, 5, 3, 4),
              "0:0\t0:3\t0:4\r\n2:0\t2:3\t2:4\r\n3:0\t3:3\t3:4\r\n4:0\t4:3\t4:4\r\n5:0\t5:3\t5:4\r\n");
    // A one-row selection: the gauge is told 100 %, nothing divides by zero.
    std::vector<int> seen;
    EXPECT_EQ(EnergySelectionText(grid, 1, 1, 0, 0, [&](int p) { seen.push_back(p); }),
              "0:0\t0:0\r\n1:0\t1:0\r\n");
    EXPECT_TRUE(seen.empty()); // row 1 is no multiple of 10
    EnergySelectionText(grid, 0, 0, 1, 1, [&](int p) { seen.push_back(p); });
    EXPECT_EQ(seen, std::vector<int>{100});

    IntervalEnergy iv;
    iv.firstTime = Day0;
    iv.lastTime = Day0 + 14 * Minute;
    iv.values[L1PositiveActive] = 1234.5f;
    const TextRow row = EnergyTableRow(iv, [](double t) { return std::to_string(MinutesOf(t)); });
    ASSERT_EQ(row.size(), 17u);
    EXPECT_EQ(row[0], "0 - 14");
    EXPECT_EQ(row[1], "1235");
    EXPECT_EQ(row[2], "0.000");
    const TextRow headings = EnergyTableHeadings();
    ASSERT_EQ(headings.size(), 17u);
    EXPECT_EQ(headings[0], "T2025");
    EXPECT_EQ(headings[16], "T2078");
}

TEST(EnergyExport, WritesAtomicallyAndReportsFailures) {
    TempDir dir;
    const std::string path = dir.File("e.csv");
    EXPECT_EQ(WriteEnergyTableExport(path, {{"a"}}), ExportWriteResult::Ok);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "a;\r");
    EXPECT_EQ(WriteEnergyTableExport(dir.File("missing/e.csv"), {{"a"}}), ExportWriteResult::CannotCreate);
}

TEST(EnergyPicture, GeometryAndPhasorEnds) {
    const PhasorLayout g = ComputePhasorLayout(601, 241);
    EXPECT_EQ(g.W, 600);
    EXPECT_EQ(g.H, 240);
    EXPECT_EQ(g.diameter, 120);
    EXPECT_EQ(g.radius, 60);
    EXPECT_EQ(g.centreY, 120);
    EXPECT_EQ(g.centreX, (std::array<int, 3>{100, 300, 500}));
    EXPECT_TRUE(g.drawable);
    EXPECT_FALSE(ComputePhasorLayout(200, 100).drawable);

    const RingBox ring = PhasorRingBox(100, 120, 60, 0.8);
    EXPECT_EQ(ring.left, 52);
    EXPECT_EQ(ring.right, 148);
    EXPECT_EQ(ring.top, 72);

    // 100 % of the range reaches the 100 % ring (0.8 r): right, up, left.
    const float scale = 1.0f; // 1 % of a 100 A range
    EXPECT_EQ(PhasorLine(100, scale, 0, 60)->dx, 48);
    EXPECT_EQ(PhasorLine(100, scale, 0, 60)->dy, 0);
    EXPECT_EQ(PhasorLine(100, scale, 90, 60)->dx, 0);
    EXPECT_EQ(PhasorLine(100, scale, 90, 60)->dy, -48);
    EXPECT_EQ(PhasorLine(100, scale, 180, 60)->dx, -48);
    // A current scale of zero draws no line.
    EXPECT_FALSE(PhasorLine(100, 0, 0, 60));
    EXPECT_FALSE(PhasorLine(100, -1, 0, 60));

    const LoadedDataFile m = MakeModel(10, 1, 60);
    EXPECT_FALSE(PhasorRecords(m, m.RecordTimes[5], m.RecordTimes[5]));
    const auto range = PhasorRecords(m, m.RecordTimes[2], m.RecordTimes[6]);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 2);
    EXPECT_EQ(range->last, 5);
}

// ---- A generated file against a second computation from the formulas.

TEST(EnergyReference, GeneratedFileAgreesWithAnIndependentSum) {
    vrxsim::Measurement gm;
    gm.quantities = {U1pru, U2pru, U3pru, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru};
    gm.intervalSeconds = 60;
    gm.recordCount = 600;
    gm.curves[F1pru] = {180, 175, 97, 0}; // every quadrant
    gm.curves[F2pru] = {180, 175, 61, 1.3};
    gm.curves[F3pru] = {90, 80, 33, 0.4};
    const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(gm);
    LoadedDataFile m;
    ASSERT_EQ(DecodeDataFile(bytes, m).status, DecodeStatus::Ok);
    ASSERT_EQ(m.RecordCount, 600);

    const EnergyResult r = Compute(m, m.RecordTimes[0], m.RecordTimes[599], {0, 15});
    ASSERT_EQ(r.intervals.size(), 40u);

    // From the raw values: U and I in percent of 230 V and 100 A, the angle
    // in hundredths of a degree; P = U I cos, Q = U I sin, times 60 s.
    const double pi = 3.14159265358979;
    for (int k = 0; k < 40; ++k) {
        std::array<double, 12> ref{};
        for (int i = 15 * k; i < 15 * k + 15; ++i) {
            for (int p = 0; p < 3; ++p) {
                const double u = vrxsim::RawValue(gm, i, U1pru + 3 * p) * 0.01 * 2.30;
                const double a = vrxsim::RawValue(gm, i, I1pru + 3 * p) * 0.01 * 1.00;
                const double phi = vrxsim::RawValue(gm, i, F1pru + 3 * p) * 0.01;
                const double e = 60.0 * u * a / 3600.0;
                const double pe = e * std::cos(phi * pi / 180), qe = e * std::sin(phi * pi / 180);
                ref[static_cast<size_t>(4 * p + ((phi < 90 || phi >= 270) ? 0 : 1))] += pe;
                ref[static_cast<size_t>(4 * p + (phi < 180 ? 3 : 2))] += qe;
            }
        }
        for (size_t c = 0; c < 12; ++c)
            EXPECT_NEAR(r.intervals[static_cast<size_t>(k)].values[c], ref[c], 1e-3 * (1 + std::fabs(ref[c])))
                << "interval " << k << " column " << c + 1;
    }
}

// ---- The computation against the plain record-by-record walk it replaced.

// The first form of the walk: one record at a time, each energy added to
// the sum its quadrant indexes. The computation must give bit for bit what
// this gives.
EnergyResult PlainWalk(const LoadedDataFile& data, const EnergyRequest& request,
                       const EnergyProgress& progress) {
    EnergyResult out;
    const int32_t count = data.RecordCount;
    const int intervalMinutes = request.interval.Minutes();
    const double start = request.spanStart;
    if (count <= 0 || intervalMinutes <= 0 || !(start <= request.spanEnd))
        return out;
    const float period = static_cast<float>(data.AveragingPeriod);
    const int64_t step = static_cast<int64_t>(intervalMinutes) * 60;
    const auto endSeconds = static_cast<int64_t>(std::floor((request.spanEnd - start) * 86400.0 + 0.5));
    int64_t boundary = step - 60;
    const int32_t first = FirstEnergyRecord(data, start);
    int32_t walked = 0;
    double lastSeen = 0;
    while (boundary <= endSeconds && first + walked < count) {
        const double before = static_cast<double>(boundary) - 0.5;
        IntervalEnergy iv;
        int taken = 0;
        bool firstOfPass = true;
        while (first + walked < count && (walked == 0 || lastSeen < before)) {
            const int32_t r = first + walked;
            const double t = data.RecordTimes[r];
            lastSeen = (t - start) * 86400.0;
            if (firstOfPass) {
                iv.firstTime = t;
                firstOfPass = false;
            }
            if (data.RecordStatus[r] != 0xFF) {
                for (size_t p = 0; p < 3; ++p) {
                    if (!PhasePowersPresent(data, static_cast<int>(p)) || !data.PhaseAngleArrays[p])
                        continue;
                    float* v = &iv.values[4 * p];
                    const float phi = data.PhaseAngleArrays[p][r];
                    v[(phi < 90.0f || phi >= 270.0f) ? 0 : 1] += period * data.ActivePowerArrays[p][r];
                    v[(phi >= 0.0f && phi < 180.0f) ? 3 : 2] += period * data.ReactivePowerArrays[p][r];
                }
                iv.lastTime = t;
                ++taken;
            }
            ++walked;
        }
        if (taken > 0) {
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
            progress(walked, count);
        boundary += step;
    }
    return out;
}

// Bit for bit: the same floats (NaN included) and the same times.
void ExpectSameBits(const EnergyResult& got, const EnergyResult& want, const std::string& what) {
    ASSERT_EQ(got.intervals.size(), want.intervals.size()) << what;
    for (size_t k = 0; k < want.intervals.size(); ++k) {
        const IntervalEnergy& a = got.intervals[k];
        const IntervalEnergy& b = want.intervals[k];
        EXPECT_EQ(std::memcmp(&a.firstTime, &b.firstTime, sizeof(double)), 0) << what << " row " << k;
        EXPECT_EQ(std::memcmp(&a.lastTime, &b.lastTime, sizeof(double)), 0) << what << " row " << k;
        EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), sizeof(a.values)), 0) << what << " row " << k;
    }
    EXPECT_EQ(std::memcmp(got.totals.values.data(), want.totals.values.data(), sizeof(want.totals.values)), 0)
        << what;
}

TEST(EnergyReference, BitForBitTheResultsOfThePlainWalk) {
    // One-minute records in every quadrant, with gaps, a clock set back,
    // events, overloads and missing values, and records passed over.
    vrxsim::Measurement gm;
    gm.quantities = {U1pru, U2pru, U3pru, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru};
    gm.intervalSeconds = 60;
    gm.recordCount = 3000;
    gm.curves[F1pru] = {180, 175, 97, 0};
    gm.curves[F2pru] = {180, 179.9, 41, 1.3};
    gm.curves[F3pru] = {90, 80, 33, 0.4};
    gm.jumps = {{100, 7}, {400, 180}, {900, -30}, {1500, 14}, {2200, 1}};
    gm.events = {{50, 1}, {51, 0x80}};
    gm.overloadEvery = 37;
    gm.missingEvery = 53;
    LoadedDataFile m;
    ASSERT_EQ(DecodeDataFile(vrxsim::BuildDataFile(gm), m).status, DecodeStatus::Ok);
    ASSERT_EQ(m.RecordCount, 3000);
    // Every flag set: a whole interval and more, single records, the last.
    for (int r : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 700, 1200, 1201, 2999})
        m.RecordStatus[r] = 0xFF;
    // Values no file holds, that a sum must carry as the plain walk does.
    m.PhaseAngleArrays[0][300] = std::nanf("");
    m.ActivePowerArrays[1][2500] = INFINITY;
    m.ReactivePowerArrays[2][2600] = -0.0f;

    const double* t = m.RecordTimes.get();
    struct Case {
        double start, end;
        EnergyInterval interval;
    };
    const Case cases[] = {
        {t[0], t[2999], {0, 15}},
        {t[0], t[2999], {0, 1}},
        {t[0], t[2999], {0, 7}},
        {t[0], t[2999], {1, 0}},
        {t[0], t[2999], {24, 0}},
        {t[0], t[0] + 45 * Minute, {0, 15}},               // ends exactly on a boundary
        {t[0], t[0] + 45 * Minute - 1.0 / 86400, {0, 15}}, // one second short of it
        {t[333] + 30.0 / 86400, t[2000], {0, 10}},         // a start between records
        {t[1000], t[1000] + 2 * Minute, {0, 1}},
        {t[2990], t[2999] + 1, {0, 5}}, // beyond the last record
        {t[0] - 1, t[2999], {0, 15}},   // before the first
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<std::pair<int32_t, int32_t>> gotCalls, wantCalls;
        const EnergyRequest request{c.start, c.end, c.interval};
        const EnergyResult got =
            ComputeEnergy(m, request, [&](int32_t w, int32_t n) { gotCalls.emplace_back(w, n); });
        const EnergyResult want =
            PlainWalk(m, request, [&](int32_t w, int32_t n) { wantCalls.emplace_back(w, n); });
        ExpectSameBits(got, want, "case " + std::to_string(i));
        EXPECT_EQ(gotCalls, wantCalls) << "case " << i;
    }

    // Without L2 powers, and without any phase at all.
    m.ReactivePowerArrays[1].reset();
    ExpectSameBits(ComputeEnergy(m, {t[0], t[2999], {0, 15}}), PlainWalk(m, {t[0], t[2999], {0, 15}}, {}),
                   "no L2");
    m.PhaseAngleArrays[0].reset();
    m.ApparentPowerArrays[2].reset();
    ExpectSameBits(ComputeEnergy(m, {t[0], t[2999], {0, 15}}), PlainWalk(m, {t[0], t[2999], {0, 15}}, {}),
                   "no phase");
}

} // namespace
} // namespace vrx::test
