// The live statistics without a display: the order of the quarter-hour
// values, extreme entries without a time, the headings of a temperature
// sensor, the clipboard selection, the print title, and the geometry of the
// live histogram and the quarter-hour graph.
#include "live/LiveStatistics.h"
#include "live/LiveStatisticsPictures.h"
#include "shell/Format.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace vrx {
namespace {

class LiveStatisticsLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
};

TEST_F(LiveStatisticsLogicTest, QuarterHoursRunFromTheNewestBeforeTheRingPosition) {
    struct Case {
        int ring;
        std::vector<int> firstColumns; // reply index shown in columns 1, 2, ...
        int lastColumn;
    };
    const Case cases[] = {
        {4, {3, 2, 1, 0, 14, 13}, 4},
        {15, {14, 13}, 0},
        {0, {14, 13}, 0},
        {20, {14, 13}, 0},  // beyond the ring: read as 15
        {-3, {11, 10}, 12}, // a byte of 253: (n - c) mod 15
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.firstColumns.size(); ++i)
            EXPECT_EQ(QuarterHourIndex(c.ring, int(i) + 1), c.firstColumns[i])
                << c.ring << " column " << i + 1;
        EXPECT_EQ(QuarterHourIndex(c.ring, 15), c.lastColumn) << c.ring;
    }

    PeriodValues values;
    for (int q = 0; q < PeriodQuantities; ++q)
        for (int j = 0; j < 15; ++j)
            values.values[q][j] = 10.0f * q + j + 0.004f;
    values.ringPosition = 4;
    QuarterHourTable table = OrderQuarterHours(values);
    EXPECT_DOUBLE_EQ(table[0][0], 3.0);  // U1, newest: v[3], rounded to hundredths
    EXPECT_DOUBLE_EQ(table[3][0], 43.0); // row 4 is I1 ("P1" quantity 4)
    EXPECT_DOUBLE_EQ(table[6][0], 33.0); // row 7 is I0 ("P1" quantity 3)
    EXPECT_DOUBLE_EQ(table[9][14], 94.0);
    StatisticsTables t = EmptyStatisticsTables();
    FillQuarterHourCells(t.quarterHours, table);
    EXPECT_EQ(t.quarterHours[1][1], "3.00");
    EXPECT_EQ(t.quarterHours[1][5], "14.00");
}

TEST_F(LiveStatisticsLogicTest, ExtremesAndCountsAsTheTableShowsThem) {
    ExtremesReply x{};
    x[0] = {12.5f, {26, 12, 13, 15, 5, 9}};
    x[1] = {0.0f, {26, 12, 13, 0, 0, 0}}; // a time: the value 0 is shown
    x[2] = {99.0f, {26, 12, 0, 1, 1, 1}}; // no day: no extreme
    x[3] = {99.0f, {26, 0, 5, 1, 1, 1}};  // no month: no extreme
    x[10] = {1234.5f, {26, 1, 2, 3, 4, 5}};
    StatisticsTables t = EmptyStatisticsTables();
    FillExtremeCells(t.extremes, x);
    EXPECT_EQ(t.extremes[1][1], "12.50");
    EXPECT_EQ(t.extremes[2][1], "13.12. 2026");
    EXPECT_EQ(t.extremes[3][1], "15:05.09");
    EXPECT_EQ(t.extremes[1][2], "0.00");
    for (int column : {3, 4})
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(t.extremes[r][column], "         -");
    EXPECT_EQ(t.extremes[1][11], "1,234.50");

    HistogramCounts counts;
    counts.counts[6][13] = 16777215; // all three counter bytes
    FillHistogramCells(t.histograms, counts);
    EXPECT_EQ(t.histograms[7][14], "16777215");
    EXPECT_EQ(t.histograms[1][1], "0");

    FloatingAverages averages{};
    averages[13] = 99.999f;
    FillAverageCells(t.averages, averages);
    EXPECT_EQ(t.averages[1][13], "100.00");
}

