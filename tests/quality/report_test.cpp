// The sections of the summary report on generated data files: the lines of
// a header-only file, the statistics of the records (gaps, clock set back,
// averaging periods), the device extremes and histograms, the event list
// and the minima and maxima.
#include "ReportFixture.h"

#include "datafile/HeaderRows.h"
#include "quality/ReportSections.h"
#include "quality/SummaryReport.h"
#include "shell/TextCodec.h"

namespace vrx::test {
namespace {

using Lines = std::vector<std::string>;

// Builds the header bytes the generator writes for `m`, decodes them into a header and returns its
// row texts, so the expected report lines follow the generated header instead of fixed strings.
HeaderRowTexts RowsOf(const vrxsim::Measurement& m) {
    DataFileHeader h;
    const auto bytes = vrxsim::BuildHeader(m);
    DecodeHeader(bytes, h);
    return HeaderRowValues(h);
}

// Two leading tabs for the label columns, then the 14 class headings; each but the last is
// followed by a tab, while the data rows end with one.
std::string HistogramHeads() {
    return "\t\t0%-10%\t10%-20%\t20%-30%\t30%-40%\t40%-50%\t50%-60%\t60%-70%\t70%-80%\t80%-90%\t90%-100%\t"
           "100%-110%\t110%-120%\t120%-130%\t>130%";
}

// The measurement sections of a file with `records` records stop after the
// statistics lines; the extremes follow.
size_t ExtremesStart(int records) {
    // A file with records gets one more line in the measurement sections, so every later index
    // moves by one: the T2779 line is at 34 with records and at 33 without.
    return records > 0 ? 40 : 39;
}

TEST_F(ReportTest, HeaderOnlyFileGivesEverySectionButTheMinimaAndMaxima) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru};
    LoadedDataFile model;
    const std::string path = Load("header.vrx", m, model);
    // With no records the statistics show zeros and the minima and maxima section is left out,
    // which the tail check below relies on.
    ASSERT_EQ(model.RecordCount, 0);
    const SummaryReportOutcome out = BuildSummaryReport(path, model);
    ASSERT_EQ(out.status, HeaderStatus::Ok);
    const Lines lines = out.document.Lines();
    const HeaderRowTexts r = RowsOf(m);

    // The header rows appear in report order, not row order: r[12], r[13], r[14] come before r[4]
    // and r[2], and I0 (r[15]) follows I1 to I3.
    const Lines measurement = {"",
                               "\tT2731",
                               "",
                               "\tT2735\t" + r[0],
                               "\tT2736\t" + r[1],
                               "",
                               "",
                               "\tT2737",
                               "",
                               "\tT2738\t" + r[12],
                               "\tT2739\t" + r[13],
                               "\tT2740\t" + r[14],
                               "\tT2741\t" + r[4],
                               "\tT2742\t" + r[2],
                               "\tT2786\t  14910", // 14 x 1000 + 10 x (0 + 1 + ... + 13)
                               "\tT2743\t" + r[10],
                               "",
                               "",
                               "\tT2746",
                               "",
                               "\tT2747\t" + r[3],
                               "\tT2751 I1\t" + r[16],
                               "\tT2751 I2\t" + r[17],
                               "\tT2751 I3\t" + r[18],
                               "\tT2751 I0\t" + r[15],
                               "",
                               "",
                               "\tT2752",
                               "",
                               "\tT2753\t" + r[7],
                               "\tT2754\t" + r[8],
                               "\tT2755\t" + r[9],
                               "\tT2756\t" + r[6],
                               "\tT2779\t  0",
                               "\tT2780\t  0",
                               "\tT2781\t  0:00:00",
                               "\tT2782\t  0:00:00",
                               "\tT2785\t  0 T402 0 T405 0 T408 ",
                               "\tT2783\t  0"};
    // Strictly greater, so the slice stays inside `lines` and at least the extremes follow.
    ASSERT_GT(lines.size(), measurement.size());
    EXPECT_EQ(Slice(lines, 0, measurement.size()), measurement);
    EXPECT_EQ(r[0], "  VRX20 v3.2"); // the header window's values, two blanks in

