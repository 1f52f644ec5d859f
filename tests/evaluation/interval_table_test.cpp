// The interval table without a display: cell texts by kind and mode, the
// scales from the header, reading the file again (with a file that shrank,
// changed while read, vanished, holds the statistics only or is larger than
// any data file), the table read from the open file against the same records
// in memory and with a file changed after the read, the widest texts of each
// column, the export bytes and the clipboard text.
#include "datafile/DataFileLoader.h"
#include "evaluation/DatabaseExport.h"
#include "evaluation/IntervalTable.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/FileFaults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

namespace vrx::test {
namespace {

class IntervalTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
    std::string Write(const std::string& name, const vrxsim::Measurement& m) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        return path;
    }
    IntervalTable Load(const std::string& path, IntervalMode mode = {}) {
        IntervalReadResult r = ReadIntervalFile(path, 0);
        EXPECT_LT(r.recordCount, INT32_MAX);
        EXPECT_EQ(r.status, IntervalReadStatus::Ok);
        IntervalTable t;
        t.Build(r.header, std::move(r.file), r.recordsOffset, r.recordCount, mode);
        return t;
    }
    // The table of the same file built from its record bytes in memory.
    IntervalTable LoadIntoMemory(const std::string& path, IntervalMode mode = {}) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        DataFileHeader header;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(DecodeHeader({data, bytes.size()}, header), HeaderStatus::Ok);
        IntervalTable t;
        t.Build(header, std::vector<uint8_t>(data + DataFileHeaderSize, data + bytes.size()), mode);
        return t;
    }
    std::string Exported(const IntervalTable& t, const std::string& name) {
        EXPECT_EQ(ExportIntervalTableToFile(t, dir.File(name)), IntervalExportStatus::Ok);
        std::string written;
        EXPECT_TRUE(ReadWholeFile(dir.File(name), written));
        return written;
    }
    std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

// Overwrites the time bytes of record `index` with 0xFF, as in an erased
// slot of the monitor's memory.
void EraseRecordStamp(const std::string& path, int index, int recordLength) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    const size_t at = DataFileHeaderSize + static_cast<size_t>(index * recordLength + recordLength - 6);
    ASSERT_LE(at + 5, bytes.size());
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 5, '\xFF');
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

IntervalScales Scales(float voltageRange, uint8_t phaseFlag = 0) {
    vrxsim::Measurement m;
    m.voltageRange = voltageRange;
    m.phaseFlag = phaseFlag;
    m.currentRanges = {1000, 100, 100, 103.5389f};
    m.i0Offset = -40.35f;
    DataFileHeader h;
    DecodeHeader(vrxsim::BuildHeader(m), h);
    return ComputeIntervalScales(h);
}

