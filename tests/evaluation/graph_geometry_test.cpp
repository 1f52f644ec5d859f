// Axis steps and automatic ranges, value-axis ticks, the time axis and the
// column walk of the curves.
#include "evaluation/TimeCourseGeometry.h"
#include "shell/DateTime.h"
#include "shell/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vrx {
namespace {

double At(int y, int mo, int d, int h, int mi) {
    return *EncodeDateTime({y, mo, d, h, mi, 0, 0});
}

TEST(GraphAxes, NiceAxisStep) {
    const std::pair<float, float> cases[] = {{3, 5},    {2, 2.5f},    {5, 10},      {7, 10}, {12, 12.5f},
                                             {0.7f, 1}, {0.3f, 0.5f}, {39.43f, 50}, {0, 0},  {-4, 0}};
    for (auto [x, step] : cases)
        EXPECT_FLOAT_EQ(NiceAxisStep(x), step) << x;
}

TEST(GraphAxes, AutomaticRanges) {
    struct Case {
        uint8_t kind;
        float lo, hi, min, max;
    };
    const Case cases[] = {
        {1, 230, 230, 0, 276},           // constant voltage
        {2, 0, 0, 0, 1.2f},              // current 0 throughout
        {3, 0.92f, 0.98f, 0, 1.2f},      // power factor
        {1, 220, 240, 215.2f, 244},      // voltages
        {2, 0.2f, 0.6f, 0.2f, 1},        // currents: floor 1, no margin
        {8, -5, -1, -6.2f, 1},           // temperatures
        {5, -1500, -200, -1862.4f, 312}, // reactive power
        {3, 0.5f, 0.5f, 0, 1.2f},        // power factor without span
        {4, 0, 0, 0, 12},                // zero throughout: floor 10, margin 2
        {1, 0, -0.0f, 0, 12},            // likewise for a voltage
    };
    for (const Case& c : cases) {
        const AxisEnds e = AutoAxisRange(c.kind, c.lo, c.hi);
        EXPECT_NEAR(e.min, c.min, 1e-3) << int(c.kind) << " " << c.lo;
        EXPECT_NEAR(e.max, c.max, 1e-3) << int(c.kind) << " " << c.lo;
    }
}

TEST(GraphAxes, ValueAxisTicksPrefixAndBoundedLoop) {
    // 0..276 V on a plot 300 px high: 7 bands, step 50.
    const ValueAxisScale v = ComputeValueAxis(0, 276, 300);
    EXPECT_FLOAT_EQ(v.step, 50);
    EXPECT_EQ(v.ticks, (std::vector<float>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(v.multiplier, 1);
    EXPECT_NEAR(v.pixelsPerUnit, 300 / 276.0, 1e-5);

    const ValueAxisScale q = ComputeValueAxis(-1862.4f, 312, 300);
    EXPECT_EQ(q.prefix, 'k');
    EXPECT_FLOAT_EQ(q.multiplier, 1000);
    EXPECT_FALSE(q.ticks.empty());
    EXPECT_LT(q.ticks.back(), 0.312f);

    // A span of zero has no ticks and no scale.
    const ValueAxisScale zero = ComputeValueAxis(5, 5, 300);
    EXPECT_TRUE(zero.ticks.empty());
    EXPECT_EQ(zero.pixelsPerUnit, 0);

    // A tiny manual span far from zero: the step cannot move the float.
    const ValueAxisScale tiny = ComputeValueAxis(999.99994f, 999.99999f, 1000);
    EXPECT_LE(tiny.ticks.size(), static_cast<size_t>(MaxAxisTicks));
    const ValueAxisScale tiny2 = ComputeValueAxis(230.0f, std::nextafter(230.0f, 1e9f), 4000);
    EXPECT_LE(tiny2.ticks.size(), static_cast<size_t>(MaxAxisTicks));
}

TEST(GraphTimeAxis, IntervalChoice) {
    struct Case {
        double span; // days
        double interval;
        int parts;
    };
    const Case cases[] = {
        {8 / 24.0, 60 / 1440.0, 4},   // 8 hours: 1 hour, minor 15 minutes
        {40 / 1440.0, 5 / 1440.0, 5}, // 40 minutes: 5 minutes
        {5 / 1440.0, 1 / 1440.0, 1},  // 5 minutes: 1 minute
        {30, 4, 8},                   // 30 days: 4 days, minor 12 hours
        {7, 1, 8},                    // a week: 1 day, minor 3 hours
    };
    const double t0 = At(2009, 3, 5, 10, 7);
    for (const Case& c : cases) {
        const TimeAxisLayout a = ComputeTimeAxis(100, 600, t0, t0 + c.span);
        ASSERT_TRUE(a.drawn);
        EXPECT_NEAR(a.interval, c.interval, 1e-9) << c.span;
        EXPECT_EQ(a.parts, c.parts) << c.span;
    }
    EXPECT_FALSE(ComputeTimeAxis(100, 100, t0, t0 + 1).drawn); // no width
    EXPECT_FALSE(ComputeTimeAxis(100, 600, t0, t0).drawn);     // no span
    EXPECT_FALSE(ComputeTimeAxis(100, 600, t0 + 1, t0).drawn); // backwards
}

TEST(GraphTimeAxis, MidnightAndFirstTicks) {
    // From 00:00: the midnight lies one pixel right of PlotLeft, in blue.
    const double midnight = At(2009, 3, 5, 0, 0);
    TimeAxisLayout a = ComputeTimeAxis(100, 600, midnight, midnight + 8 / 24.0);
    ASSERT_FALSE(a.major.empty());
    EXPECT_NEAR(a.major[0].x, 101, 1e-6);
    EXPECT_TRUE(a.major[0].midnight);
    EXPECT_FALSE(a.major[1].midnight);

    // From 10:07 with 1-hour intervals: 10:15, 10:30, 10:45 minor, 11:00 first major.
    const double start = At(2009, 3, 5, 10, 7);
    a = ComputeTimeAxis(100, 600, start, start + 8 / 24.0);
    ASSERT_FALSE(a.major.empty());
    DateTimeParts p;
    DecodeDateTime(a.major[0].time, p);
    EXPECT_EQ(p.hour, 11);
    EXPECT_EQ(p.minute, 0);
    ASSERT_GE(a.minor.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        DecodeDateTime(a.minor[static_cast<size_t>(k)].time, p);
        EXPECT_EQ(p.hour, 10);
        EXPECT_EQ(p.minute, 15 * (k + 1));
    }
    for (const TimeTick& t : a.minor) {
        EXPECT_GT(t.x, 100);
        EXPECT_LT(t.x, 600);
    }
}

// A view over prepared arrays.
struct Series {
    std::vector<double> times;
    std::vector<float> values;
    std::vector<uint8_t> status;

    Series(int count, int stepMinutes, double start = At(2009, 3, 5, 0, 0)) {
        for (int k = 0; k < count; ++k) {
            times.push_back(start + k * stepMinutes / 1440.0);
            values.push_back(static_cast<float>(k % 7));
            status.push_back(0);
        }
    }
    TimeCourseInput Input(int width, int averaging) const {
        TimeCourseInput in;
        in.imageWidth = width;
        in.imageHeight = 300;
        in.viewQuantity[0] = values.data();
        in.viewTimes = times.data();
        in.viewStatus = status.data();
        in.viewLength = static_cast<int>(times.size());
        in.slotUnit[0] = 1;
        in.slotColour[0] = 0xFF0000;
        in.slotName[0] = "U1avg";
        in.averagingPeriod = averaging;
        in.legend = false;
        in.statusMarks = true;
        for (int k = 0; k < 10; ++k)
            in.labels[static_cast<size_t>(k)] = "L" + std::to_string(k);
        return in;
    }
};

TimeCoursePicture Build(const TimeCourseInput& in) {
    std::array<float, 9> lo{}, hi{};
    return BuildTimeCoursePicture(in, lo, hi);
}

int Marks(const TimeCoursePicture& pic, uint32_t colour) {
    int n = 0;
    for (const StatusMark& m : pic.marks)
        n += m.colour == colour;
    return n;
}

TEST(GraphCurveWalk, SparseRecordsDrawOneColumnEach) {
    // 100 ten-minute records over about 500 columns.
    Series s(100, 10);
    TimeCourseInput in = s.Input(500 + 45 + 96, 600);
    const TimeCoursePicture pic = Build(in);
    ASSERT_EQ(pic.PlotRight - pic.PlotLeft, 500);
    ASSERT_EQ(pic.curves.size(), 1u);
    int withRange = 0, flats = 0;
    for (const CurveColumn& c : pic.curves[0].columns) {
        if (c.top <= c.bottom)
            ++withRange;
        else
            ++flats;
    }
    EXPECT_EQ(withRange, 98); // records 1 .. 98 each start a column
    EXPECT_GT(Marks(pic, GraphColour::LightGreen), 300);
    for (const CurveColumn& c : pic.curves[0].columns) {
        EXPECT_GE(c.x, pic.PlotLeft);
        EXPECT_LE(c.x, pic.PlotRight);
    }
    (void)flats;
}

// A view that ends on a major tick (a zoomed day ending at midnight): the
// axis caption right of the plot stays clear of the last time label, while
// that tick keeps its date.
TEST(GraphTimeAxis, LastTimeLabelLeavesTheCaptionClear) {
    for (int hours : {24, 6, 2}) {
        Series s(hours * 6 + 1, 10, At(2009, 3, 5, 0, 0) + (24 - hours) / 24.0);
        const TimeCoursePicture pic = Build(s.Input(500 + 45 + 96, 600));
        const int row = pic.PlotBottom + 10;
        const GraphText* caption = nullptr;
        for (const GraphText& t : pic.texts)
            if (t.text == "L7" && t.y == row)
                caption = &t;
        ASSERT_NE(caption, nullptr) << hours;
        int labels = 0;
        for (const GraphText& t : pic.texts)
            if (t.y == row && &t != caption && t.x < caption->x) {
                ++labels;
                // A time label is at most "00:00:00" in 8 points, 48 pixels.
                EXPECT_LE(t.x + 48, caption->x) << hours << "h: " << t.text << " at " << t.x;
            }
        EXPECT_GT(labels, 1) << hours;
        bool lastDate = false;
        for (const GraphText& t : pic.texts)
            lastDate =
                lastDate || (t.y == pic.PlotBottom + 23 && t.text.find("6.3.2009") != std::string::npos);
        EXPECT_TRUE(lastDate) << hours;
    }
}

// Labels of the time axis that would run into each other are left out, each
// row (times, dates) from the left, measured with the font's widths passed
// in: over a table of plot widths, spans and font widths no two kept labels
// of a row overlap (the caption included), the first tick keeps its labels,
// and a roomy plot keeps them all.
TEST(GraphTimeAxis, LabelsThatWouldRunIntoEachOtherAreLeftOut) {
    struct Case {
        int plotWidth;
        int hours;      // the span in view
        int charPixels; // the measured width of every character
        bool roomy;     // every label fits
    };
    const Case cases[] = {
        {500, 7 * 24, 7, false}, // a week at the window's size: a label a day, wider than a day
        {300, 7 * 24, 6, false},  {500, 24, 11, false}, // a large font
        {800, 30 * 24, 7, false}, {180, 8, 6, false},   {1100, 24, 6, true}, {1000, 7 * 24, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.plotWidth << " px, " << c.hours << " h, " << c.charPixels << " px");
        Series s(c.hours * 6 + 1, 10, At(2009, 3, 5, 7, 0));
        TimeCourseInput in = s.Input(c.plotWidth + 45 + 96, 600);
        const int charPixels = c.charPixels;
        int points = 0;
        in.textWidth = [&](const std::string& text, int p) {
            points = p;
            return charPixels * static_cast<int>(text.size());
        };
        const TimeCoursePicture pic = Build(in);
        ASSERT_EQ(pic.PlotRight - pic.PlotLeft, c.plotWidth);
        EXPECT_EQ(points, 8);
        const TimeAxisLayout axis =
            ComputeTimeAxis(pic.PlotLeft, pic.PlotRight, s.times.front(), s.times.back());
        ASSERT_GE(axis.major.size(), 2u);
        for (const int y : {pic.PlotBottom + 10, pic.PlotBottom + 23}) {
            std::vector<const GraphText*> row;
            for (const GraphText& t : pic.texts)
                if (t.y == y)
                    row.push_back(&t);
            std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x < b->x; });
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.front()->x, static_cast<int>(axis.major.front().x) - 20)
                << "first label of row " << y;
            for (size_t k = 1; k < row.size(); ++k)
                EXPECT_LE(row[k - 1]->x + charPixels * static_cast<int>(row[k - 1]->text.size()), row[k]->x)
                    << row[k - 1]->text << " runs into " << row[k]->text;
            const size_t labels = row.size() - (y == pic.PlotBottom + 10 ? 1 : 0); // the caption
            if (c.roomy)
                EXPECT_EQ(labels, axis.major.size()) << "row " << y;
            else
                EXPECT_GE(labels, 2u) << "row " << y;
        }
    }
}