    const size_t x = ExtremesStart(0);
    // Four blank lines, the period the extremes cover, then a blank; the 11 extreme lines follow
    // these six.
    EXPECT_EQ(Slice(lines, x, 6),
              (Lines{"", "", "", "", "\tT956 5.3. 2009  14:00.00 T955 20.3. 2009  9:30.15", ""}));
    // Here h is the first of the six lines before the first histogram table: h + 4 is its period
    // line, h + 6 its heading and h + 7 its first row.
    const size_t h = x + 6 + 11;
    EXPECT_EQ(lines[h + 4], "\tT954 5.3. 2009  14:00.00 T955 20.3. 2009  9:30.15");
    // Each histogram table is its heading and seven rows (8 lines), with two blank lines between
    // the tables; `events` lands just past the second table.
    const size_t events = h + 6 + 8 + 2 + 8;
    const Lines tail = Slice(lines, events, lines.size() - events);
    // The tail has the events heading T2777 and T2778, but no T2787, because there are no records.
    EXPECT_EQ(tail, (Lines{"", "", "", "\tT2777", "", "\tT2778", "", "", ""}));

    // Formats: headings bold 14, body 12, tables "Arial Narrow" 8.
    const auto& p = out.document.Paragraphs();
    EXPECT_EQ(p[1].format, HeadingFormat());
    EXPECT_EQ(p[3].format, BodyFormat());
    EXPECT_EQ(p[3].TabStops(), (std::vector<int>{10, 200}));
    // The first row of a histogram table, T925. It has 15 stops, which cover the label column and
    // the 14 classes.
    EXPECT_EQ(p[h + 7].format, TableFormat());
    EXPECT_EQ(p[h + 7].TabStops().size(), 15u);
    EXPECT_EQ(p[h + 7].TabStops().back(), 609);
    // events + 3 is the T2777 heading line; the event lines use three stops.
    EXPECT_EQ(p[events + 3].TabStops(), (std::vector<int>{10, 150, 300}));
}

TEST_F(ReportTest, ExtremesAndHistogramsOfTheHeader) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    // Three records, so ExtremesStart gives 40 and x is 46, the first extreme line.
    m.recordCount = 3;
    LoadedDataFile model;
    const std::string path = Load("stats.vrx", m, model);
    const Lines lines = BuildSummaryReport(path, model).document.Lines();
    const size_t x = ExtremesStart(3) + 6;
    // Report order, each from its own header entry; the entry the monitor
    // never filled is written as stored.
    EXPECT_EQ(
        Slice(lines, x, 11),
        (Lines{
            "\tT749\t10.3.2009 4:15.30\t106.00 %\t243.80 V", "\tT750\t11.3.2009 5:15.30\t107.50 %\t247.25 V",
            "\tT751\t12.3.2009 6:15.30\t109.00 %\t250.70 V", "\tT752\t13.3.2009 7:15.30\t110.50 %\t254.15 V",
            "\tT753\t14.3.2009 8:15.30\t112.00 %\t257.60 V", "\tT754\t15.3.2009 9:15.30\t113.50 %\t261.05 V",
            "\tT746\t7.3.2009 1:15.30\t101.50 %\t101.50 A", "\tT747\t8.3.2009 2:15.30\t103.00 %\t103.00 A",
            "\tT748\t0.0.2000 0:00.00\t0.000 %\t0.000 A", "\tT745\t6.3.2009 0:15.30\t100.00 %\t100.00 A",
            "\tmax I1+I2+I3\t6.3.2009 10:15.30\t115.00 %"}));
    // 11 extreme lines and six more lines lead to the heading of the first histogram table, at
    // index 63.
    const size_t h = x + 11 + 6;
    EXPECT_EQ(lines[h], HistogramHeads());
    // The first row holds 1000 plus 10 per class, which sums to the 14910 minutes of the T2786
    // line; the seventh row starts at 7000.
    EXPECT_EQ(lines[h + 1], "\tT925\t1000\t1010\t1020\t1030\t1040\t1050\t1060\t1070\t1080\t1090\t1100\t1110\t"
                            "1120\t1130\t");
    EXPECT_EQ(lines[h + 7].substr(0, 11), "\tT931\t7000\t");
    EXPECT_EQ(Slice(lines, h + 8, 3), (Lines{"", "", HistogramHeads()}));
    EXPECT_EQ(lines[h + 11].substr(0, 12), "\tT932\t6.707\t"); // 1000 of 14910 minutes
    // The last class of that row: 1130 / 14910 = 7.579 %.
    EXPECT_EQ(lines[h + 11].substr(lines[h + 11].size() - 7), "\t7.579\t");
}

