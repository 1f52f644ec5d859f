// The header decoder against the generator's own writer, the checks every
// reader makes first, and the classification of raw values and times.
#include "DataFileFixture.h"

#include "datafile/DataFileFormat.h"
#include "shell/DateTime.h"

namespace vrx::test {
namespace {

// Builds a header with the generator's writer, decodes it, checks each field, then encodes the
// decoded header again and compares the bytes.
TEST(DataFileFormat, DecodesEveryHeaderField) {
    vrxsim::Measurement m;
    // Three quantities give RecordedCount 3 and RecordLength 6 + 2 x 3 = 12, as checked further
    // down.
    m.quantities = {U1max, I0pru, F3pru};
    m.identification = "VRX20 v3.2";
    m.serialNumber = 40000;
    // Dates are given with the full year, but the decoded stamp keeps only the year within the
    // century, so 2009 comes back as 9.
    m.download = {2009, 3, 20, 9, 30, 15};
    m.start = {2009, 3, 5, 14, 5, 7};
    m.voltageRange = 400.0f;
    m.phaseFlag = 1;
    m.currentRanges = {100, 200, 300, 50};
    m.fallbackCurrentRange = 75;
    m.i0Offset = -40.35f;
    m.probeCodes = {13, 1, 2, 3};
    m.texts = {"M\xEC\xF8il", "ABCDEFGHIJKLMNOPQRST", ""}; // "Měřil" in Windows-1250, 20 characters
    m.startMode = 3;
    m.memoryMode = 1;
    m.clockSync = 1;
    m.setupNumber = 3;
    m.intervalSeconds = 900;
    const std::vector<uint8_t> bytes = vrxsim::BuildHeader(m);

    DataFileHeader h;
    ASSERT_EQ(DecodeHeader(bytes, h), HeaderStatus::Ok);
    EXPECT_EQ(h.identification, "VRX20 v3.2");
    EXPECT_EQ(h.serialNumber, 40000);
    // The arrays list day, month, year first, the order of the decoded fields.
    EXPECT_EQ((std::array<int, 6>{h.download.day, h.download.month, h.download.year, h.download.hour,
                                  h.download.minute, h.download.second}),
              (std::array<int, 6>{20, 3, 9, 9, 30, 15}));
    EXPECT_EQ((std::array<int, 6>{h.start.day, h.start.month, h.start.year, h.start.hour, h.start.minute,
                                  h.start.second}),
              (std::array<int, 6>{5, 3, 9, 14, 5, 7}));
    EXPECT_FLOAT_EQ(h.voltageRange, 400.0f);
    EXPECT_EQ(h.phaseFlag, 1);
    // The measurement sets neither temperatureFlag nor rangesPresent, so their expected 1 comes
    // from what BuildHeader writes.
    EXPECT_EQ(h.temperatureFlag, 1);
    EXPECT_EQ(h.currentRanges, (std::array<float, 4>{100, 200, 300, 50}));
    EXPECT_FLOAT_EQ(h.fallbackCurrentRange, 75);
    EXPECT_FLOAT_EQ(h.i0Offset, -40.35f);
    EXPECT_EQ(h.probeCodes, (std::array<uint8_t, 4>{13, 1, 2, 3}));
    EXPECT_EQ(h.rangesPresent, 1);
    // The Windows-1250 bytes come back as UTF-8.
    EXPECT_EQ(h.texts[0], "M\u011b\u0159il");
    EXPECT_EQ(h.texts[1], "ABCDEFGHIJKLMNOPQRST"); // 20 bytes without a terminating zero
    EXPECT_EQ(h.texts[2], "");
    EXPECT_EQ(h.startMode, 3);
    // The averaging period is the interval of 900 seconds.
    EXPECT_EQ(h.averagingPeriod, 900);
    EXPECT_EQ(h.memoryMode, 1);
    EXPECT_EQ(h.clockSync, 1);
    // 0.03 stored as a float is a little under 0.03, so times 100 it is just under 3, and the
    // decoder truncates that to 2.
    EXPECT_EQ(h.setupValueHundredths, 2); // 0.03 in single precision x 100
    EXPECT_EQ(h.RecordedCount(), 3);
    EXPECT_EQ(h.RecordLength(), 12);
    EXPECT_EQ(h.histograms.counts[6][13], 7000u + 130u);
    EXPECT_FLOAT_EQ(h.extremes[ExtremeMaxSumI].percent, 115.0f);
    EXPECT_TRUE(h.extremes[ExtremeMaxI3].IsEmpty());
    EXPECT_EQ(h.blocksChosen, 1);

    // Encoding the decoded header gives the same bytes.
    const auto again = EncodeHeader(h);
    // std::equal walks only the length of again, so this also holds if bytes were longer.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
}

// The size check comes before the mark check, and the size is reported through the optional
// pointer even when the file is too short.
TEST_F(DataFileTest, ReadersCheckSizeAndMarkFirst) {
    vrxsim::Measurement m;
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    DataFileHeader h;
    uint64_t size = 0;
    EXPECT_EQ(ReadDataFileHeader(WriteBytes("ok.vrx", bytes), h, &size), HeaderStatus::Ok);
    // A default measurement has no records, so the file is the bare 1002-byte header.
    EXPECT_EQ(size, 1002u);
    EXPECT_EQ(ReadDataFileHeader(WriteBytes("short.vrx", {bytes.begin(), bytes.end() - 1}), h, &size),
              HeaderStatus::TooShort);
    EXPECT_EQ(size, 1001u);
    // The file is full size again, so only the broken mark can be refused.
    bytes[2] = 'Y';
    EXPECT_EQ(ReadDataFileHeader(WriteBytes("nomark.vrx", bytes), h), HeaderStatus::NotDataFile);
    EXPECT_EQ(ReadDataFileHeader(Path("missing.vrx"), h), HeaderStatus::CannotOpen);
    // A folder is refused like a missing file.
    EXPECT_EQ(ReadDataFileHeader(dir_, h), HeaderStatus::CannotOpen);

    // TooShort shows text 45 and NotDataFile text 46; Ok shows nothing, so only two ids are
    // recorded.
    ShowHeaderProblem(HeaderStatus::TooShort);
    ShowHeaderProblem(HeaderStatus::NotDataFile);
    ShowHeaderProblem(HeaderStatus::Ok);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{45, 46}));
}

