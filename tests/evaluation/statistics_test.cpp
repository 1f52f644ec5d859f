// The file statistics and the histogram graph without a display: the tables
// in minutes and in percent for an ordinary and a temperature file, the
// extremes, and the geometry of the bars in each style.
#include "evaluation/FileStatistics.h"
#include "evaluation/HistogramPicture.h"
#include "shell/Format.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vrx::test {
namespace {

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
    // Decodes the generator's header bytes into a DataFileHeader; EXPECT_EQ is used because
    // gtest's ASSERT macros need a void function, so a failed decode is reported while the test
    // goes on with whatever h holds.
    static DataFileHeader Header(const vrxsim::Measurement& m) {
        DataFileHeader h;
        EXPECT_EQ(DecodeHeader(vrxsim::BuildHeader(m), h), HeaderStatus::Ok);
        return h;
    }
};

// The generator's histogram rows count (row + 1) x 1000 + 10 k minutes in
// class k; its extremes are 100 + 1.5 k percent, the fourth one empty.
TEST_F(StatisticsTest, MinutesAndPercentOfAnOrdinaryFile) {
    vrxsim::Measurement m;
    DataFileHeader h = Header(m);
    // Row 6 becomes all zero; the later checks on cells[7] and graph[6] depend on this.
    h.histograms.counts[6].fill(0); // I3 recorded nothing
    const FileStatisticsView minutes = MakeFileStatistics(h, true);
    // One class-heading row plus seven histogram rows, because headerRow is 0 here.
    ASSERT_EQ(minutes.histogram.cells.size(), 8u);
    EXPECT_EQ(minutes.histogram.headerRow, 0);
    EXPECT_EQ(minutes.histogram.gridHeight, 187);
    EXPECT_EQ(minutes.histogram.cells[0][0], "->[%]");
    EXPECT_EQ(minutes.histogram.cells[0][1], " 0-10");
    EXPECT_EQ(minutes.histogram.cells[0][14], "   >130");
    EXPECT_EQ(minutes.histogram.cells[1][0], "T925");
    EXPECT_EQ(minutes.histogram.cells[4][0], "T928");
    // Histogram row 0, class 0: (0 + 1) x 1000 + 10 x 0 = 1000.
    EXPECT_EQ(minutes.histogram.cells[1][1], "1000");
    // Cells row 2 is histogram row 1 and column 14 is class 13: 2 x 1000 + 10 x 13 = 2130.
    EXPECT_EQ(minutes.histogram.cells[2][14], "2130");

    const FileStatisticsView percent = MakeFileStatistics(h, false);
    EXPECT_EQ(percent.histogram.cells[1][0], "T932");
    // Row 0 holds the sum over k = 0..13 of (1000 + 10 k) = 14000 + 910 = 14910 minutes, and 1000
    // / 14910 = 6.707 %.
    EXPECT_EQ(percent.histogram.cells[1][1], "6.71"); // 1000 of 14910 minutes
    EXPECT_EQ(percent.histogram.cells[7][5], "0.00"); // a row without minutes
    // Only rows 1 to 6 are summed, because row 7 is the zeroed one. The tolerance of 0.08 covers
    // fourteen cells, each rounded to two decimals.
    for (size_t r = 1; r <= 6; ++r) {
        double sum = 0;
        for (size_t k = 1; k <= 14; ++k)
            sum += std::stod(percent.histogram.cells[r][k]);
        EXPECT_NEAR(sum, 100.0, 0.08) << "row " << r;
    }
    // The graph's shares are not rounded to text, so a row sums to 100 within float precision.
    const FileHistogramShares graph = HistogramPercentages(h.histograms.counts);
    EXPECT_NEAR(std::accumulate(graph[0].begin(), graph[0].end(), 0.0), 100.0, 1e-3);
    // The zeroed row gives 0 in its classes.
    EXPECT_EQ(graph[6][3], 0.0f);

    EXPECT_EQ(minutes.texts.from, "5.3. 2009  14:00.00");
    EXPECT_EQ(minutes.texts.to, "20.3. 2009  9:30.15");
    EXPECT_EQ(minutes.texts.histogramLabel, "T954 5.3. 2009  14:00.00 T955 20.3. 2009  9:30.15");
    EXPECT_EQ(minutes.texts.graphTitle, "T2269 5.3. 2009  14:00.00  T2270  20.3. 2009  9:30.15");
}