TEST_F(ReportTest, HistogramRowCells) {
    std::array<uint32_t, HistogramClassCount> zero{}, one{}, mixed{};
    one[4] = 1234567;
    for (uint32_t c = 0; c < HistogramClassCount; ++c)
        mixed[c] = c < 2 ? 1 : 0;
    // Counts print as whole numbers, one cell per class, each followed by a tab.
    EXPECT_EQ(FormatHistogramRow(zero, false), "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t");
    EXPECT_EQ(
        FormatHistogramRow(zero, true),
        "0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t0.000\t");
    // Four "0\t" cells take 8 characters, and the count with its tab takes 8 more.
    EXPECT_EQ(FormatHistogramRow(one, false).substr(0, 16), "0\t0\t0\t0\t1234567\t");
    // The four zero shares "0.000\t" take 24 characters, so offset 24 is the fifth class, which
    // holds all of the total and prints as 100.00.
    EXPECT_EQ(FormatHistogramRow(one, true).substr(24, 8), "100.00\t0");
    // Two classes of 1 each hold half the total.
    EXPECT_EQ(FormatHistogramRow(mixed, true).substr(0, 12), "50.00\t50.00\t");
}

// Statistics of the records: the missing intervals count whole missing
// periods, a clock set back counts negative, records in the same minute
// count -1; the first and last lines show the earliest and latest times.
TEST_F(ReportTest, RecordStatisticsOverGapsAndClockChanges) {
    // A jump is {record index, minutes}. The cases show that it moves that record and every later
    // one, and that `missing` adds up, step by step, the periods between neighbouring records
    // minus one.
    struct Case {
        const char* what;
        int interval, records;
        std::vector<vrxsim::TimeJump> jumps;
        const char* missing;
        const char* first;
        const char* last;
    };
    // Clock set back: the times are 14:00, 14:10, 13:50 and 14:00, so the steps of +1, -2 and +1
    // periods give 0 - 3 + 0 = -3, and the first and last lines show the extreme times 13:50 and
    // 14:10. Same minute twice: the steps of 1 and 0 periods give -1.
    const Case cases[] = {
        {"one record", 600, 1, {}, "0", "5.3.2009 14:00:00", "5.3.2009 14:00:00"},
        {"no gap", 600, 5, {}, "0", "5.3.2009 14:00:00", "5.3.2009 14:40:00"},
        {"one missing minute", 60, 6, {{3, 1}}, "1", "5.3.2009 14:00:00", "5.3.2009 14:06:00"},
        {"three periods, two missing", 600, 3, {{1, 20}}, "2", "5.3.2009 14:00:00", "5.3.2009 14:40:00"},
        {"same minute twice", 600, 3, {{2, -10}}, "-1", "5.3.2009 14:00:00", "5.3.2009 14:10:00"},
        {"clock set back", 600, 4, {{2, -30}}, "-3", "5.3.2009 13:50:00", "5.3.2009 14:10:00"},
        {"below one minute", 30, 4, {{2, 5}}, "-", "5.3.2009 14:00:00", "5.3.2009 14:06:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vrxsim::Measurement m;
        m.quantities = {U1pru};
        m.intervalSeconds = c.interval;
        m.recordCount = c.records;
        m.jumps = c.jumps;
        LoadedDataFile model;
        const Lines lines = BuildSummaryReport(Load("s.vrx", m, model), model).document.Lines();
        // These are the statistics lines of a file with records, one index later than in the
        // header-only file.
        EXPECT_EQ(lines[34], "\tT2779\t  " + std::to_string(c.records));
        EXPECT_EQ(lines[35], std::string("\tT2780\t  ") + c.missing);
        EXPECT_EQ(lines[36], std::string("\tT2781\t  ") + c.first);
        EXPECT_EQ(lines[37], std::string("\tT2782\t  ") + c.last);
    }
}

// One missing 1-minute record is counted wherever it falls: the ratio of two
// date-times lands a hair below a whole number in most places.
TEST_F(ReportTest, OneMissingMinuteCountsOneAtEveryTimeOfDay) {
    LoadedDataFile model;
    model.AveragingPeriod = 60;
    model.RecordCount = 3;
    model.RecordTimes = std::make_unique<double[]>(3);
    // The record times are day numbers, so one minute is 1/1440 of a day.
    const double minute = 1.0 / 1440;
    int wrong = 0;
    for (int k = 0; k < 1440; ++k) {
        const double t0 = 39877.0 + k * minute; // 5 March 2009
        model.RecordTimes[0] = t0;
        model.RecordTimes[1] = 39877.0 + (k + 1) * minute;
        // The third record skips one minute, so exactly one period is missing. A count that
        // truncated a ratio of 1.999… to 1 step would report 0, and such a start minute is counted
        // in `wrong`.
        model.RecordTimes[2] = 39877.0 + (k + 3) * minute;
        const RecordStatistics s = ComputeRecordStatistics(model);
        wrong += s.missing != std::optional<int64_t>(1);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ReportTest, DurationFromTheMeasurementStartToTheLastRecord) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.start = {2009, 3, 1, 23, 50, 0};
    // 146 steps of ten minutes from 1 March 23:50 is 1460 minutes = 1 day 0 hours 20 minutes,
    // which both duration lines show.
    m.recordCount = 147; // the last at 0:10 on 3 March
    LoadedDataFile model;
    const Lines lines = BuildSummaryReport(Load("d.vrx", m, model), model).document.Lines();
    EXPECT_EQ(lines[14], "\tT2784\t  1 T400 0 T405 20 T408 ");
    EXPECT_EQ(lines[38], "\tT2785\t  1 T400 0 T405 20 T408 ");
}

TEST_F(ReportTest, ImpossibleStartDateIsReportedAndTheRestIsBuilt) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 3;
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    bytes[HeaderOffset::StartStamp + 4] = 0; // month 0
    LoadedDataFile model;
    // The file still decodes, so only the report's date handling meets the bad month.
    ASSERT_EQ(DecodeDataFile(bytes, model).status, DecodeStatus::Ok);
    const std::string path = dir.File("bad.vrx");
    ASSERT_TRUE(vrxsim::WriteBytes(path, bytes));
    // The model is pointed at the patched file, so it describes the same file the report opens.
    model.DataFilePath = path;
    const Lines lines = BuildSummaryReport(path, model).document.Lines();
    // The duration line shows the T2788 text in place of a span.
    EXPECT_EQ(lines[14], "\tT2784\t  T2788");
    // The T2787 section is still built after the bad date.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tT2787"), lines.end());
}