TEST_F(IntervalTableTest, CellTextsByKindAndMode) {
    using K = IntervalColumnKind;
    const IntervalMode relAngle{true, true}, absAngle{false, true}, relCos{true, false};
    const IntervalScales v230 = Scales(230), v999 = Scales(999), v1000 = Scales(1000),
                         v400ll = Scales(400, 1);
    struct Case {
        K kind;
        uint16_t raw;
        IntervalMode mode;
        IntervalScales scales;
        const char* text;
    } cases[] = {
        {K::Voltage, 10000, relAngle, v230, "100.00"},
        {K::Voltage, 13001, relAngle, v230, "130.01"}, // an overload shows as it is
        {K::Voltage, 65500, relAngle, v230, "655.00"},
        {K::Voltage, 65501, relAngle, v230, "         -"},
        {K::Voltage, 0xFFFF, absAngle, v230, "         -"},
        {K::Angle, 0xFFFF, relCos, v230, "         -"},
        {K::Voltage, 10000, absAngle, v230, "230.00"},
        {K::Voltage, 10000, absAngle, v999, "999.00"},   // 999 V still in volts
        {K::Voltage, 10000, absAngle, v1000, "1.00"},    // 1000 V in kilovolts
        {K::Voltage, 10000, absAngle, v400ll, "230.94"}, // line-to-line range / sqrt 3
        {K::CurrentI1, 12000, absAngle, v230, "1,200.00"},
        {K::CurrentI2, 5000, absAngle, v230, "50.00"},
        {K::InputI0, 5000, absAngle, v230, "51.77"},     // a current gets no offset
        {K::Temperature, 5000, absAngle, v230, "11.42"}, // range 103.5389, offset -40.35
        {K::Temperature, 5000, relAngle, v230, "50.00"},
        {K::Angle, 9000, absAngle, v230, "90.00"},
        {K::Angle, 40000, relAngle, v230, "400.00"}, // angles above 360 as they are
        {K::Angle, 0, relCos, v230, "1.00"},
        {K::Angle, 9000, relCos, v230, "0.00"},
        {K::Angle, 18000, relCos, v230, "-1.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntervalValueText(c.kind, c.raw, c.mode, c.scales), c.text)
            << "kind " << static_cast<int>(c.kind) << " raw " << c.raw;
}

TEST_F(IntervalTableTest, HeadingsFollowModeRangeAndInput) {
    const IntervalScales volts = Scales(230), kilovolts = Scales(1000);
    EXPECT_EQ(IntervalHeadingId(U1max, {true, true}, volts), 1016);
    EXPECT_EQ(IntervalHeadingId(U1max, {false, true}, kilovolts), 1017);
    EXPECT_EQ(IntervalHeadingId(U1max, {false, true}, volts), 1018);
    EXPECT_EQ(IntervalHeadingId(I1min, {false, true}, volts), 1100);
    EXPECT_EQ(IntervalHeadingId(F3pru, {false, true}, volts), 1081);
    EXPECT_EQ(IntervalHeadingId(F3pru, {false, false}, volts), 1082);
    IntervalScales temperature = volts;
    temperature.i0InputType = TemperatureProbeCode;
    EXPECT_EQ(IntervalHeadingId(I0max, {true, true}, temperature), 1113);
    EXPECT_EQ(IntervalHeadingId(I0pru, {false, true}, temperature), 1112);
    EXPECT_EQ(IntervalHeadingId(I0pru, {false, true}, volts), 1048);
}

TEST_F(IntervalTableTest, CurrentRangesFallBackWhenOneIsZeroOrTheMarkerIsMissing) {
    vrxsim::Measurement m;
    m.currentRanges = {50, 0, 70, 80};
    m.fallbackCurrentRange = 500;
    DataFileHeader h;
    DecodeHeader(vrxsim::BuildHeader(m), h);
    IntervalScales s = ComputeIntervalScales(h);
    EXPECT_FLOAT_EQ(s.currentI1, 5.0f);
    EXPECT_FLOAT_EQ(s.currentI0, 5.0f);
    m.currentRanges = {50, 60, 70, 80};
    m.rangesPresent = 0;
    DecodeHeader(vrxsim::BuildHeader(m), h);
    EXPECT_FLOAT_EQ(ComputeIntervalScales(h).currentI3, 5.0f);
    m.rangesPresent = 1;
    DecodeHeader(vrxsim::BuildHeader(m), h);
    s = ComputeIntervalScales(h);
    EXPECT_FLOAT_EQ(s.currentI2, 0.6f);
    EXPECT_FLOAT_EQ(s.currentI0, 0.8f);
}

TEST_F(IntervalTableTest, GridOfAFile) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru, F1pru};
    m.recordCount = 250;
    m.events = {{0, 3}, {1, 0xFF}, {2, 0x20}};
    const IntervalTable t = Load(Write("a.vrx", m));
    EXPECT_EQ(t.RowCount(), 251);
    EXPECT_EQ(t.ColumnCount(), 5);
    EXPECT_TRUE(t.HasFixedColumn());
    EXPECT_EQ(t.Cell(0, 0), " T1098");
    EXPECT_EQ(t.Cell(0, 1), "T1022");
    EXPECT_EQ(t.Cell(0, 3), "T1069");
    EXPECT_EQ(t.Cell(0, 4), "T1083");
    EXPECT_EQ(t.Cell(1, 0), "5.3. 2009 14:00.00 ");
    EXPECT_EQ(t.Cell(2, 0), "5.3. 2009 14:10.00 ");
    EXPECT_EQ(t.Cell(1, 4), "-T1086--T1101-");
    EXPECT_EQ(t.Cell(2, 4), "T1087 ");
    EXPECT_EQ(t.Cell(3, 4), "");
    EXPECT_EQ(t.Cell(1, 1),
              IntervalValueText(IntervalColumnKind::Voltage, vrxsim::RawValue(m, 0, U1pru), {}, t.Scales()));
    EXPECT_EQ(t.Cell(251, 1), ""); // outside the grid
}