TEST_F(StatisticsTest, ExtremesTable) {
    vrxsim::Measurement m;
    // The voltage and current ranges only scale the absolute row of the extremes; the percent row
    // does not change.
    m.voltageRange = 230;
    m.currentRanges = {200, 100, 100, 50};
    const TextGrid g = MakeFileStatistics(Header(m), true).extremes;
    // The five rows are the headings, percent, absolute value, date and time.
    ASSERT_EQ(g.size(), 5u);
    ASSERT_EQ(g[0].size(), 12u);
    EXPECT_EQ(g[0][1], "T941");
    EXPECT_EQ(g[1][0], "[%]");
    EXPECT_EQ(g[2][0], "T966");
    EXPECT_EQ(g[1][1], "100.00");
    // Column k + 1 holds extreme k at 100 + 1.5 k percent. I0 (k = 0) is 100 % of its 50 A range.
    EXPECT_EQ(g[2][1], "50.00 A");  // I0: 100 % of 50 A
    EXPECT_EQ(g[2][2], "203.00 A"); // I1: 101.5 % of 200 A
    EXPECT_EQ(g[3][1], "6.3. 2009");
    EXPECT_EQ(g[4][1], "0:15.30");
    for (size_t r = 1; r <= 4; ++r)
        EXPECT_EQ(g[r][4], "        - "); // no maximum of I3
    // k = 4 gives 106 %, and 230 V x 1.06 = 243.8 V.
    EXPECT_EQ(g[2][5], "243.80 V");       // U1 max: 106 % of 230 V
    // k = 10 gives 100 + 15 = 115 %.
    EXPECT_EQ(g[1][11], "115.00");
    EXPECT_EQ(g[2][11], ""); // the sum of the currents has no absolute value
}

TEST_F(StatisticsTest, TemperatureInputHasItsOwnHeadingsAndScale) {
    vrxsim::Measurement m;
    m.probeCodes = {13, 5, 5, 5};
    m.currentRanges = {100, 100, 100, 103.5389f};
    m.i0Offset = -40.35f;
    // With no records, the statistics still come from the header alone.
    m.recordCount = 0; // a header-only file
    const DataFileHeader h = Header(m);
    const FileStatisticsView v = MakeFileStatistics(h, false);
    // The temperature input adds a second heading row, so the data rows move down by one. The
    // table has 9 rows instead of 8 and is 212 pixels high instead of 187.
    EXPECT_EQ(v.histogram.headerRow, 1);
    EXPECT_EQ(v.histogram.fixedRows, 2);
    EXPECT_EQ(v.histogram.gridHeight, 212);
    ASSERT_EQ(v.histogram.cells.size(), 9u);
    EXPECT_EQ(v.histogram.cells[1][0], "->[°C]");
    EXPECT_EQ(v.histogram.cells[1][3], "-19,7/-9,3 ");
    EXPECT_EQ(v.histogram.cells[1][14], "  >94,3");
    EXPECT_EQ(v.histogram.cells[5][0], "T964");
    // The first data row is now at index 2, but it still holds the 6.71 % of the ordinary case.
    EXPECT_EQ(v.histogram.cells[2][1], "6.71");
    // Only the label of this row changes between the minutes table and the percent table.
    EXPECT_EQ(MakeFileStatistics(h, true).histogram.cells[5][0], "T963");
    EXPECT_EQ(v.extremes[0][1], "T962");
    // 103.5389 - 40.35 = 63.1889, shown rounded as 63.19.
    EXPECT_EQ(v.extremes[2][1], "63.19 °C"); // 100 % of 103.5389 - 40.35
}

