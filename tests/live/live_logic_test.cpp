// The live meter's arithmetic and geometry, without a display: the table's
// texts and overloads, full scales, the guard of every division, phasor
// geometry, spectra, and pictures too small for their grids.
#include "live/LiveHarmonics.h"
#include "live/LiveMeter.h"
#include "live/LivePhasors.h"
#include "live/LiveWaveforms.h"
#include "shell/Arithmetic.h"
#include "shell/Format.h"
#include "shell/Language.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace vrx {
namespace {

// Texts become "T" plus their id, so id 2624 reads "T2624". Numbers use "." and "," as the
// "10,000.00" cells show.
class LiveLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageTable table;
        for (int id = 1; id <= 3000; ++id)
            table.texts.push_back("T" + std::to_string(id));
        SetLanguageTable(table);
        SetNumberLocale({".", ","});
    }
};

// A balanced 230/400 V system at 50 A, phase voltages shown.
MeterTableInput Balanced() {
    // Slots 0–2 hold the voltages, 3 the fourth input, 4–6 the currents, 7–9 the powers and 16–18
    // the angles, as the table cells below read them back.
    MeterTableInput in;
    in.values.fill(0.0f);
    for (int k = 0; k < 3; ++k) {
        in.values[k] = 230.0f;
        in.values[4 + k] = 50.0f;
        in.values[7 + k] = 10000.0f;
        in.values[16 + k] = -30.0f;
    }
    in.values[3] = 5.0f;
    // The 398.3717 V nominal is line-to-line. With voltageMode 1 the voltage full scale is
    // 398.3717 × 1.3 × 0.57735 ≈ 299, and the currents' is 1.3 × 100 = 130.
    in.nominal = {398.3717f, 100.0f, 100.0f, 100.0f, 100.0f};
    in.voltageMode = 1;
    in.fullScale = ComputeFullScale(in.nominal, 1, 1, 0.0f);
    in.outOfRangeText = "OVER";
    return in;
}

TEST_F(LiveLogicTest, TableValuesRangesAndPercent) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // A false return means no value is overloaded. Row 7 column 4 is the sum of the three 10,000
    // powers.
    EXPECT_FALSE(FillMeterTable(cells, in));
    EXPECT_EQ(cells[1][1], "       230.00"); // 398.37 / sqrt 3
    EXPECT_EQ(cells[2][2], "       230.00");
    EXPECT_EQ(cells[3][3], "       100.00");
    EXPECT_EQ(cells[4][1], "       100.00");
    EXPECT_EQ(cells[5][4], "       5.00");
    EXPECT_EQ(cells[7][1], "       10,000.00");
    EXPECT_EQ(cells[7][4], "       30,000.00");
    EXPECT_EQ(cells[10][1], "       -30.00");
    EXPECT_NEAR(in.fullScale[0], 299.0f, 0.01f);
    EXPECT_FLOAT_EQ(in.fullScale[1], 130.0f);
}

TEST_F(LiveLogicTest, OverloadedVoltageHidesItsPhaseAndTheTotals) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // U2's value of 300 passes the 299 full scale. Its cells show outOfRangeText, row 3 is marked
    // with "~", and in rows 7–9 only U2's column and the totals column read OVER.
    in.values[1] = 300.0f; // above 299
    EXPECT_TRUE(FillMeterTable(cells, in));
    EXPECT_EQ(cells[2][2], "OVER");
    EXPECT_EQ(cells[3][2].substr(0, 8), "       ~");
    for (int row = 7; row <= 9; ++row) {
        EXPECT_EQ(cells[row][2], "OVER");
        EXPECT_EQ(cells[row][4], "OVER");
        EXPECT_NE(cells[row][1], "OVER");
        EXPECT_NE(cells[row][3], "OVER");
    }
}

TEST_F(LiveLogicTest, OverloadedFourthInputLeavesTheTotals) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // 131 exceeds the fourth input's 130 full scale. This hides only that cell; the totals of the
    // phases stay.
    in.values[3] = 131.0f;
    EXPECT_TRUE(FillMeterTable(cells, in));
    EXPECT_EQ(cells[5][4], "OVER");
    EXPECT_EQ(cells[7][4], "       30,000.00");
}

TEST_F(LiveLogicTest, EqualToFullScaleAndNanAreWithinRange) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // The comparison is strict, so exactly 130 is within range. NaN is not an overload either; it
    // prints as "-".
    in.values[4] = 130.0f;
    in.values[5] = std::nanf("");
    EXPECT_FALSE(FillMeterTable(cells, in));
    EXPECT_EQ(cells[5][1], "       130.00");
    EXPECT_EQ(cells[5][2], "       -");
    EXPECT_EQ(cells[6][2], "       -");
}