TEST_F(IntervalTableTest, NoRecordedQuantityLeavesTimeAndEvents) {
    vrxsim::Measurement m;
    m.quantities = {};
    m.recordCount = 4;
    const IntervalTable t = Load(Write("none.vrx", m));
    EXPECT_EQ(t.ColumnCount(), 2);
    EXPECT_FALSE(t.HasFixedColumn());
    EXPECT_EQ(t.RowCount(), 5);
}

// The candidates of every column, taken from its format alone, are at least
// as wide as any of its cells, in every mode, with overloads, missing
// values, events and an erased record in the file.
TEST_F(IntervalTableTest, WidthCandidatesHoldTheWidestCell) {
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 3000;
    m.overloadEvery = 7;
    m.missingEvery = 11;
    m.probeCodes = {13, 5, 5, 5};
    m.i0Offset = -40.35f;
    m.voltageRange = 22000;
    m.currentRanges = {2000, 100, 100, 100};
    m.events = {{5, 0x1F}, {6, 0xFF}};
    m.jumps = {{1500, 5000}};
    const std::string path = Write("all.vrx", m);
    EraseRecordStamp(path, 7, 66);
    for (IntervalMode mode :
         {IntervalMode{true, true}, IntervalMode{false, false}, IntervalMode{false, true}}) {
        const IntervalTable t = Load(path, mode);
        for (int c = 0; c < t.ColumnCount(); ++c) {
            size_t widest = 0;
            for (int r = 0; r < t.RowCount(); ++r)
                widest = std::max(widest, t.Cell(r, c).size());
            size_t candidate = 0;
            for (const std::string& text : t.WidthCandidates(c))
                candidate = std::max(candidate, text.size());
            EXPECT_GE(candidate, widest) << "column " << c;
        }
    }
}

