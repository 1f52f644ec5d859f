// The export for a database without a window: the header line's fields,
// the quantity line, the record lines and their drop rules, the line
// separators, and the checks made before the target is touched.
#include "evaluation/DatabaseExport.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace vrx::test {
namespace {

// Splits on every separator and keeps empty pieces, so "a,,b," gives "a", "", "b", "", and an
// empty text gives no pieces at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // std::getline stops at a final separator without yielding the empty piece after it, so that
    // piece is added here; otherwise a line ending in a separator would count one field short.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Copies the float's four bytes in the machine's own byte order over whatever the built header
// held at that offset.
void PutFloat(std::vector<uint8_t>& b, size_t offset, float value) {
    std::memcpy(b.data() + offset, &value, 4);
}

// Only the first DataFileHeaderSize bytes are decoded, so record bytes or a trailing partial
// record after the header never reach the header lines.
DataFileHeader Decode(const std::vector<uint8_t>& bytes) {
    DataFileHeader h;
    DecodeHeader(std::span<const uint8_t>(bytes.data(), DataFileHeaderSize), h);
    return h;
}

// The shared starting point: three quantities, four records and a 600 s interval, which each test
// then changes as it needs.
vrxsim::Measurement ThreeQuantities() {
    vrxsim::Measurement m;
    m.quantities = {U1max, U1min, U1pru};
    m.recordCount = 4;
    m.intervalSeconds = 600;
    return m;
}

TEST(DatabaseExport, HeaderLineFields) {
    vrxsim::Measurement m = ThreeQuantities();
    m.texts = {"Sub\"station", "a,b", "Op"};
    m.identification = "VRX\"20";
    std::vector<uint8_t> bytes = vrxsim::BuildHeader(m);
    bytes[HeaderOffset::TemperatureFlag] = 7;
    bytes[HeaderOffset::PhaseFlag] = 3;
    // 0xFE read as a signed byte is -2, the text field 17 must show.
    bytes[HeaderOffset::ProbeCodeI0] = 0xFE;
    // Read low byte first, 0x34 and 0x12 make 0x1234 = 4660, the text field 18 must show.
    bytes[307] = 0x34;
    bytes[308] = 0x12;
    // Extremes: a maximum of 0 and a voltage minimum of 151 % are empty.
    PutFloat(bytes, HeaderOffset::Extremes + 10 * ExtremeMaxI1, 0.0f);
    PutFloat(bytes, HeaderOffset::Extremes + 10 * ExtremeMinU2, 151.0f);
    PutFloat(bytes, HeaderOffset::Extremes + 10 * ExtremeMinU1, 95.5f);

    // Field 14 holds the comma inside the quoted "a,b", so every field after it sits one piece
    // further on.
    const std::vector<std::string> f = Split(DatabaseHeaderLine(Decode(bytes)), ',');
    // The note's comma lies inside its quotes: 145 pieces for 144 fields.
    ASSERT_EQ(f.size(), 145u);
    EXPECT_EQ(f[0], "1234");
    // The identification's inner quote stays single, while the texts below have theirs doubled.
    EXPECT_EQ(f[1], "\"VRX\"20\""); // the identification as it stands
    EXPECT_EQ(f[2], "2009-3-20 9:30:15");
    EXPECT_EQ(f[4], "230.00");
    EXPECT_EQ(f[5], "100.00");
    EXPECT_EQ(f[9], "2");
    EXPECT_EQ(f[10], "1");
    EXPECT_EQ(f[11], "10");
    EXPECT_EQ(f[13], "\"Sub\"\"station\"");
    EXPECT_EQ(f[14] + "," + f[15], "\"a,b\"");
    EXPECT_EQ(f[16], "\"Op\"");
    EXPECT_EQ(f[17], "-2");
    EXPECT_EQ(f[18], "4660");
    // Extremes begin after the 98 histogram counts (fields 123 on).
    const size_t extremes = 1 + 24 + 98;
    EXPECT_EQ(f[extremes + 2 * ExtremeMaxI1], "-1.000");
    EXPECT_EQ(f[extremes + 2 * ExtremeMaxI1 + 1], "2000-1-1 0:0:0");
    EXPECT_EQ(f[extremes + 2 * ExtremeMinU2], "-1.000");
    EXPECT_EQ(f[extremes + 2 * ExtremeMinU1], "95.50");
}

TEST(DatabaseExport, ZeroCurrentRangeFallsBackForAllFour) {
    vrxsim::Measurement m = ThreeQuantities();
    // Only the second range is zero, yet fields 5 to 8 must all show the fallback, not just field
    // 6.
    m.currentRanges = {100, 0, 200, 5};
    m.fallbackCurrentRange = 1000;
    const std::vector<std::string> f = Split(DatabaseHeaderLine(Decode(vrxsim::BuildHeader(m))), ',');
    for (size_t k = 5; k < 9; ++k)
        EXPECT_EQ(f[k], "1000") << k;
}

TEST(DatabaseExport, QuantityLine) {
    vrxsim::Measurement m = ThreeQuantities();
    // The three codes fill the first of 30 slots, the other 27 stay empty, and 0,-1 closes the
    // line.
    EXPECT_EQ(DatabaseQuantityLine(Decode(vrxsim::BuildHeader(m))), "1,2,3," + std::string(27, ',') + "0,-1");
    m.quantities = {};
    // With no quantities the empty slots are left out as well, not only the codes.
    EXPECT_EQ(DatabaseQuantityLine(Decode(vrxsim::BuildHeader(m))), "0,-1");
}

TEST(DatabaseExport, RecordLinesAndDropRules) {
    // Two values, then day, month, year-2000, hour, minute, status.
    auto line = [](uint16_t a, uint16_t b, uint8_t status) {
        const uint8_t r[] = {static_cast<uint8_t>(a >> 8),
                             static_cast<uint8_t>(a),
                             static_cast<uint8_t>(b >> 8),
                             static_cast<uint8_t>(b),
                             7,
                             3,
                             9,
                             8,
                             5,
                             status};
        return DatabaseRecordLine(r, 2);
    };
    // Raw values are hundredths (4800 gives 48.000), and the bytes 7, 3, 9, 8, 5 read as 2009-3-7
    // 8:5 with seconds always 00.
    EXPECT_EQ(line(4800, 23000, 0), "48.000,230.00,2009-3-7 8:5:00,0");
    EXPECT_EQ(line(65500, 0, 0), "655.00,0.000,2009-3-7 8:5:00,0");
    // 65500 is the largest kept value; one more drops the whole record.
    EXPECT_FALSE(line(65501, 0, 0));
    EXPECT_FALSE(line(0, 0xFFFF, 0xFF)); // an erased record
    // Status 0xFF is kept when the values are valid and is written as the signed byte -1.
    EXPECT_EQ(line(0, 0, 0xFF), "0.000,0.000,2009-3-7 8:5:00,-1");
    EXPECT_EQ(line(0, 0, 0x4F), "0.000,0.000,2009-3-7 8:5:00,79");
    // The status as a signed byte must be at most 79: 0x4F = 79 is kept, 0x50 = 80 is dropped.
    EXPECT_FALSE(line(0, 0, 0x50));
}

TEST(DatabaseExport, RawValuesAreWrittenAsFormatValueTextWritesThem) {
    // Every one of the 65536 raw values, so no rounding case of the fast path goes untested.
    for (uint32_t raw = 0; raw <= 65535; ++raw) {
        const std::string expected = FormatValueText(static_cast<float>(raw * 0.01));
        std::string fast;
        AppendRawPercent(fast, static_cast<uint16_t>(raw));
        ASSERT_EQ(fast, expected) << raw;
        // The record line writes its values on its own: the same texts.
        if (raw > 65500)
            continue;
        const uint8_t record[] = {
            static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw), 31, 12, 255, 23, 59, 0};
        // The year byte 255 gives 2255, so the date is written without any range check.
        ASSERT_EQ(DatabaseRecordLine(record, 1), expected + ",2255-12-31 23:59:00,0") << raw;
    }
}