TEST_F(LiveLogicTest, ZeroFullScaleShowsNoNumberInsteadOfInfinity) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // A zero nominal gives a zero full scale. Its percent cell then reads "-", and no cell
    // anywhere contains inf or nan.
    in.nominal[1] = 0.0f;
    in.fullScale = ComputeFullScale(in.nominal, 1, 1, 0.0f);
    FillMeterTable(cells, in);
    EXPECT_EQ(cells[6][1], "       -");
    for (const auto& row : cells)
        for (const auto& cell : row) {
            EXPECT_EQ(cell.find("inf"), std::string::npos) << cell;
            EXPECT_EQ(cell.find("nan"), std::string::npos) << cell;
        }
    // SafeRatio returns nothing for a zero, NaN or infinite divisor, or for a NaN dividend. 3/2
    // gives 1.5.
    EXPECT_FALSE(SafeRatio(1.0, 0.0));
    EXPECT_FALSE(SafeRatio(std::nan(""), 2.0));
    EXPECT_FALSE(SafeRatio(1.0, std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(*SafeRatio(3.0, 2.0), 1.5);
}

TEST_F(LiveLogicTest, TemperatureSensorOnTheFourthInput) {
    MeterTableCells cells;
    MeterTableInput in = Balanced();
    // With the sensor probe, the full scale is 1.838 × 103.5389 − 40.35 ≈ 149.95. The value reads
    // in °C, and its percent is (21.5 + 40.35) × 100 / 103.5389 ≈ 59.74.
    in.probeI0 = SensorProbeCode;
    in.sensorOffset = -40.35f;
    in.nominal[4] = 103.5389f;
    in.values[3] = 21.5f;
    in.fullScale = ComputeFullScale(in.nominal, 1, in.probeI0, in.sensorOffset);
    EXPECT_NEAR(in.fullScale[4], 1.838f * 103.5389f - 40.35f, 1e-3);
    FillMeterTable(cells, in);
    EXPECT_EQ(cells[4][4], "");
    EXPECT_EQ(cells[5][4], "       21.50 °C");
    EXPECT_EQ(cells[6][4], "       " + FormatNumber((21.5 + 40.35) * 100.0 / 103.5389, 2, true));
}

TEST_F(LiveLogicTest, LineToLineVoltagesAndUnsetRanges) {
    MeterInputValues nominal{400.0f, 100.0f, 100.0f, 200.0f, 100.0f};
    // voltageMode 0 leaves the line-to-line nominal unscaled: 1.3 × 400 = 520. The 200 on the
    // fourth slot makes the current ranges unequal.
    EXPECT_FLOAT_EQ(ComputeFullScale(nominal, 0, 1, 0.0f)[0], 520.0f);
    EXPECT_FALSE(CurrentRangesEqual(nominal));
    EXPECT_FALSE(RangesUnset(nominal));
    // One nominal that holds UnsetRangePattern is enough for RangesUnset.
    nominal[2] = std::bit_cast<float>(UnsetRangePattern);
    EXPECT_TRUE(RangesUnset(nominal));
}

TEST_F(LiveLogicTest, FullScaleIsTheOnceRoundedProduct) {
    // Nominal values whose single-precision product is one float step off:
    // the full scale is 1.3 x nominal (and x 0.5773502717 for phase
    // voltages) formed in double and rounded once.
    struct Case {
        float nominal;
        int voltageMode;
        float voltage, current;
    } cases[] = {
        {398.3717f, 0, 517.88324f, 517.88324f}, {690.0f, 0, 897.0f, 897.0f},
        {690.0f, 1, 517.88318f, 897.0f},        {5.0f, 1, 3.7527769f, 6.5f},
        {11000.0f, 0, 14300.0f, 14300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nominal << " mode " << c.voltageMode);
        // All five nominals are equal, so slot 0 checks the voltage rule and slots 1–4 the current
        // rule.
        const MeterInputValues nominal{c.nominal, c.nominal, c.nominal, c.nominal, c.nominal};
        const MeterInputValues fs = ComputeFullScale(nominal, c.voltageMode, 1, 0.0f);
        // Exact equality: for example, 5 × 1.3 × 0.5773502717 = 3.752776… in double, which rounds
        // once to 3.7527769f.
        EXPECT_EQ(fs[0], c.voltage);
        for (size_t k = 1; k <= 4; ++k)
            EXPECT_EQ(fs[k], c.current);
        // The sensor's full scale: 1.838 x nominal + offset, rounded once.
        EXPECT_EQ(ComputeFullScale(nominal, c.voltageMode, SensorProbeCode, -40.35f)[4],
                  static_cast<float>(1.838 * c.nominal + -40.35f));
    }
}

TEST_F(LiveLogicTest, PerPhasePhasorGeometry) {
    PhasorInput in;
    in.values[0] = 230.0f; // exactly nominal: the 100 % ring
    in.values[4] = 100.0f; // I1 at its nominal value
    in.values[16] = 90.0f; // leading by 90 degrees: straight up
    in.values[1] = 299.0f; // full scale: 130 %
    in.fullScale = {299.0f, 130.0f, 130.0f, 130.0f, 130.0f};
    PhasorPicture p = PhasorsPerPhase(741, 285, in, {"0", "90", "180", "270"});
    auto arrow = [&](const std::string& name) {
        for (const auto& a : p.arrows)
            if (a.name == name)
                return a;
        ADD_FAILURE() << name;
        return PhasorArrow{};
    };
    PhasorArrow u1 = arrow("U1");
    EXPECT_EQ(u1.x0, 123);
    EXPECT_EQ(u1.y0, 142);
    EXPECT_EQ(u1.x1, 123 + 66); // trunc(0.8 x 83)
    EXPECT_EQ(u1.y1, 142);
    PhasorArrow i1 = arrow("I1");
    EXPECT_EQ(i1.x1, 123);
    EXPECT_EQ(i1.y1, 142 - 66);
    PhasorArrow u2 = arrow("U2");
    EXPECT_EQ(u2.x0, 369);
    EXPECT_EQ(u2.x1, 369 + 86); // 130 % reaches beyond the 125 % ring (83)
    // Rings of the three diagrams: five each.
    EXPECT_EQ(ItemsOf<PictureCircle>(p.picture).size(), 15u);
}

TEST_F(LiveLogicTest, CompleteDiagramWithItsSums) {
    PhasorInput in;
    in.fullScale = {299.0f, 130.0f, 130.0f, 130.0f, 130.0f};
    const float third = static_cast<float>(2.0 * std::numbers::pi / 3.0);
    in.voltageAngles = {third, third};
    for (int k = 0; k < 3; ++k) {
        in.values[k] = 230.0f;
        in.values[4 + k] = 100.0f;
        in.values[16 + k] = 0.0f;
    }
    in.values[6] = 0.0f; // I3 missing: the current sum is -I3's place
    // 441 × 415 puts the centre at (220, 207) and makes the 100 % length trunc(0.8 × 167) = 133.
    // The eight arrows are U1–U3, I1–I3 and the sums U0 and I0.
    PhasorPicture p = PhasorDiagram(450 - 9, 450 - 35, in);
    std::map<std::string, PhasorArrow> arrows;
    for (const auto& a : p.arrows)
        arrows[a.name] = a;
    ASSERT_EQ(arrows.size(), 8u);
    EXPECT_EQ(arrows["U1"].x0, 220);
    EXPECT_EQ(arrows["U1"].y0, 207);
    const int len = static_cast<int>(0.8 * 167);
    EXPECT_EQ(arrows["U1"].x1, 220 + len);
    // U2 at 120 degrees: up and to the left.
    EXPECT_NEAR(arrows["U2"].x1, 220 - len / 2, 1);
    EXPECT_NEAR(arrows["U2"].y1, 207 - len * 0.866, 1);
    // Balanced voltages add up to nothing.
    EXPECT_NEAR(arrows["U0"].x1, 220, 1);
    EXPECT_NEAR(arrows["U0"].y1, 207, 1);
    // I1 + I2 = -I3 direction (240 + 180 = 60 degrees), one phase long.
    EXPECT_NEAR(arrows["I0"].x1, 220 + len * 0.5, 2);
    EXPECT_NEAR(arrows["I0"].y1, 207 - len * 0.866, 2);

    // Zero amplitudes still give a valid sum with angle 0, while a zero full scale makes the sum
    // invalid.
    PhasorSum zero = SumOfPhasors({0.0, 0.0, 0.0}, {0.0, 1.0, 2.0}, 299.0f, 100.0);
    EXPECT_TRUE(zero.valid);
    EXPECT_EQ(zero.angle, 0.0);
    EXPECT_FALSE(SumOfPhasors({1.0, 1.0, 1.0}, {0.0, 1.0, 2.0}, 0.0f, 100.0).valid);
}

TEST_F(LiveLogicTest, PhasorsOfAZeroFullScaleAreLeftOut) {
    PhasorInput in;
    // I1's zero full scale leaves I1 out, and five of the six arrows remain.
    in.fullScale = {299.0f, 0.0f, 130.0f, 130.0f, 130.0f};
    for (int k = 0; k < 3; ++k) {
        in.values[k] = 230.0f;
        in.values[4 + k] = 50.0f;
    }
    PhasorPicture p = PhasorsPerPhase(741, 285, in, {});
    for (const auto& a : p.arrows)
        EXPECT_NE(a.name, "I1");
    EXPECT_EQ(p.arrows.size(), 5u);
}

// One period of `peak` x sin(k t) in U1's buffer (and what else is set).
SampleBuffers SineSamples(std::initializer_list<std::pair<int, float>> harmonics) {
    SampleBuffers s;
    for (int i = 0; i < WaveformSamples; ++i) {
        float v = 0.0f;
        for (auto [k, peak] : harmonics)
            v += peak * static_cast<float>(std::sin(2.0 * std::numbers::pi * k * i / 64.0));
        // Only the even slots receive a sample, and only U1 is marked present.
        s.buffers[BufU1][2 * i] = v;
    }
    s.present[BufU1] = true;
    return s;
}

TEST_F(LiveLogicTest, SpectrumOfKnownHarmonics) {
    ChannelBoxes boxes{};
    boxes.fill(true);
    // Each peak returns as the magnitude of its bin within 0.01, and the bins without a sine read
    // 0. U2 is ticked but was never read, so it is absent.
    Spectra s = ComputeSpectra(SineSamples({{1, 325.0f}, {3, 30.0f}, {5, 12.0f}}), boxes);
    for (int k = 0; k <= 20; ++k) {
        float expected = k == 1 ? 325.0f : k == 3 ? 30.0f : k == 5 ? 12.0f : 0.0f;
        EXPECT_NEAR(s.magnitude[BufU1][k], expected, 0.01f) << k;
    }
    EXPECT_FALSE(s.absent[BufU1]);
    EXPECT_TRUE(s.absent[BufU2]); // ticked, but nothing was read
    auto table = HarmonicTable(s);
    // The table has a header row, then one row per harmonic 0–20: 22 rows.
    ASSERT_EQ(table.size(), 22u);
    EXPECT_EQ(table[0][1], "          T2624");
    EXPECT_EQ(table[1][0], "     0h");
    EXPECT_EQ(table[2][1].substr(0, 6), "325.00");
    EXPECT_EQ(table[2][2], ""); // U2 absent
}

// Angles reach the table from the real and imaginary part of a bin; those
// whose text would read 360 (the single-precision arithmetic gives 360.00006
// for a tiny negative imaginary part) are the direction 0 and read as 0.
TEST_F(LiveLogicTest, HarmonicAnglesAroundZeroAndFullCircle) {
    struct Case {
        float re, im;
        const char* angle;
    };
    // Angles under 10 show three decimals and larger ones two. For example, −0.05 gives atan(0.05
    // / 325) ≈ 0.0088° below zero, which reads 359.99.
    const Case cases[] = {
        {325.0f, 0.0f, "0.000"},     {325.0f, -0.0f, "0.000"},   {325.0f, 1e-6f, "0.000"},
        {325.0f, 2.0f, "0.353"},     {325.0f, -1e-6f, "0.000"},  {325.0f, -1e-3f, "0.000"},
        {325.0f, -0.02f, "0.000"},   {325.0f, -0.05f, "359.99"}, {325.0f, -2.0f, "359.65"},
        {-325.0f, -1e-6f, "180.00"}, {0.0f, -325.0f, "0.000"},   {1e-6f, -325.0f, "270.00"},
    };
    for (const Case& c : cases) {
        Spectra s;
        // Row 2 is harmonic 1, after the header and 0h, and its cell joins magnitude and angle.
        s.magnitude[BufU1][1] = 230.1f;
        s.angle[BufU1][1] = PhaseAngle(c.re, c.im);
        EXPECT_EQ(HarmonicTable(s)[2][1], std::string("230.10 (") + c.angle + "°)") << c.re << ", " << c.im;
    }
}

TEST_F(LiveLogicTest, UntickedChannelsReadZero) {
    // With no box ticked, U1's spectrum stays zero and the picture keeps only the label band's
    // bar.
    ChannelBoxes boxes{};
    Spectra s = ComputeSpectra(SineSamples({{1, 100.0f}}), boxes);
    auto table = HarmonicTable(s);
    EXPECT_EQ(table[2][1], "0.000 (0.000°)");
    Picture p = SpectrumPicture(513, 305, s);
    EXPECT_EQ(ItemsOf<PictureBar>(p).size(), 1u); // the label band only
}

TEST_F(LiveLogicTest, SpectrumBarsOfOneSineFillTheHeight) {
    ChannelBoxes boxes{};
    boxes[0] = true; // U1 only
    Spectra s = ComputeSpectra(SineSamples({{1, 100.0f}}), boxes);
    Picture p = SpectrumPicture(513, 305, s);
    // 513 / 21 = 24 pixels per harmonic, so harmonic 1's bar spans 24 to 48 and alone reaches the
    // top.
    const int step = 513 / 21;
    int full = 0;
    const auto bars = ItemsOf<PictureBar>(p);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].bottom, SpectrumBandHeight); // the label band first
    for (const auto& b : std::vector<PictureBar>(bars.begin() + 1, bars.end())) {
        EXPECT_EQ(b.bottom, 305);
        if (b.top <= 1) {
            ++full;
            EXPECT_EQ(b.left, step);
            EXPECT_EQ(b.right, 2 * step);
        }
    }
    EXPECT_EQ(full, 1);
    // 21 vertical lines (513 mod 21 = 9 <= 24) with the labels 0 .. 20.
    int labels = 0;
    for (const auto& t : ItemsOf<PictureText>(p))
        labels += t.background == LiveColour::Blue ? 1 : 0;
    EXPECT_EQ(labels, 21);
}