TEST_F(StatisticsTest, ReadingChecksSizeAndMark) {
    TempDir dir;
    vrxsim::Measurement m;
    std::vector<uint8_t> bytes = vrxsim::BuildHeader(m);
    DataFileHeader h;
    ASSERT_TRUE(vrxsim::WriteBytes(dir.File("ok.vrx"), bytes));
    EXPECT_EQ(ReadStatisticsHeader(dir.File("ok.vrx"), h), StatisticsReadStatus::Ok);
    // A file of 1001 bytes is reported as too short, not as a foreign file.
    bytes.resize(1001);
    ASSERT_TRUE(vrxsim::WriteBytes(dir.File("short.vrx"), bytes));
    EXPECT_EQ(ReadStatisticsHeader(dir.File("short.vrx"), h), StatisticsReadStatus::TooShort);
    // The bytes are built again because the resize above cut them.
    bytes = vrxsim::BuildHeader(m);
    bytes[1] = 'Z';
    ASSERT_TRUE(vrxsim::WriteBytes(dir.File("other.vrx"), bytes));
    EXPECT_EQ(ReadStatisticsHeader(dir.File("other.vrx"), h), StatisticsReadStatus::NotDataFile);
    // gone.vrx is never written, so opening it fails.
    EXPECT_EQ(ReadStatisticsHeader(dir.File("gone.vrx"), h), StatisticsReadStatus::CannotOpen);
}

// ------------------------------------------------------------ histogram graph

std::vector<HistogramItem> Rects(const HistogramGraphPlan& p, uint32_t colour) {
    std::vector<HistogramItem> out;
    for (const HistogramItem& i : p.items)
        if (i.kind == HistogramItem::Rect && i.colour == colour)
            out.push_back(i);
    return out;
}

// Also matching the pen width separates the 2-pixel legend and outline lines from the 1-pixel
// frame and grid lines.
size_t Count(const HistogramGraphPlan& p, HistogramItem::Kind kind, uint32_t colour, int width) {
    return static_cast<size_t>(std::count_if(p.items.begin(), p.items.end(), [&](const HistogramItem& i) {
        return i.kind == kind && i.colour == colour && i.penWidth == width;
    }));
}

// Every class of every row is set to 50 %, so any ticked row draws bars of the same height unless
// a test overrides them.
HistogramGraphInput Only(std::initializer_list<int> ticked, HistogramStyle style) {
    HistogramGraphInput in;
    in.ticked.fill(false);
    for (int q : ticked)
        in.ticked[static_cast<size_t>(q)] = true;
    in.style = style;
    for (auto& row : in.percent)
        row.fill(50);
    return in;
}

// The smallest window gives a picture of 400 x 350: W = 399, H = 349, a class
// 19.93 pixels wide, 100 % 268 pixels high above the base line 309.
TEST_F(StatisticsTest, SideBySideBarsShareTheClass) {
    HistogramGraphInput one = Only({0}, HistogramStyle::SideBySide);
    one.percent[0][0] = 100;
    one.percent[0][1] = 0;
    const auto u1 = Rects(PlanHistogramGraph(one, 400, 350), HistogramColours[0]);
    ASSERT_EQ(u1.size(), 14u);
    // The bar starts 2 pixels right of the plot's left edge at 40.
    EXPECT_EQ(u1[0].x1, 42);
    EXPECT_EQ(u1[0].x2, 59); // 40 + trunc(19.93)
    EXPECT_EQ(u1[0].y1, 309);
    // 100 % reaches 268 pixels above the base line.
    EXPECT_EQ(u1[0].y2, 309 - 268);
    EXPECT_EQ(u1[1].y1, u1[1].y2); // a class at 0 % lies on the base line
    // The second class starts at trunc(40 + 19.93) = 59, plus the same 2-pixel gap.
    EXPECT_EQ(u1[1].x1, 61);       // trunc(40 + 19.93) + 2

    const HistogramGraphPlan all =
        PlanHistogramGraph(Only({0, 1, 2, 3, 4, 5, 6}, HistogramStyle::SideBySide), 400, 350);
    for (int q = 0; q < HistogramRowCount; ++q) {
        const auto bars = Rects(all, HistogramColours[q]);
        ASSERT_EQ(bars.size(), 14u);
        // Seven ticked rows split one class, each getting trunc(19.93 / 7) = 2 pixels, so bar q
        // starts 2 q pixels further right.
        EXPECT_EQ(bars[0].x1, 42 + 2 * q); // trunc(19.93 / 7) = 2 each
        EXPECT_EQ(bars[0].x2, 40 + 2 + 2 * q);
        // 50 % of 268 is 134 pixels.
        EXPECT_EQ(bars[0].y2, 309 - 134);
    }
}