class DatabaseExportFile : public ::testing::Test {
protected:
    // Returns whatever the target holds after the export, even when it failed, so a test can see
    // the target left as it was.
    std::string Export(const std::vector<uint8_t>& bytes, DatabaseExportOutcome* outcome = nullptr) {
        const std::string source = dir.File("in.vrx");
        EXPECT_TRUE(vrxsim::WriteBytes(source, bytes));
        const DatabaseExportOutcome o = WriteDatabaseExport(source, target);
        if (outcome)
            *outcome = o;
        std::string text;
        ReadWholeFile(target, text);
        return text;
    }
    TempDir dir;
    // Declared after dir, so dir is built before File is called for it.
    std::string target = dir.File("out.csv");
};

TEST_F(DatabaseExportFile, LinesAreSeparatedByOneCarriageReturn) {
    vrxsim::Measurement m = ThreeQuantities();
    m.recordCount = 0;
    const std::string headerOnly = Export(vrxsim::BuildDataFile(m));
    // With no records the export holds the header line alone: no quantity line and no separator.
    EXPECT_EQ(headerOnly.find('\r'), std::string::npos);
    EXPECT_EQ(headerOnly.find('\n'), std::string::npos);

    m.recordCount = 4;
    // Record 1 with a value over 65500 and record 2 with status 0x50 are dropped, leaving 2 of the
    // 4 records.
    m.overrides = {{1, U1max, 65501}};
    m.events = {{2, 0x50}};
    DatabaseExportOutcome outcome;
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    bytes.push_back(0x12); // a trailing partial record is ignored
    const std::string text = Export(bytes, &outcome);
    EXPECT_EQ(outcome.status, DatabaseExportStatus::Ok);
    EXPECT_EQ(outcome.recordsWritten, 2);
    EXPECT_EQ(outcome.recordsDropped, 2);
    // Header, quantity line and two records give four lines with no separator after the last.
    const std::vector<std::string> lines = Split(text, '\r');
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], headerOnly);
    EXPECT_EQ(lines[1], DatabaseQuantityLine(Decode(bytes)));
    EXPECT_NE(text.back(), '\r');
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