TEST_F(LiveLogicTest, PicturesSmallerThanTheirGridsEnd) {
    ChannelBoxes boxes{};
    boxes.fill(true);
    Spectra s = ComputeSpectra(SineSamples({{1, 100.0f}}), boxes);
    SampleBuffers samples;
    samples.read.fill(true);
    // Zero, tiny and negative sizes must all return; for each of them the spectrum draws at most
    // 100 lines.
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {20, 30}, {21, 30}, {3, 3}, {-5, 10}}) {
        EXPECT_LE(ItemsOf<PictureLine>(SpectrumPicture(w, h, s)).size(), 100u);
        WaveformPicture(w, h, samples);
        PhasorsPerPhase(w, h, {}, {});
        PhasorDiagram(w, h, {});
    }
    // 20 pixels is narrower than 21 harmonic columns, so the spectrum draws no lines at all.
    EXPECT_TRUE(ItemsOf<PictureLine>(SpectrumPicture(20, 300, s)).empty());
}

TEST_F(LiveLogicTest, ZeroCrossingsAndVoltageAngles) {
    WaveformReply r;
    // Samples 10–39 are negative and the rest positive.
    for (int i = 0; i < 64; ++i)
        r.samples[i] = static_cast<int16_t>(i < 10 ? 500 : i < 40 ? -500 : 500);
    r.samples[12] = -5; // a small negative sample counts as positive
    // The offsets are taken with height 219. Sample 12's offset 0 breaks the negative run, so the
    // falling crossing found is 13, and 1023 maps to 109, half of 219.
    auto offsets = PixelOffsets(r, 219);
    EXPECT_EQ(offsets[12], 0);
    EXPECT_EQ(FallingCrossing(offsets), 13);
    r.samples[63] = 1023;
    EXPECT_EQ(PixelOffsets(r, 219)[63], 109);
    // Each angle is the crossing distance times SampleAngle: 31 − 10 = 21, then 53 − 31 = 22.
    auto angles = VoltageAnglesOf({10, 31, 53});
    EXPECT_FLOAT_EQ(angles[0], 21 * SampleAngle);
    EXPECT_FLOAT_EQ(angles[1], 22 * SampleAngle);
}

TEST_F(LiveLogicTest, ScalingByTheFullScale) {
    WaveformReply r;
    r.samples[0] = 1023;
    r.samples[1] = -512;
    ComplexPeriod out{};
    // Outputs are in pairs, so sample 1 lands in out[2]. 1023 maps to the full scale, and −512 to
    // −512 × 299 / 1023 ≈ −149.65. A zero or NaN full scale is refused.
    ASSERT_TRUE(ScaleSamples(r, 299.0f, out));
    EXPECT_FLOAT_EQ(out[0], 299.0f);
    EXPECT_NEAR(out[2], -512 * 299.0 / 1023.0, 1e-3);
    EXPECT_FALSE(ScaleSamples(r, 0.0f, out));
    EXPECT_FALSE(ScaleSamples(r, std::nanf(""), out));
}

} // namespace
} // namespace vrx
