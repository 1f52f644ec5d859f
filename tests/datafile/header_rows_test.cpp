// The 19 rows of the header window for representative headers, with the
// language table answering "T<id>" for text id.
#include "DataFileFixture.h"

#include "datafile/HeaderRows.h"
#include "shell/Format.h"
#include "shell/ProbeNames.h"

namespace vrx::test {
namespace {

// Rows go through the same header decoder the file reader uses.
class HeaderRowsTest : public DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // With '.' as the decimal sign and ',' as the thousands separator, 22000 prints as
        // 22,000.00.
        SetNumberLocale({".", ","});
    }
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; the rows
    // are returned even after a failed decode.
    static HeaderRowTexts Rows(const vrxsim::Measurement& m) {
        DataFileHeader h;
        EXPECT_EQ(DecodeHeader(vrxsim::BuildHeader(m), h), HeaderStatus::Ok);
        return HeaderRowValues(h);
    }
};

// Each value row starts with two spaces. Language texts appear as T<id>.
TEST_F(HeaderRowsTest, FileOfTheDownloadEngine) {
    vrxsim::Measurement m;
    m.quantities = {U1max, U1pru, I0max, F3min};
    m.probeCodes = {0, 5, 5, 5};
    const HeaderRowTexts v = Rows(m);
    // Probe code 5 on I1..I3 and code 0 on I0 all show a 100 A range with the probe's name.
    const std::string probe5 = "  100A (" + ProbeName(5) + ")";
    const HeaderRowTexts expected = {"  VRX20 v3.2",
                                     "  1234",
                                     "  20.3. 2009   9:30.15",
                                     "  230.00 V    T897",
                                     "  5.3. 2009   14:00.00",
                                     "  T874",
                                     "  10T877",
                                     "  T878 T881 ",
                                     "  T887 ",
                                     "  T878 ",
                                     "  T894",
                                     "  T888",
                                     "  Substation",
                                     "  Feeder 2",
                                     "  J. Novak",
                                     "  100A (" + ProbeName(0) + ")",
                                     probe5,
                                     probe5,
                                     probe5};
    // Rows are compared one at a time so that a failure names its row.
    for (int r = 0; r < HeaderRowCount; ++r)
        EXPECT_EQ(v[static_cast<size_t>(r)], expected[static_cast<size_t>(r)]) << "row " << r;

    const HeaderRowTexts labels = HeaderRowLabels();
    EXPECT_EQ(labels[0], "  T851");
    EXPECT_EQ(labels[RowClockSync], "  T864");
    EXPECT_EQ(labels[RowInputI3], "  T871");
    // The copy has a title line with the file name alone, then the 19 rows, each ending in CR LF,
    // which makes 20 line breaks. A tab separates each label from its value.
    const std::string copy = HeaderCopyText(HeaderTitle("/data/week 12.vrx"), labels, v);
    EXPECT_EQ(copy.substr(0, 20), "T850  week 12.vrx\r\n ");
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), 20);
    EXPECT_NE(copy.find("  T852\t  1234\r\n"), std::string::npos);
}

TEST_F(HeaderRowsTest, TransformerRatiosTemperatureAndTheOneRange) {
    vrxsim::Measurement m;
    m.quantities = {I0max, I0min, I0pru};
    // Probe codes of I1..I3 missing, ranges present: transformer ratios.
    m.probeCodes = {0, 0, 0, 0};
    // The ranges are given in the order I1, I2, I3, I0, as the I0 row showing 25 A confirms.
    m.currentRanges = {400, 400.9f, 400, 25};
    HeaderRowTexts v = Rows(m);
    EXPECT_EQ(v[RowInputI0], "  25A (25A/5A)");
    // 400.9 is shown as 400 A, so the range is truncated, not rounded.
    EXPECT_EQ(v[RowInputI2], "  400A (400A/5A)");

    // A temperature sensor on the fourth input.
    m.probeCodes = {13, 0, 0, 0};
    v = Rows(m);
    EXPECT_EQ(v[RowInputI0], "  " + ProbeName(13));
    EXPECT_EQ(v[RowMaxima], "  T566 ");
    m.probeCodes = {13, 7, 7, 7};
    // The sensor name holds even when I1..I3 carry probe code 7.
    EXPECT_EQ(Rows(m)[RowInputI0], "  " + ProbeName(13));

    // One range field zero, or no marker: all four rows show the range at 27.
    m.probeCodes = {13, 0, 0, 0};
    m.currentRanges = {400, 0, 400, 25};
    // 150.7 is truncated to 150 A.
    m.fallbackCurrentRange = 150.7f;
    v = Rows(m);
    for (int r = RowInputI0; r <= RowInputI3; ++r)
        EXPECT_EQ(v[static_cast<size_t>(r)], "  150A (150A/5A)");

    m.probeCodes = {14, 5, 5, 5};
    EXPECT_EQ(Rows(m)[RowMeans], "  ? ");
    // 200 is -56 as a signed byte, which is not the temperature code.
    m.probeCodes = {200, 5, 5, 5}; // below 13 as a signed byte
    EXPECT_EQ(Rows(m)[RowMeans], "  T881 ");
}

TEST_F(HeaderRowsTest, ModesIntervalsAndLongTexts) {
    vrxsim::Measurement m;
    // All 15 bytes are read, even though no zero ends them.
    m.identification = "VRX20 ABCDEFGHI"; // 15 characters, no terminating zero
    m.voltageRange = 22000;
    m.phaseFlag = 1;
    m.startMode = 2;
    m.intervalSeconds = 59;
    m.memoryMode = 1;
    m.clockSync = 1;
    HeaderRowTexts v = Rows(m);
    EXPECT_EQ(v[RowIdentification], "  VRX20 ABCDEFGHI");
    // Phase flag 1 shows T896 instead of T897.
    EXPECT_EQ(v[RowVoltageRange], "  22,000.00 V    T896");
    EXPECT_EQ(v[RowStartMode], "  T876");
    // 59 seconds truncates to 0 minutes, and 90 seconds to 1 minute.
    EXPECT_EQ(v[RowInterval], "  0T877");
    EXPECT_EQ(v[RowMemoryMode], "  T895");
    EXPECT_EQ(v[RowClockSync], "  T889");
    // With no maxima to list, the row is only its two-space prefix.
    EXPECT_EQ(v[RowMaxima], "  ");
    m.intervalSeconds = 90;
    m.startMode = 3;
    v = Rows(m);
    EXPECT_EQ(v[RowInterval], "  1T877");
    EXPECT_EQ(v[RowStartMode], "  T875");
}

} // namespace
} // namespace vrx::test