// Many records of arbitrary bytes (values, date and time bytes, statuses),
// enough to fill several read chunks and output buffers, against lines
// formatted value by value as FormatValueText and std::to_string write them.
TEST_F(DatabaseExportFile, AManyRecordFileMatchesLinesFormattedOneByOne) {
    vrxsim::Measurement m = ThreeQuantities();
    m.recordCount = 20000;
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    // Three two-byte values plus day, month, year, hour, minute and status: 12 bytes per record.
    const size_t length = 2 * 3 + 6;
    uint32_t seed = 12345;
    // A fixed linear congruential sequence, so every run builds the same file; the shift drops its
    // weakest low bits.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (size_t k = DataFileHeaderSize; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(next());
    // Mostly kept records: values below 65501 and statuses of -128 .. 79.
    for (size_t r = DataFileHeaderSize; r + length <= bytes.size(); r += length) {
        for (size_t v = 0; v < 3; ++v) {
            // About one value in 100 lands in 65501 .. 65535 and drops its record.
            const uint32_t raw = next() % 100 == 0 ? 65501 + next() % 35 : next() % 65501;
            bytes[r + 2 * v] = static_cast<uint8_t>(raw >> 8); // big-endian
            bytes[r + 2 * v + 1] = static_cast<uint8_t>(raw);
        }
        // 49 records in 50 get a status of -128 .. 79; the rest keep a random byte, which may be
        // 80 .. 127 and drop.
        if (next() % 50 != 0)
            bytes[r + length - 1] = static_cast<uint8_t>(static_cast<int8_t>(next() % 208 - 128));
    }
    std::string expected = DatabaseHeaderLine(Decode(bytes)) + "\r" + DatabaseQuantityLine(Decode(bytes));
    int kept = 0;
    for (size_t r = DataFileHeaderSize; r + length <= bytes.size(); r += length) {
        const uint8_t* rec = bytes.data() + r;
        const auto status = static_cast<int8_t>(rec[length - 1]);
        std::string line;
        // The same rules as the export: a signed status at most 79 and every value at most 65500.
        bool keep = status <= 79;
        for (size_t v = 0; v < 3; ++v) {
            const uint32_t raw = rec[2 * v] << 8 | rec[2 * v + 1];
            keep = keep && raw <= 65500;
            line += FormatValueText(static_cast<float>(raw * 0.01)) + ",";
        }
        const uint8_t* t = rec + 6;
        line += std::to_string(2000 + t[2]) + "-" + std::to_string(t[1]) + "-" + std::to_string(t[0]) + " " +
                std::to_string(t[3]) + ":" + std::to_string(t[4]) + ":00," + std::to_string(status);
        if (keep) {
            expected += "\r" + line;
            ++kept;
        }
    }
    // Guards against drop rules so broad that little would be compared.
    ASSERT_GT(kept, 15000);
    DatabaseExportOutcome outcome;
    EXPECT_EQ(Export(bytes, &outcome), expected);
    EXPECT_EQ(outcome.recordsWritten, kept);
    EXPECT_EQ(outcome.recordsDropped, 20000 - kept);
}

TEST_F(DatabaseExportFile, TheSourceIsCheckedBeforeTheTargetIsTouched) {
    ASSERT_TRUE(WriteFileAtomic(target, "previous"));
    DatabaseExportOutcome outcome;
    // 1001 bytes are rejected as too short before the target is opened, so "previous" survives.
    EXPECT_EQ(Export(std::vector<uint8_t>(1001, 'V'), &outcome), "previous");
    EXPECT_EQ(outcome.status, DatabaseExportStatus::TooShort);

    // A full header whose first byte is changed fails as not a data file, again with the target
    // unchanged.
    std::vector<uint8_t> notData = vrxsim::BuildHeader(ThreeQuantities());
    notData[0] = 'X';
    EXPECT_EQ(Export(notData, &outcome), "previous");
    EXPECT_EQ(outcome.status, DatabaseExportStatus::NotDataFile);

    // A missing source and a directory used as source both fail to open.
    EXPECT_EQ(WriteDatabaseExport(dir.File("none.vrx"), target).status, DatabaseExportStatus::CannotOpen);
    EXPECT_EQ(WriteDatabaseExport(dir.Path(), target).status, DatabaseExportStatus::CannotOpen);

    const std::string source = dir.File("good.vrx");
    ASSERT_TRUE(vrxsim::WriteDataFile(source, ThreeQuantities()));
    // A valid source but a target in a directory that does not exist fails the write and carries
    // an error text.
    const DatabaseExportOutcome failed = WriteDatabaseExport(source, dir.File("missing/out.csv"));
    EXPECT_EQ(failed.status, DatabaseExportStatus::WriteFailed);
    EXPECT_FALSE(failed.error.empty());
}

} // namespace
} // namespace vrx::test