TEST_F(IntervalTableTest, ReadRefusesAFileThatShrankChangedOrVanished) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, U2pru};
    m.recordCount = 100;
    const std::string path = Write("s.vrx", m);
    const int64_t loadedSize = static_cast<int64_t>(std::filesystem::file_size(path));
    EXPECT_EQ(ReadIntervalFile(path, loadedSize).recordCount, 100);
    std::filesystem::resize_file(path, 1002 + 10 * 50 + 3);
    const IntervalReadResult shrunk = ReadIntervalFile(path, loadedSize);
    EXPECT_EQ(shrunk.status, IntervalReadStatus::Changed);
    EXPECT_FALSE(shrunk.file.IsOpen());
    EXPECT_EQ(shrunk.recordCount, 0);
    // Without a loaded size, the whole records that are there.
    EXPECT_EQ(ReadIntervalFile(path, 0).recordCount, 50);
    std::filesystem::remove(path);
    EXPECT_EQ(ReadIntervalFile(path, loadedSize).status, IntervalReadStatus::CannotOpen);

    // Written again in place while its records are read through: what was
    // read is not one file.
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 20000;
    const std::string big = Write("big.vrx", m);
    ASSERT_TRUE(DateBack(big));
    vrxsim::Measurement other = m;
    other.start.day = 9;
    bool written = false;
    const IntervalReadResult changed = ReadIntervalFile(big, 0, [&](int) {
        if (!written) {
            EXPECT_TRUE(OverwriteInPlace(big, vrxsim::BuildDataFile(other)));
        }
        written = true;
        return true;
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(changed.status, IntervalReadStatus::Changed);
    EXPECT_FALSE(changed.file.IsOpen());
}

// A file larger than the loader takes is refused at once, before a record
// is read (a sparse file of zeros after a data file's header: it takes no
// space); one of exactly that size is read, its records counted in 64 bits.
TEST_F(IntervalTableTest, ReadRefusesAFileLargerThanAnyDataFileAtOnce) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 0;
    const std::string path = Write("huge.vrx", m);
    struct Case {
        uint64_t size;
        IntervalReadStatus status;
        int64_t records;
    } cases[] = {
        {MaxDataFileSize + 1, IntervalReadStatus::TooLarge, 0},
        {uint64_t{32} << 30, IntervalReadStatus::TooLarge, 0},
        {MaxDataFileSize, IntervalReadStatus::Ok, static_cast<int64_t>((MaxDataFileSize - 1002) / 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::resize_file(path, c.size);
        FileReadWatch watch(path);
        ASSERT_TRUE(watch.Watching());
        const IntervalReadResult r = ReadIntervalFile(path, 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.recordCount, c.records);
        EXPECT_EQ(r.file.IsOpen(), c.status == IntervalReadStatus::Ok);
        if (c.status == IntervalReadStatus::TooLarge) {
            EXPECT_EQ(watch.Reads(), 0);
        }
    }
}

// Whether a file holds records is decided by its size for every reader: a
// file whose statistics-only byte is 0 but that holds records is read with
// its records by the loader, the interval table and the database export; a
// file of the header alone with that byte 0 holds the statistics only.
TEST_F(IntervalTableTest, StatisticsOnlyByteWithRecordsIsReadWithItsRecordsByEveryReader) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru};
    m.recordCount = 5;
    m.blocksChosen = 0;
    const std::string path = Write("flag0.vrx", m);

    const IntervalReadResult read = ReadIntervalFile(path, 0);
    EXPECT_EQ(read.status, IntervalReadStatus::Ok);
    EXPECT_EQ(read.recordCount, 5);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    LoadedDataFile loaded;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(DecodeDataFile({data, bytes.size()}, loaded).status, DecodeStatus::Ok);
    EXPECT_EQ(loaded.RecordCount, 5);
    EXPECT_EQ(WriteDatabaseExport(path, dir.File("flag0.txt")).recordsWritten, 5);

    m.recordCount = 0;
    const std::string header = Write("stat.vrx", m);
    EXPECT_EQ(ReadIntervalFile(header, 0).status, IntervalReadStatus::StatisticsOnly);
    EXPECT_EQ(WriteDatabaseExport(header, dir.File("stat.txt")).recordsWritten, 0);
}

TEST_F(IntervalTableTest, ReadChecksTheHeader) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 0;
    m.blocksChosen = 0;
    EXPECT_EQ(ReadIntervalFile(Write("stat.vrx", m), 0).status, IntervalReadStatus::StatisticsOnly);
    m.blocksChosen = 1;
    const IntervalReadResult empty = ReadIntervalFile(Write("empty.vrx", m), 0);
    EXPECT_EQ(empty.status, IntervalReadStatus::Ok);
    EXPECT_EQ(empty.recordCount, 0);
    std::vector<uint8_t> bytes = vrxsim::BuildHeader(m);
    bytes.resize(1001);
    ASSERT_TRUE(vrxsim::WriteBytes(dir.File("short.vrx"), bytes));
    EXPECT_EQ(ReadIntervalFile(dir.File("short.vrx"), 0).status, IntervalReadStatus::TooShort);
    bytes = vrxsim::BuildHeader(m);
    bytes[0] = 'X';
    ASSERT_TRUE(vrxsim::WriteBytes(dir.File("other.vrx"), bytes));
    EXPECT_EQ(ReadIntervalFile(dir.File("other.vrx"), 0).status, IntervalReadStatus::NotDataFile);
}