TEST(GraphCurveWalk, DenseRecordsShareColumns) {
    Series s(10000, 1);
    const TimeCoursePicture pic = Build(s.Input(500 + 45 + 96, 60));
    ASSERT_EQ(pic.curves.size(), 1u);
    const auto& cols = pic.curves[0].columns;
    EXPECT_GE(cols.size(), 490u);
    EXPECT_LE(cols.size(), 501u);
    // Each column holds about 20 records of values 0..6: a full range.
    const int y0 = pic.PlotBottom - static_cast<int>((0 + pic.AxisOffset[0]) * pic.AxisPixelsPerUnit[0]);
    EXPECT_EQ(cols[10].bottom, y0);
    EXPECT_LT(cols[10].top, cols[10].bottom);
    EXPECT_EQ(Marks(pic, GraphColour::LightGreen), 0);
}

TEST(GraphCurveWalk, GapLeavesEmptyColumnsWithMarks) {
    Series s(200, 1);
    for (size_t k = 100; k < s.times.size(); ++k)
        s.times[k] += 100 / 1440.0; // the clock jumps 100 minutes ahead
    const TimeCoursePicture pic = Build(s.Input(500 + 45 + 96, 60));
    EXPECT_GT(Marks(pic, GraphColour::LightGreen), 100);
}