TEST_F(ReportTest, EventsInFileOrder) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.start = {2009, 3, 4, 23, 40, 0};
    m.recordCount = 4;
    m.events = {{0, 0x20}, {1, 3}, {2, 255}, {3, 16}};
    LoadedDataFile model;
    const Lines lines = BuildSummaryReport(Load("e.vrx", m, model), model).document.Lines();
    const auto at = std::find(lines.begin(), lines.end(), "\tT2777") - lines.begin();
    // Records follow at 10-minute steps from 23:40, so the third falls at midnight on 5 March and
    // shows its date alone. Status 0x20 gives an empty text cell, while 3, 255 and 16 give their
    // texts.
    EXPECT_EQ(Slice(lines, static_cast<size_t>(at) + 2, 7),
              (Lines{"\t4.3.2009 23:40:00\t", "\t4.3.2009 23:50:00\t-T1086--T1101-", "\t5.3.2009\tT1087 ",
                     "\t5.3.2009 0:10:00\t-T1104-", "", "", ""}));
    EXPECT_EQ(lines[39], "\tT2783\t  2"); // status bytes 3 and 255 carry bit 0
}

TEST_F(ReportTest, MinimaAndMaximaOfTheRecordedQuantities) {
    vrxsim::Measurement m;
    m.quantities = {U1max, I0pru, I1pru};
    m.recordCount = 3;
    m.start = {2009, 3, 5, 0, 0, 0};
    m.overrides = {{0, U1max, 10000}, {1, U1max, 10000}, {2, U1max, 5000}, {0, I0pru, 100},  {1, I0pru, 100},
                   {2, I0pru, 100},   {0, I1pru, 4890},  {1, I1pru, 0},    {2, I1pru, 65535}};
    LoadedDataFile model;
    const Lines lines = BuildSummaryReport(Load("mm.vrx", m, model), model).document.Lines();
    const auto at = std::find(lines.begin(), lines.end(), "\tT2787") - lines.begin();
    // The phase currents come before I0; among equal values the first record
    // keeps the extreme; a missing value counts as 0.
    EXPECT_EQ(Slice(lines, static_cast<size_t>(at), lines.size() - static_cast<size_t>(at)),
              (Lines{"\tT2787", "", "\tU1max\tt2753\t5.3.2009\t230.00 V\tt2754\t5.3.2009 0:20:00\t115.00 V",
                     "\tI1T2913\tt2753\t5.3.2009\t48.900 A\tt2754\t5.3.2009 0:10:00\t0.000 A",
                     "\tI0T2913\tt2753\t5.3.2009\t1.000 A\tt2754\t5.3.2009\t1.000 A"}));
}