TEST_F(StatisticsTest, FilledBarsLaterOverEarlier) {
    HistogramGraphInput in = Only({0, 1}, HistogramStyle::Filled);
    in.percent[0][4] = 80;
    in.percent[1][4] = 50;
    const HistogramGraphPlan p = PlanHistogramGraph(in, 708 - 128, 491 - 50);
    // Collects every coloured bar that starts where row 0's bar for class 4 starts. White is
    // skipped.
    std::vector<const HistogramItem*> classFour;
    for (const HistogramItem& i : p.items)
        if (i.kind == HistogramItem::Rect && i.colour != HistogramWhite &&
            i.x1 == Rects(p, HistogramColours[0])[4].x1)
            classFour.push_back(&i);
    ASSERT_EQ(classFour.size(), 2u);
    EXPECT_EQ(classFour[0]->colour, HistogramColours[0]); // U1 first, U2 over it
    EXPECT_EQ(classFour[1]->colour, HistogramColours[1]);
    // Y grows downward from the base line, so the smaller y2 is the taller bar: 80 % against 50 %.
    EXPECT_LT(classFour[0]->y2, classFour[1]->y2); // U1 reaches higher
    EXPECT_EQ(classFour[0]->x2, classFour[1]->x2);
}

TEST_F(StatisticsTest, OutlineStepsWithoutOuterRisers) {
    const HistogramGraphPlan p = PlanHistogramGraph(Only({2}, HistogramStyle::Outline), 500, 400);
    // 14 class tops and 13 risers between them, 2 pixels wide.
    EXPECT_EQ(Count(p, HistogramItem::Line, HistogramColours[2], 2), 14u + 13u + 1u); // + its legend line
    // The outline style draws lines only, never rectangles.
    EXPECT_TRUE(Rects(p, HistogramColours[2]).empty());
}

TEST_F(StatisticsTest, NothingTickedDrawsNoBarsAndNoPlotFrame) {
    const HistogramGraphPlan none = PlanHistogramGraph(Only({}, HistogramStyle::Filled), 400, 350);
    const HistogramGraphPlan one = PlanHistogramGraph(Only({4}, HistogramStyle::Filled), 400, 350);
    // With nothing ticked, only the picture's frame is drawn; ticking one row adds the plot's four
    // lines.
    EXPECT_EQ(Count(none, HistogramItem::Line, HistogramBlack, 1), 4u); // the picture's frame only
    EXPECT_EQ(Count(one, HistogramItem::Line, HistogramBlack, 1), 8u);  // and the plot's
    // The grid is drawn even when no row is ticked.
    EXPECT_EQ(Count(none, HistogramItem::Line, HistogramGridColour, 1), 15u + 11u);
    for (int q = 0; q < HistogramRowCount; ++q) {
        EXPECT_TRUE(Rects(none, HistogramColours[q]).empty());
        // Every row's legend line appears whether or not the row is ticked.
        EXPECT_EQ(Count(none, HistogramItem::Line, HistogramColours[q], 2), 1u); // legend
    }
}

} // namespace
} // namespace vrx::test