TEST(GraphCurveWalk, TimesGoingBackAndNoPlotWidthStillEnd) {
    Series s(300, 1);
    for (size_t k = 150; k < s.times.size(); ++k)
        s.times[k] -= 1; // a clock set back by a day
    TimeCoursePicture pic = Build(s.Input(640, 60));
    for (const CurveColumn& c : pic.curves[0].columns)
        EXPECT_LE(c.x, pic.PlotRight);

    // Seven value axes in a picture 400 px wide: no plot width left.
    TimeCourseInput in = s.Input(400, 60);
    const uint8_t kinds[] = {1, 2, 3, 4, 5, 6, 8};
    for (int k = 0; k < 7; ++k) {
        in.viewQuantity[static_cast<size_t>(k)] = s.values.data();
        in.slotUnit[static_cast<size_t>(k)] = kinds[k];
    }
    pic = Build(in);
    EXPECT_LE(pic.PlotRight, pic.PlotLeft);
    for (const CurveDrawing& c : pic.curves)
        EXPECT_LE(c.columns.size(), 1u);
}

TEST(GraphCurveWalk, StatusMarksInOneColumn) {
    Series s(10000, 1);
    s.status[500] = 1;
    s.status[501] = 0x80;
    const TimeCoursePicture pic = Build(s.Input(500 + 45 + 96, 60));
    EXPECT_EQ(Marks(pic, GraphColour::Blue), 1);
    EXPECT_EQ(Marks(pic, GraphColour::Red), 1);
}