// The read is stopped after its second chunk: the table holds the whole
// records read by then and no row more, although the file holds them all.
TEST_F(IntervalTableTest, CancelledReadKeepsWholeRecordsReadSoFar) {
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities(); // records of 66 bytes, never whole in a chunk
    m.recordCount = 20000;
    const std::string path = Write("big.vrx", m);
    int calls = 0, lastPercent = 0;
    IntervalReadResult r = ReadIntervalFile(path, 0, [&](int percent) {
        EXPECT_GT(percent, lastPercent);
        lastPercent = percent;
        return ++calls < 2;
    });
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(r.status, IntervalReadStatus::Cancelled);
    ASSERT_TRUE(r.file.IsOpen());
    // At least the percent told, less than one record more than it.
    const int64_t bytesRead = static_cast<int64_t>(lastPercent) * 20000 * 66 / 100;
    EXPECT_GE(r.recordCount, bytesRead / 66);
    EXPECT_LT(r.recordCount, 20000 * (lastPercent + 1) / 100);

    const int count = r.recordCount;
    IntervalTable t;
    t.Build(r.header, std::move(r.file), r.recordsOffset, count, {});
    const IntervalTable whole = LoadIntoMemory(path);
    ASSERT_EQ(t.RowCount(), count + 1);
    for (int c = 0; c < t.ColumnCount(); ++c)
        EXPECT_EQ(t.Cell(count, c), whole.Cell(count, c)) << c;
    EXPECT_EQ(t.Cell(count + 1, 0), "");
    const std::string text = IntervalExportText(t, true);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), count + 1);
}

// Records read from the open file, through the grid's block and the
// export's runs, give what the same records in memory give: cells asked
// for out of order across the blocks, a clipboard block, the export text
// and the exported file.
TEST_F(IntervalTableTest, TableOfTheOpenFileIsTheTableOfItsBytes) {
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 5000; // 330 kB of records
    m.overloadEvery = 7;
    m.missingEvery = 11;
    m.events = {{5, 0x1F}, {3000, 0xFF}, {4999, 1}};
    m.jumps = {{2500, 5000}};
    const std::string path = Write("all.vrx", m);
    for (IntervalMode mode : {IntervalMode{true, true}, IntervalMode{false, false}}) {
        const IntervalTable file = Load(path, mode), memory = LoadIntoMemory(path, mode);
        ASSERT_EQ(file.RowCount(), memory.RowCount());
        ASSERT_EQ(file.ColumnCount(), memory.ColumnCount());
        // Rows in a scattered order (a stride prime to the count), then
        // backwards: every row once each way.
        const int rows = file.RowCount();
        for (int k = 0; k < rows; ++k) {
            const int row = static_cast<int>(static_cast<int64_t>(k) * 1543 % rows);
            for (int c = 0; c < file.ColumnCount(); ++c)
                ASSERT_EQ(file.Cell(row, c), memory.Cell(row, c)) << "row " << row << " column " << c;
        }
        for (int row = rows - 1; row >= 0; --row)
            ASSERT_EQ(file.Cell(row, 31), memory.Cell(row, 31)) << row;
        EXPECT_EQ(IntervalClipboardText(file, 3, 30, 480, 1010),
                  IntervalClipboardText(memory, 3, 30, 480, 1010));
        const std::string text = IntervalExportText(memory, true);
        EXPECT_EQ(IntervalExportText(file, true), text);
        EXPECT_EQ(Exported(file, "file.csv"), text);
    }
}