TEST(ReportTabStops, StopsMakeRoomForTheWidestCellBeforeThem) {
    const std::vector<int> stops{10, 50, 93, 136};
    struct Case {
        const char* what;
        // Cell 0 lies before the first stop, and cell k lies after stop k-1.
        std::vector<std::vector<double>> widths; // cells of each line, in points
        std::vector<double> fitted;
    };
    // Each stop is raised to at least the fitted stop before it plus the widest cell between them
    // plus TabStopGap, and is kept otherwise. A line's last cell is not measured, so the 200-point
    // cell changes nothing, and stop 136 stays where the cells before it fit.
    const Case cases[] = {
        {"everything fits", {{0, 20, 30, 30, 30}}, {10, 50, 93, 136}},
        {"a wide heading moves its stop and those after it",
         {{0, 0, 30, 60, 30}, {0, 20, 30, 30, 30}},
         {10, 50, 93, 93 + 60 + TabStopGap}},
        {"the widest of all lines counts",
         {{0, 5, 45, 0}, {0, 5, 41, 0}},
         {10, 50, 50 + 45 + TabStopGap, 136}},
        {"a line's last cell may run on", {{0, 200}}, {10, 50, 93, 136}},
        {"a cell before the first stop", {{12, 0}}, {12 + TabStopGap, 50, 93, 136}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitTabStops(stops, c.widths), c.fitted) << c.what;
}

TEST_F(ReportTest, FewerThanTwoRecordsHaveNoMinimaAndMaxima) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 1;
    LoadedDataFile model;
    const Lines lines = BuildSummaryReport(Load("one.vrx", m, model), model).document.Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "\tT2787"), lines.end());
    // One record gives no minima and maxima, so the report ends with T2778 and three blank lines.
    EXPECT_EQ(Slice(lines, lines.size() - 4, 4), (Lines{"\tT2778", "", "", ""}));
}

// A header-only file reported while another file's model is loaded shows
// none of that model's records, and its extremes use its own ranges.
TEST_F(ReportTest, AnotherFilesModelLendsNothing) {
    vrxsim::Measurement a;
    a.quantities = {U1pru};
    a.recordCount = 5;
    a.events = {{1, 1}};
    LoadedDataFile model;
    // Five records and an event are loaded, none of which may appear in b's report.
    Load("a.vrx", a, model);
    vrxsim::Measurement b;
    b.quantities = {U1pru};
    b.voltageRange = 400.0f;
    const std::string pathB = dir.File("b.vrx");
    ASSERT_TRUE(vrxsim::WriteDataFile(pathB, b));
    const Lines lines = BuildSummaryReport(pathB, model).document.Lines();
    // b has no records, so the T2779 line sits at its header-only index 33 and shows 0.
    EXPECT_EQ(lines[33], "\tT2779\t  0");
    // The same 106.00 % extreme as in the statistics test, scaled by b's 400 V range: 1.06 × 400 =
    // 424.00 V, against 1.06 × 230 = 243.80 V there.
    EXPECT_EQ(lines[ExtremesStart(0) + 6], "\tT749\t10.3.2009 4:15.30\t106.00 %\t424.00 V");
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "\tT2787"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tT2778"), lines.end());
}

TEST_F(ReportTest, FilesThatCannotBeReported) {
    LoadedDataFile model;
    EXPECT_EQ(BuildSummaryReport(dir.File("none.vrx"), model).status, HeaderStatus::CannotOpen);
    const std::string shortFile = dir.File("short.vrx");
    // 500 bytes are fewer than the header needs, so the report stops with TooShort.
    ASSERT_TRUE(vrxsim::WriteBytes(shortFile, std::vector<uint8_t>(500, 'V')));
    const SummaryReportOutcome out = BuildSummaryReport(shortFile, model);
    EXPECT_EQ(out.status, HeaderStatus::TooShort);
    // A file that cannot be reported gives an empty document.
    EXPECT_TRUE(out.document.Empty());
}

TEST_F(ReportTest, TextsOfTimesSpansAndLowerCase) {
    // Day 0 shows only a time, while midnight of a later day shows only its date.
    EXPECT_EQ(DateTimeText(0), "0:00:00");
    EXPECT_EQ(DateTimeText(39877.0), "5.3.2009");
    EXPECT_EQ(DateTimeText(39877.0 + 7.0 / 24 + 5.0 / 1440), "5.3.2009 7:05:00");
    // A hair under 2 days prints as 2 whole days rather than 1 day 23:59.
    EXPECT_EQ(SpanText(2.0 - 1e-12), "2 T401 0 T405 0 T408 ");
    // -1.25 days prints as -1 day and 6 hours, the 0.25 day being shown with a positive hour
    // count.
    EXPECT_EQ(SpanText(-1.25), "-1 T402 6 T405 0 T408 ");
    // Letters with diacritics are lowered too, not only ASCII.
    EXPECT_EQ(LowerCase("ŽLUŤOUČKÝ Kůň ĽŠ"), "žluťoučký kůň ľš");
}

} // namespace
} // namespace vrx::test