std::vector<std::string> Texts(const TimeCoursePicture& pic) {
    std::vector<std::string> t;
    for (const GraphText& g : pic.readouts)
        t.push_back(g.text);
    return t;
}

bool Has(const std::vector<std::string>& texts, const std::string& s) {
    for (const auto& t : texts)
        if (t.find(s) != std::string::npos)
            return true;
    return false;
}

TEST(GraphCurveWalk, CursorsAndDifference) {
    SetNumberLocale({".", ","});
    Series s(1000, 1);
    TimeCourseInput in = s.Input(800, 60);
    in.cursor1Shown = in.cursor2Shown = true;
    in.cursor1Time = s.times[100];
    in.cursor1Offset = 100;
    in.cursor2Time = s.times[400];
    in.cursor2Offset = 400;
    TimeCoursePicture pic = Build(in);
    auto texts = Texts(pic);
    EXPECT_TRUE(Has(texts, "L8 1:"));
    EXPECT_TRUE(Has(texts, "L8 2:"));
    EXPECT_TRUE(Has(texts, "L9"));
    // 100 % 7 = 2, 400 % 7 = 1: the difference is -1.
    EXPECT_TRUE(Has(texts, "U1avg:  -1.000 V"));
    EXPECT_TRUE(Has(texts, "0:5:00:00"));
    EXPECT_EQ(pic.overlay.size(), 2u);

    // Times of day follow the user's form (here a stand-in for a 12-hour
    // one); the span between the cursors is no time of day and keeps its
    // 24-hour form.
    SetTimeTextStyle({nullptr, [](double) { return std::string("5 o'clock"); }});
    texts = Texts(Build(in));
    SetTimeTextStyle({});
    EXPECT_TRUE(Has(texts, "5 o'clock"));
    EXPECT_TRUE(Has(texts, "0:5:00:00"));

    // Both on the same record: "---" and a difference of 0.
    in.cursor2Time = s.times[100];
    in.cursor2Offset = 100;
    texts = Texts(Build(in));
    EXPECT_TRUE(Has(texts, "---"));
    EXPECT_TRUE(Has(texts, "0:0:00:00"));

    // Cursor 2 placed but its button up: no second row, no difference.
    in.cursor2Shown = false;
    in.cursor2Time = s.times[400];
    in.cursor2Offset = 400;
    pic = Build(in);
    texts = Texts(pic);
    EXPECT_TRUE(Has(texts, "L8 1:"));
    EXPECT_FALSE(Has(texts, "L8 2:"));
    EXPECT_FALSE(Has(texts, "L9"));
    EXPECT_EQ(pic.overlay.size(), 1u);

    // A cursor whose record lies outside the view is not read, even when a
    // record in view carries the same time.
    in.cursor1Offset = 5000;
    pic = Build(in);
    EXPECT_TRUE(pic.overlay.empty());
}

} // namespace
} // namespace vrx