TEST_F(LiveStatisticsLogicTest, ATemperatureSensorRenamesOnlyTheFourthInput) {
    for (bool temperature : {false, true}) {
        StatisticsTables t = EmptyStatisticsTables();
        FillStatisticsHeadings(t, temperature);
        EXPECT_EQ(t.histograms[0][0], "T727");
        EXPECT_EQ(t.histograms[3][0], "T722");
        EXPECT_EQ(t.histograms[4][0], temperature ? "T813" : "T723");
        EXPECT_EQ(t.histograms[0][14], "T741");
        EXPECT_EQ(t.extremes[0][1], temperature ? "T814" : "T745");
        EXPECT_EQ(t.extremes[0][11], "T755");
        EXPECT_EQ(t.extremes[3][0], "T744");
        EXPECT_EQ(t.quarterHours[7][0], temperature ? "T816" : "T777");
        EXPECT_EQ(t.quarterHours[0][15], "T770");
        EXPECT_EQ(t.averages[0][3], temperature ? "T816" : "T784");
        EXPECT_EQ(t.averages[0][13], "T794");
    }
}

TEST_F(LiveStatisticsLogicTest, ClipboardSelectionCarriesItsHeadings) {
    StatisticsTables t = EmptyStatisticsTables();
    FillStatisticsHeadings(t, false);
    HistogramCounts counts;
    for (int q = 0; q < 7; ++q)
        for (int c = 0; c < 14; ++c)
            counts.counts[q][c] = 100 * q + c;
    FillHistogramCells(t.histograms, counts);
    // Columns 2-3, rows 4-5.
    EXPECT_EQ(ClipboardText(SelectionRows(t.histograms, 2, 3, 4, 5)),
              "T727\tT729\tT730\r\nT723\t301\t302\r\nT724\t401\t402\r\n");
    // A selection reaching into the headings starts after them.
    EXPECT_EQ(SelectionRows(t.histograms, 0, 1, 0, 1).size(), 2u);
    EXPECT_TRUE(SelectionRows(t.histograms, 20, 30, 1, 1).empty());

    FloatingAverages averages{};
    FillAverageCells(t.averages, averages);
    const std::string whole = ClipboardText(t.averages);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 2);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\t'), 2 * 13);
    EXPECT_EQ(whole.substr(0, 10), "T781\tT782\t");
}

TEST_F(LiveStatisticsLogicTest, PrintTitleNamesTheMonitorAndTheTime) {
    EXPECT_EQ(BuildPrintTitle(1234, "13.12.2026", "15:40:12"), " (VRX20 T2210 1234, 13.12.2026 15:40:12)");
    EXPECT_EQ(BuildPrintTitle(std::nullopt, "1.1.2027", "0:00:00"), " (VRX20 T2210 -, 1.1.2027 0:00:00)");
}

// ---- Pictures.

std::optional<PictureBar> BarAt(const Picture& p, int left) {
    for (const auto& b : ItemsOf<PictureBar>(p))
        if (b.left == left)
            return b;
    return std::nullopt;
}

TEST_F(LiveStatisticsLogicTest, BarHeightsAreEachClassShareOfItsQuantity) {
    HistogramCounts counts;
    counts.counts[0][2] = 500;
    counts.counts[0][3] = 940; // 1440 minutes in all
    counts.counts[1][13] = 77; // all minutes in one class
    HistogramBars bars = HistogramBarHeights(counts, 456);
    EXPECT_EQ(bars.heights[0][2], 130);  // trunc(34.72 % x 3.76)
    EXPECT_EQ(bars.heights[1][13], 376); // reaches the top: y = 416 - 376 = 40
    EXPECT_TRUE(bars.counted[0]);
    EXPECT_FALSE(bars.counted[2]); // no minutes: no bars, the others keep theirs
    EXPECT_EQ(bars.heights[2][0], 0);
}