// The data file changed in place after the table was opened: every cell of
// its records is empty from then on (including those of the block the grid
// had read before) and the export fails as SourceChanged before it writes
// anything, leaving an existing file as it was. A file put in its place by a
// rename leaves the table on the old file's records.
TEST_F(IntervalTableTest, FileChangedAfterTheRead) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru};
    m.recordCount = 4000;
    const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    vrxsim::Measurement otherQuantities = m;
    otherQuantities.quantities = {U1max, U2pru, I0pru, F3pru};
    vrxsim::Measurement otherMeasurement = m; // the same layout and size
    otherMeasurement.start = {2011, 7, 21, 8, 30};
    otherMeasurement.overrides = {{1, U1pru, 4242}};
    const std::string path = dir.File("d.vrx");
    const std::string replacement = dir.File("replacement.vrx");

    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown; // the old records are still shown and exported
    } cases[] = {
        {"copied over with other quantities",
         [&] { ASSERT_TRUE(OverwriteInPlace(path, vrxsim::BuildDataFile(otherQuantities))); }, false},
        {"copied over with another measurement of the same layout",
         [&] { ASSERT_TRUE(OverwriteInPlace(path, vrxsim::BuildDataFile(otherMeasurement))); }, false},
        {"cut and grown again to its size",
         [&] {
             std::filesystem::resize_file(path, DataFileHeaderSize);
             std::filesystem::resize_file(path, bytes.size());
         },
         false},
        {"cut and written again, longer",
         [&] {
             std::vector<uint8_t> longer = bytes;
             longer.insert(longer.end(), bytes.begin() + DataFileHeaderSize, bytes.end());
             ASSERT_TRUE(OverwriteInPlace(path, longer));
         },
         false},
        {"cut shorter", [&] { std::filesystem::resize_file(path, DataFileHeaderSize + 100 * 10 + 3); },
         false},
        {"replaced by a rename",
         [&] {
             ASSERT_TRUE(vrxsim::WriteDataFile(replacement, otherMeasurement));
             std::filesystem::rename(replacement, path);
         },
         true},
    };
    const int rows[] = {3999, 1, 2, 101, 4000}; // past the grid's first block first
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(vrxsim::WriteBytes(path, bytes));
        ASSERT_TRUE(DateBack(path));
        const IntervalTable memory = LoadIntoMemory(path);
        const IntervalTable t = Load(path);
        ASSERT_EQ(t.Cell(1, 1), memory.Cell(1, 1)); // the grid's first block is read
        c.change();

        EXPECT_EQ(t.SourceChanged(), !c.shown);
        for (int row : rows)
            for (int col = 0; col < t.ColumnCount(); ++col)
                EXPECT_EQ(t.Cell(row, col), c.shown ? memory.Cell(row, col) : "")
                    << "row " << row << " column " << col;
        for (int col = 0; col < t.ColumnCount(); ++col)
            EXPECT_EQ(t.Cell(0, col), memory.Cell(0, col)) << "the headings stay";
        EXPECT_EQ(IntervalClipboardText(t, 1, 2, 1, 2), c.shown ? IntervalClipboardText(memory, 1, 2, 1, 2)
                                                                : " T1098\tT1022\tT1051\r\n\t\t\r\n\t\t\r\n");

        const std::string kept = dir.File("old.csv");
        ASSERT_TRUE(WriteFileAtomic(kept, "old"));
        std::string error;
        EXPECT_EQ(ExportIntervalTableToFile(t, kept, {}, &error),
                  c.shown ? IntervalExportStatus::Ok : IntervalExportStatus::SourceChanged);
        std::string written;
        ASSERT_TRUE(ReadWholeFile(kept, written));
        EXPECT_EQ(written, c.shown ? IntervalExportText(memory, true) : "old");
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"d.vrx", "old.csv"}));
        std::filesystem::remove(kept);
        EXPECT_EQ(ExportIntervalTableToFile(t, dir.File("new.csv")),
                  c.shown ? IntervalExportStatus::Ok : IntervalExportStatus::SourceChanged);
        EXPECT_EQ(std::filesystem::exists(dir.File("new.csv")), c.shown);
        std::filesystem::remove(dir.File("new.csv"));
    }
}

// Three records of two quantities.
vrxsim::Measurement Small() {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru};
    m.recordCount = 3;
    m.overrides = {{0, U1pru, 10000},  {0, I1pru, 5000},  {1, U1pru, 9950},
                   {1, I1pru, 0xFFFF}, {2, U1pru, 10001}, {2, I1pru, 123}};
    m.events = {{1, 1}};
    return m;
}

// Values shown as stored are written from the integer: the same text as
// the two-decimal format of the 32-bit value, for every raw value shown.
TEST_F(IntervalTableTest, StoredValuesTextAsTheirFormat) {
    const IntervalScales scales = Scales(230);
    for (const NumberLocale& locale : {NumberLocale{".", ","}, NumberLocale{",", "."}}) {
        SetNumberLocale(locale);
        for (unsigned raw = 0; raw <= IntervalLastShownRaw; ++raw) {
            const auto r = static_cast<uint16_t>(raw);
            const std::string expected = FormatNumber(static_cast<float>(raw * 0.01), 2, true);
            ASSERT_EQ(IntervalValueText(IntervalColumnKind::Voltage, r, {true, true}, scales), expected)
                << raw;
            ASSERT_EQ(IntervalValueText(IntervalColumnKind::Angle, r, {false, true}, scales), expected)
                << raw;
        }
    }
}