// Up to 13000 is a normal value and 65530 and above is missing; the raw values in between are
// overloads. An angle counts as missing only above 36000, so 36000 itself still has an angle.
TEST(DataFileFormat, ClassifiesRawValues) {
    struct Case {
        uint16_t raw;
        ValueClass value;
        bool angleMissing;
    } cases[] = {
        {0, ValueClass::Normal, false},       {13000, ValueClass::Normal, false},
        {13001, ValueClass::Overload, false}, {35999, ValueClass::Overload, false},
        {36000, ValueClass::Overload, false}, {36001, ValueClass::Overload, true},
        {65529, ValueClass::Overload, true},  {65530, ValueClass::Missing, true},
        {65535, ValueClass::Missing, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyValue(c.raw), c.value) << c.raw;
        EXPECT_EQ(IsAngleMissing(c.raw), c.angleMissing) << c.raw;
    }
}

// Years are within the century: 29 February is valid in 2008 (8) and invalid in 2009 (9). Hour 24
// and minute 60 are out of range.
TEST(DataFileFormat, RecordTimesAndImpossibleDates) {
    struct Case {
        int day, month, year, hour, minute;
        bool valid;
    } cases[] = {
        {5, 3, 9, 14, 5, true},  {29, 2, 8, 0, 0, true},   {29, 2, 9, 0, 0, false},
        {0, 3, 9, 0, 0, false},  {31, 4, 9, 0, 0, false},  {1, 13, 9, 0, 0, false},
        {1, 1, 9, 24, 0, false}, {1, 1, 9, 23, 60, false}, {-1, -1, -1, -1, -1, false}, // erased 0xFF
    };
    for (const Case& c : cases) {
        const RecordStamp s{static_cast<int8_t>(c.day), static_cast<int8_t>(c.month),
                            static_cast<int8_t>(c.year), static_cast<int8_t>(c.hour),
                            static_cast<int8_t>(c.minute)};
        EXPECT_EQ(RecordTime(s).has_value(), c.valid) << DescribeRecordStamp(s);
    }
    // The stamp has no seconds, so the time is encoded with second 0.
    EXPECT_DOUBLE_EQ(*RecordTime({5, 3, 9, 14, 5}), *EncodeDate(2009, 3, 5) + *EncodeTime(14, 5, 0));
    // Erased bytes read as -1 are printed as unsigned bytes.
    EXPECT_EQ(DescribeRecordStamp({-1, -1, -1, -1, -1}), "255.255.1999 255:255");
}

// Only a flag of exactly 1 puts a quantity in the record; 2 and 0xFF are reported by
// OddQuantityFlags in quantity order instead.
TEST(DataFileFormat, RecordLayoutCountsOnlyFlagsOfOne) {
    std::array<uint8_t, QuantityCount> flags{};
    flags[U1max] = 1;
    flags[U1min] = 2;
    flags[I3pru] = 0xFF;
    flags[F3pru] = 1;
    const RecordLayout layout = MakeRecordLayout(flags);
    EXPECT_EQ(layout.count, 2);
    // Two quantities give 6 + 2 x 2 = 10 bytes.
    EXPECT_EQ(layout.length, 10);
    EXPECT_EQ(layout.quantities[0], U1max);
    EXPECT_EQ(layout.quantities[1], F3pru);
    DataFileHeader h;
    h.quantityFlags = flags;
    EXPECT_EQ(OddQuantityFlags(h), (std::vector<int>{U1min, I3pru}));
    // (1041 - 1002) / 10 is 3.9, so the incomplete fourth record is not counted; a size below the
    // header gives 0.
    EXPECT_EQ(RecordCountForSize(1002 + 3 * 10 + 9, 10), 3);
    EXPECT_EQ(RecordCountForSize(1001, 10), 0);
    // Both results are 65536 divided by the record length, rounded down: 65536 / 66 is 992.97, and
    // 65536 / 8 is 8192.
    EXPECT_EQ(SlotsPerBlock(66), 992);
    EXPECT_EQ(SlotsPerBlock(8), 8192);
}

} // namespace
} // namespace vrx::test
