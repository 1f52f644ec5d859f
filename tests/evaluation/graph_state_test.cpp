// The view of the graph (scrolling, zoom out, zoom history, zoom span,
// cursors, read-out), the quantity slots, colors.r20 and the axis-range
// checks.
#include "datafile/LoadedDataFile.h"
#include "evaluation/AxisRangeTable.h"
#include "evaluation/QuantityChoice.h"
#include "evaluation/TimeCourseState.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace vrx {
namespace {

// A state over n one-minute records with one curve.
struct Fixture {
    std::vector<double> times;
    std::vector<uint8_t> status;
    std::vector<float> values;
    TimeCourseState st;

    explicit Fixture(int n) {
        for (int k = 0; k < n; ++k) {
            times.push_back(40000 + k / 1440.0);
            status.push_back(0);
            values.push_back(static_cast<float>(k));
        }
        st.file = {times.data(), status.data(), n, 60};
        st.curveSlots.ShownQuantity[0] = values.data();
        st.curveSlots.SlotUnit[0] = 1;
        st.curveSlots.SlotName[0] = "U1avg";
        st.WholeFileView();
    }
};

TEST(GraphView, ScrollingByFivePercent) {
    Fixture f(1000);
    f.st.SetView(100, 100);
    EXPECT_EQ(ScrollViewForward(f.st, 0.05f), StepResult::Done);
    EXPECT_EQ(f.st.First(), 105);
    EXPECT_EQ(ScrollViewBack(f.st, 0.02f), StepResult::Done);
    EXPECT_EQ(f.st.First(), 103);
    EXPECT_EQ(f.st.ViewQuantity[0][0], 103.0f);
    EXPECT_EQ(f.st.ViewFirstStatus, f.status.data() + 103);
    // One record before the end: placed at the end with a beep.
    f.st.SetView(899, 100);
    EXPECT_EQ(ScrollViewForward(f.st, 0.05f), StepResult::Beeped);
    EXPECT_EQ(f.st.First(), 900);
    f.st.SetView(3, 100);
    EXPECT_EQ(ScrollViewBack(f.st, 0.05f), StepResult::Beeped);
    EXPECT_EQ(f.st.First(), 0);

    // 19 records: the step is 0; back stays silently, forward beeps.
    Fixture small(19);
    EXPECT_EQ(ScrollViewBack(small.st, 0.05f), StepResult::Done);
    EXPECT_EQ(ScrollViewForward(small.st, 0.05f), StepResult::Beeped);
    EXPECT_EQ(small.st.First(), 0);
    EXPECT_EQ(small.st.ViewLength, 19);
}

TEST(GraphView, ZoomOut) {
    Fixture f(1000);
    f.st.SetView(100, 51);
    EXPECT_EQ(ZoomOut(f.st), StepResult::Done);
    EXPECT_EQ(f.st.First(), 75);
    EXPECT_EQ(f.st.ViewLength, 101);
    f.st.SetView(25, 51);
    EXPECT_EQ(ZoomOut(f.st), StepResult::Beeped);
    EXPECT_EQ(f.st.First(), 0);
    EXPECT_EQ(f.st.ViewLength, 101);
    f.st.SetView(800, 200);
    ZoomOut(f.st);
    EXPECT_EQ(f.st.First() + f.st.ViewLength, 1000);
}

TEST(GraphView, ZoomHistoryKeepsNineLevels) {
    Fixture f(1000);
    for (int k = 0; k < 10; ++k) {
        f.st.SetView(k * 10, 500 - k * 10);
        f.st.AxisMin[0] = static_cast<float>(k);
        PushZoomHistory(f.st);
    }
    EXPECT_EQ(f.st.ZoomDepth, 9);
    while (ZoomBack(f.st) == StepResult::Done) {
    }
    EXPECT_EQ(f.st.First(), 10); // the second of the ten views
    EXPECT_EQ(f.st.AxisMin[0], 1.0f);
    EXPECT_EQ(ZoomForward(f.st), StepResult::Done);
    EXPECT_EQ(f.st.First(), 20);
    // A new span after back gives up the forward levels.
    PushZoomHistory(f.st);
    EXPECT_EQ(f.st.ZoomTop, f.st.ZoomDepth);
    EXPECT_EQ(ZoomForward(f.st), StepResult::Beeped);
}

TEST(GraphView, ZoomSpanNeedsFiftyRecords) {
    Fixture f(1001);
    // 1000 minutes over 1000 columns: one record per column.
    const PlotRect plot{0, 35, 1000, 400};
    ZoomSpan s = ZoomSpanOf(f.st, plot, 100, 149);
    EXPECT_EQ(s.i2 - s.i1, 49);
    EXPECT_FALSE(s.accepted);
    s = ZoomSpanOf(f.st, plot, 150, 100); // right to left: the same span
    EXPECT_EQ(s.i1, 100);
    EXPECT_EQ(s.i2, 150);
    ASSERT_TRUE(s.accepted);
    ApplyZoomSpan(f.st, s);
    EXPECT_EQ(f.st.First(), 100);
    EXPECT_EQ(f.st.ViewLength, 50);
    EXPECT_EQ(f.st.ZoomDepth, 1);
}

TEST(GraphView, CursorsAndReadoutStayInsideTheView) {
    Fixture f(1000);
    SetNumberLocale({".", ","});
    f.st.SetView(200, 100);
    const PlotRect plot{100, 35, 199, 400};
    // Three Ctrl+clicks: cursor 1, cursor 2, then cursor 2 moves.
    EXPECT_EQ(PlaceCursor(f.st, RecordAtColumn(f.st, plot, 110), false), 1);
    EXPECT_EQ(f.st.CursorOne, 210);
    EXPECT_EQ(PlaceCursor(f.st, RecordAtColumn(f.st, plot, 120), true), 2);
    EXPECT_EQ(PlaceCursor(f.st, RecordAtColumn(f.st, plot, 130), true), 2);
    EXPECT_EQ(f.st.CursorTwo, 230);
    EXPECT_EQ(f.st.CursorOne, 210);
    // Cursor 1's button up: the next click moves cursor 1.
    EXPECT_EQ(PlaceCursor(f.st, RecordAtColumn(f.st, plot, 140), false), 1);
    EXPECT_EQ(f.st.CursorOne, 240);
    // Right of the last shown record: the last shown record, never past it.
    EXPECT_EQ(RecordAtColumn(f.st, plot, 5000), 99);
    const Readout r = ReadoutAt(f.st, RecordAtColumn(f.st, plot, 5000));
    EXPECT_EQ(r.lines[0], "U1avg:  299.00 V");
    // A plot without width has no scale, and no division by zero.
    EXPECT_EQ(RecordAtColumn(f.st, PlotRect{100, 35, 100, 400}, 150), 0);
}

LoadedDataFile FileWith(std::vector<int> quantities, int records, uint8_t i0Type = 5) {
    LoadedDataFile f;
    for (int q : quantities) {
        f.QuantityArrays[static_cast<size_t>(q)] = std::make_unique<float[]>(static_cast<size_t>(records));
    }
    f.ActivePowerArrays[PowerTotal] = std::make_unique<float[]>(static_cast<size_t>(records));
    f.RecordTimes = std::make_unique<double[]>(static_cast<size_t>(records));
    f.RecordStatus = std::make_unique<uint8_t[]>(static_cast<size_t>(records));
    f.RecordCount = records;
    f.I0InputType = i0Type;
    return f;
}

TEST(GraphQuantities, SlotsFollowBoxOrder) {
    test::InstallNumberedLanguage();
    const LoadedDataFile file = FileWith({2, 17, 11}, 5);
    QuantityTicks ticks{};
    ticks[39] = ticks[4] = ticks[0] = true; // ticked as 40, 5, 1
    const CurveSlots s = FillCurveSlots(file, ticks, DefaultQuantityColours());
    EXPECT_EQ(s.ShownQuantity[0], file.Quantity(2));
    EXPECT_EQ(s.ShownQuantity[1], file.Quantity(17));
    EXPECT_EQ(s.ShownQuantity[2], file.ActivePowerArrays[PowerTotal].get());
    EXPECT_EQ((std::array<uint8_t, 3>{s.SlotUnit[0], s.SlotUnit[1], s.SlotUnit[2]}),
              (std::array<uint8_t, 3>{1, 2, 4}));
    EXPECT_EQ(s.SlotName[2], "T1384");
    EXPECT_EQ(s.SlotColour[2], 0x808000u);
    for (int k = 3; k < 9; ++k) {
        EXPECT_EQ(s.ShownQuantity[static_cast<size_t>(k)], nullptr);
        EXPECT_EQ(s.SlotUnit[static_cast<size_t>(k)], 0);
    }
    EXPECT_EQ(s.UsedSlots(), 3);

    // A temperature sensor on I0: unit 8 and the temperature name.
    const LoadedDataFile temp = FileWith({11}, 5, TemperatureInputType);
    QuantityTicks t{};
    t[6] = true;
    const CurveSlots ts = FillCurveSlots(temp, t, DefaultQuantityColours());
    EXPECT_EQ(ts.SlotUnit[0], 8);
    EXPECT_EQ(ts.SlotName[0], "T1390");
    EXPECT_EQ(SlotNameOf("cos φ1 mean value"), "cos φ1 me");
}

TEST(GraphQuantities, ColoursFileByItsLength) {
    test::TempDir dir;
    const std::string path = dir.Path() + "/colors.r20";
    QuantityColours mine{};
    for (size_t k = 0; k < mine.size(); ++k)
        mine[k] = static_cast<uint32_t>(0x010203 * (k + 1));
    ASSERT_TRUE(WriteQuantityColours(path, mine));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    ASSERT_EQ(bytes.size(), 168u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x03); // red first, little-endian
    for (size_t size : {167u, 168u, 169u}) {
        std::string cut = bytes.substr(0, std::min<size_t>(size, 168));
        cut.resize(size, '\x7f');
        ASSERT_TRUE(WriteFileAtomic(path, cut));
        QuantityColours read = DefaultQuantityColours();
        EXPECT_EQ(ReadQuantityColours(path, read), size >= 168) << size;
        EXPECT_EQ(read == mine, size >= 168) << size;
    }
    EXPECT_FALSE(ReadQuantityColours(dir.Path() + "/missing.r20", mine));
    // Bytes after the colours are ignored, but a file far larger than any
    // colours file is refused before a byte of it is read.
    ASSERT_TRUE(test::MakeSparseFile(path, ColoursFileLimit + 1));
    test::FileReadWatch watch(path);
    ASSERT_TRUE(watch.Watching());
    EXPECT_FALSE(ReadQuantityColours(path, mine));
    EXPECT_EQ(watch.Reads(), 0);
    // Default colours begin with blue, green, red.
    const QuantityColours d = DefaultQuantityColours();
    EXPECT_EQ(d[0], 0xFF0000u);
    EXPECT_EQ(d[1], 0x008000u);
    EXPECT_EQ(d[2], 0x0000FFu);
    EXPECT_EQ(d[36], 0x800000u);
    EXPECT_EQ(d[41], 0xEF52B8u);
}

TEST(GraphRanges, CellChecksAndOk) {
    SetNumberLocale({".", ","});
    RangeCells cells{{"12a", "5"}, {"-", "7"}, {"-2e15", "3e15"}};
    const std::vector<int> ids = CheckRangeCells(cells);
    EXPECT_EQ(ids, (std::vector<int>{1236, 1236, 1234, 1235}));
    EXPECT_EQ(cells[0][0], "12");
    EXPECT_EQ(cells[1][0], "");
    EXPECT_EQ(cells[2][0], "-2e15"); // reported, not changed

    RangeCells ok{{"10", "5"}, {"", "4"}, {"9", "1"}};
    EXPECT_EQ(FinishRangeCells(ok), 1237);
    EXPECT_EQ(ok[0][0], "5");
    EXPECT_EQ(ok[0][1], "10");
    EXPECT_EQ(ok[1][0], "0");
    EXPECT_EQ(ok[2][0], "9"); // rows after the swapped one are not examined
    RangeCells equal{{"3", "3"}};
    EXPECT_EQ(FinishRangeCells(equal), 0);

    SetNumberLocale({",", " "});
    EXPECT_EQ(ParseRangeValue("1,5"), 1.5);
    EXPECT_EQ(GeneralFloatText(2.25), "2,25");
    SetNumberLocale({".", ","});
}

TEST(GraphOffer, NeedsTwoRecords) {
    EXPECT_FALSE(TimeCourseOffered(FileWith({2}, 0)));
    EXPECT_FALSE(TimeCourseOffered(FileWith({2}, 1)));
    EXPECT_TRUE(TimeCourseOffered(FileWith({2}, 2)));
}

} // namespace
} // namespace vrx