TEST_F(IntervalTableTest, ExportBytesBySuffix) {
    const IntervalTable t = Load(Write("small.vrx", Small()));
    const std::string csv = " T1098;T1022;T1051;T1083;\r"
                            "5.3. 2009 14:00.00 ;100.00;50.00;;\r"
                            "5.3. 2009 14:10.00 ;99.50;         -;-T1086-;\r"
                            "5.3. 2009 14:20.00 ;100.01;1.23;;\r";
    std::string blank = csv;
    std::replace(blank.begin(), blank.end(), ';', ' ');
    EXPECT_EQ(IntervalExportText(t, true), csv);
    EXPECT_EQ(IntervalExportText(t, false), blank);
    struct Case {
        const char* name;
        const std::string& bytes;
    } cases[] = {{"x.csv", csv}, {"x.Csv", csv}, {"x.CSV", csv}, {"x.txt", blank}, {"x.dat", blank}};
    for (const Case& c : cases) {
        ASSERT_EQ(ExportIntervalTableToFile(t, dir.File(c.name)), IntervalExportStatus::Ok);
        std::string written;
        ASSERT_TRUE(ReadWholeFile(dir.File(c.name), written));
        EXPECT_EQ(written, c.bytes) << c.name;
    }
}

// The export's rows, put together from cached texts, hold exactly the cells
// the grid shows: dashes, rounding edges, grouped large values, negative
// power factors, a comma as decimal separator and event texts.
TEST_F(IntervalTableTest, ExportRowsAreTheGridCells) {
    SetNumberLocale({",", "."});
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru, I0pru, F1pru};
    m.currentRanges = {1000, 3000, 100, 103.5389f};
    m.i0Offset = -40.35f;
    m.recordCount = 12;
    const uint16_t raws[] = {0, 1, 5, 267, 9999, 10000, 18000, 27000, 65500, 65501, 65535, 12345};
    for (int r = 0; r < 12; ++r)
        for (int q : {U1pru, I1pru, I0pru, F1pru})
            m.overrides.push_back({r, q, raws[(r + q) % 12]});
    m.events = {{1, 1}, {2, 0x1F}, {3, 0xFF}, {4, 0x10}};
    const std::string path = Write("tricky.vrx", m);
    for (const IntervalMode mode : {IntervalMode{true, true}, IntervalMode{false, false}}) {
        const IntervalTable t = Load(path, mode);
        std::string expected;
        for (int row = 0; row < t.RowCount(); ++row) {
            for (int column = 0; column < t.ColumnCount(); ++column)
                expected += t.Cell(row, column) + ";";
            expected += "\r";
        }
        EXPECT_EQ(IntervalExportText(t, true), expected) << mode.relative;
    }
}

TEST_F(IntervalTableTest, ExportWritesWindows1250AndCutsLongCells) {
    LanguageTable table;
    for (int id = 1; id <= 3000; ++id)
        table.texts.push_back("T" + std::to_string(id));
    table.texts[1069 - 1] = "F1avg [°]";
    table.texts[1098 - 1] = std::string(300, 'x');
    SetLanguageTable(std::move(table), true);
    vrxsim::Measurement m;
    m.quantities = {F1pru};
    m.recordCount = 1;
    const IntervalTable t = Load(Write("angle.vrx", m));
    const std::string bytes = IntervalExportText(t, true);
    EXPECT_EQ(bytes.substr(0, 256), " " + std::string(254, 'x') + ";");
    EXPECT_NE(bytes.find("F1avg [\xB0];"), std::string::npos);
}