TEST_F(LiveStatisticsLogicTest, HistogramStylesPlaceTheirBars) {
    HistogramCounts counts;
    for (int q = 0; q < 7; ++q)
        counts.counts[q][0] = 10;
    counts.counts[1] = {}; // U2 counted nothing
    StatisticsPictureOptions o;
    o.ticked = {true, true, true, false, false, false, false};

    // Side by side, three boxes, W = 670: sx = 39.29, b = 13.
    Picture side = LiveHistogramPicture(671, 457, counts, BarStyle::SideBySide, o);
    ASSERT_TRUE(BarAt(side, 42));
    EXPECT_EQ(BarAt(side, 42)->right, 53);
    EXPECT_EQ(BarAt(side, 42)->top, 40); // a full class reaches the top
    EXPECT_EQ(BarAt(side, 42)->bottom, 416);
    EXPECT_FALSE(BarAt(side, 55)); // U2's place stays empty
    ASSERT_TRUE(BarAt(side, 68));
    EXPECT_EQ(BarAt(side, 68)->right, 79);
    EXPECT_EQ(BarAt(side, 68)->colour, StatisticsColour[2]);

    Picture filled = LiveHistogramPicture(671, 457, counts, BarStyle::Filled, o);
    const auto filledBars = ItemsOf<PictureBar>(filled);
    EXPECT_EQ(filledBars.size(), 2u * 14);
    EXPECT_EQ(filledBars[0].left, 42);
    EXPECT_EQ(filledBars[0].right, 79); // trunc(40 + sx)

    // Outline: a staircase; the last class has no vertical line on its right.
    Picture outline = LiveHistogramPicture(671, 457, counts, BarStyle::Outline, o);
    EXPECT_TRUE(ItemsOf<PictureBar>(outline).empty());
    const auto outlineLines = ItemsOf<PictureLine>(outline);
    auto blue = std::count_if(outlineLines.begin(), outlineLines.end(), [](const PictureLine& l) {
        return l.colour == StatisticsColour[0] && l.width == 2 && !(l.x1 >= 610);
    });
    EXPECT_EQ(blue, 14 + 13);

    o.ticked = {};
    EXPECT_TRUE(ItemsOf<PictureBar>(LiveHistogramPicture(671, 457, counts, BarStyle::SideBySide, o)).empty());
}

TEST_F(LiveStatisticsLogicTest, FrameLegendAndNotCurrentNote) {
    HistogramCounts counts;
    StatisticsPictureOptions o;
    o.temperature = true;
    o.current = false;
    Picture p = LiveHistogramPicture(671, 457, counts, BarStyle::SideBySide, o);
    const auto texts = ItemsOf<PictureText>(p);
    const auto lines = ItemsOf<PictureLine>(p);
    auto has = [&texts](const std::string& text, int x, int y) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const PictureText& t) { return t.text == text && t.x == x && t.y == y; });
    };
    EXPECT_TRUE(has("130", 40 + 510 - 5, 426)); // x_13 = trunc(40 + 13 x 39.29)
    EXPECT_TRUE(has("T796", 580, 426));
    EXPECT_TRUE(has("100", 20, 35));
    EXPECT_TRUE(has("T798", 235, 15));
    EXPECT_TRUE(has("T815", 610, 120)); // the fourth input's legend line
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const PictureText& t) { return t.text == "T817"; }));
    // Grid: 15 vertical and 11 horizontal silver lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const PictureLine& l) { return l.colour == LiveColour::Silver; }),
              26);
}

TEST_F(LiveStatisticsLogicTest, QuarterHourGraphRoundsToWholePixels) {
    QuarterHourTable values{};
    values[0][0] = 57.25; // U1, newest
    values[0][1] = 0.0;
    values[6][0] = 655.35; // I0 (row 7): far above the picture
    StatisticsPictureOptions o;
    o.ticked = {true, false, false, true, false, false, false};
    Picture p = QuarterHourPicture(671, 473, values, o);
    std::vector<PictureLine> traces;
    for (const auto& l : ItemsOf<PictureLine>(p))
        if (l.width == 2 && l.x1 < 600)
            traces.push_back(l);
    ASSERT_EQ(traces.size(), 2u * 14);
    EXPECT_EQ(traces[0].x1, 40);
    EXPECT_EQ(traces[0].y1, 259); // 432 - round(57.25 x 392 / 130)
    EXPECT_EQ(traces[0].y2, 432); // 0 lies on the base line
    EXPECT_EQ(traces[0].x2, 79);
    EXPECT_EQ(traces[1].colour, StatisticsColour[3]);
    EXPECT_LT(traces[1].y1, 0);
    EXPECT_EQ(traces.back().x2, 590); // trunc(40 + 14 sx), the plot's right edge
    const auto texts = ItemsOf<PictureText>(p);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const PictureText& t) { return t.text == "-15" && t.y == 442; }));
}

} // namespace
} // namespace vrx