// An erased record's time bytes read as -1: the minute gets its leading
// "0" like any minute below 10, in the cell, the export and the clipboard.
TEST_F(IntervalTableTest, ErasedRecordTimeInCellExportAndClipboard) {
    const std::string path = Write("erased.vrx", Small());
    EraseRecordStamp(path, 1, 10);
    const IntervalTable t = Load(path);
    const std::string time = "-1.-1. 1999 -1:0-1.00 ";
    EXPECT_EQ(t.Cell(2, 0), time);
    EXPECT_NE(IntervalExportText(t, true).find("\r" + time + ";99.50;"), std::string::npos);
    EXPECT_EQ(IntervalClipboardText(t, 1, 1, 2, 2), " T1098\tT1022\r\n" + time + "\t99.50\r\n");
}

TEST_F(IntervalTableTest, ClipboardCarriesTimesAndHeadings) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, U2pru, U3pru, I1pru};
    m.recordCount = 8;
    const IntervalTable t = Load(Write("c.vrx", m));
    EXPECT_EQ(IntervalClipboardText(t, 3, 3, 5, 5),
              " T1098\tT1040\r\n" + t.Cell(5, 0) + "\t" + t.Cell(5, 3) + "\r\n");
    const std::string block = IntervalClipboardText(t, 1, 2, 1, 2);
    EXPECT_EQ(block, " T1098\tT1022\tT1031\r\n" + t.Cell(1, 0) + "\t" + t.Cell(1, 1) + "\t" + t.Cell(1, 2) +
                         "\r\n" + t.Cell(2, 0) + "\t" + t.Cell(2, 1) + "\t" + t.Cell(2, 2) + "\r\n");
}

// The export of a file larger than the pieces it is written in tells its
// progress in rising steps from 0 and writes the same bytes as the text.
TEST_F(IntervalTableTest, ExportTellsItsProgressAndWritesEveryPiece) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, U2pru, U3pru};
    m.recordCount = 40000; // about 1.7 MB of text
    m.events = {{7, 0x1F}, {39999, 0xFF}};
    const IntervalTable t = Load(Write("p.vrx", m));
    std::vector<int> told;
    ASSERT_EQ(ExportIntervalTableToFile(t, dir.File("p.csv"), [&](int percent) { told.push_back(percent); }),
              IntervalExportStatus::Ok);
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) &&
                std::adjacent_find(told.begin(), told.end()) == told.end());
    EXPECT_LT(told.back(), 100);
    std::string written;
    ASSERT_TRUE(ReadWholeFile(dir.File("p.csv"), written));
    EXPECT_GT(written.size(), size_t{1} << 20);
    EXPECT_EQ(written, IntervalExportText(t, true));
}

TEST_F(IntervalTableTest, FailedExportLeavesNoFileAndReportsIt) {
    vrxsim::Measurement m;
    m.quantities = {U1pru};
    m.recordCount = 20000;
    const IntervalTable t = Load(Write("w.vrx", m));
    EXPECT_EQ(ExportIntervalTableToFile(t, dir.File("missing/x.csv")), IntervalExportStatus::CannotCreate);

    // A file size limit stands in for a full disk.
    const std::string target = dir.File("old.csv");
    ASSERT_TRUE(WriteFileAtomic(target, "old"));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const IntervalExportStatus status = ExportIntervalTableToFile(t, target, {}, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(status, IntervalExportStatus::WriteFailed);
    EXPECT_FALSE(error.empty());
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(target, kept));
    EXPECT_EQ(kept, "old");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2u); // w.vrx and old.csv, no temporary file left
}

TEST_F(IntervalTableTest, InformationTexts) {
    vrxsim::Measurement m;
    m.intervalSeconds = 90;
    DataFileHeader h;
    DecodeHeader(vrxsim::BuildHeader(m), h);
    const IntervalInfoTexts info = IntervalInfo(h);
    EXPECT_EQ(info.interval, "1 T1015");
    EXPECT_EQ(info.download, "20.3. 2009   9:30.15");
    EXPECT_EQ(info.start, "5.3. 2009   14:00.00");
    EXPECT_EQ(info.texts[0], "Substation");
}

} // namespace
} // namespace vrx::test
