// The repair copy as a transform from source bytes and chosen corrections to
// the bytes of the copy, and its writing to disk.
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileLoader.h"
#include "datafile/RepairCopy.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace vrx {
namespace {

namespace fs = std::filesystem;

// A calendar stamp with the full year; Record stores the year as year minus 2000 in one byte, and
// At turns the same stamp into the time value the scan and the options use.
struct Stamp {
    int day, month, year, hour, minute;
};

// A small data file built byte by byte: the quantities recorded, a 10-minute
// interval, ranges and probes, statistics with recognisable counts, and
// records given as values per quantity with their time and status.
class FileBuilder {
public:
    // The constructor zero-fills the header and then sets each field the repair reads or must
    // keep: the mark, ranges, the quantity flags, texts, probe codes, statistics and extremes.
    // Anything not set here stays 0.
    explicit FileBuilder(std::vector<int> quantities) : quantities_(std::move(quantities)) {
        std::memcpy(header_.data(), "VRX20 v1.0     ", 15);
        WriteLeFloat(&header_[HeaderOffset::VoltageRange], 230.0f);
        WriteLeFloat(&header_[HeaderOffset::FallbackCurrentRange], 100.0f);
        // 600 is the averaging period; the histogram checks below expect 10 per record, so each
        // record counts as ten minutes.
        WriteLe16(&header_[HeaderOffset::AveragingPeriod], 600);
        for (int q : quantities_)
            header_[HeaderOffset::QuantityFlags + q] = 1;
        std::memcpy(&header_[HeaderOffset::Name], "Substation", 10);
        // The operator text fills all 20 bytes with no terminator, so the first copy test shows
        // that a full-length text survives unchanged.
        std::memcpy(&header_[HeaderOffset::Operator], "ABCDEFGHIJKLMNOPQRST", 20);
        for (int k = 0; k < 4; ++k)
            WriteLeFloat(&header_[HeaderOffset::CurrentRangeI1 + 4 * k], 100.0f + k);
        WriteLeFloat(&header_[HeaderOffset::I0Offset], -40.35f);
        header_[HeaderOffset::RangesPresent] = 1;
        header_[HeaderOffset::ProbeCodeI0] = 13;
        header_[HeaderOffset::ProbeCodeI1] = 1;
        header_[HeaderOffset::ProbeCodeI2] = 2;
        header_[HeaderOffset::ProbeCodeI3] = 3;
        // Each 4-byte histogram count holds its own header offset, so every count is distinct and
        // a row the repair must leave alone can be compared with the source.
        for (size_t i = HeaderOffset::Histograms; i < HeaderOffset::Extremes; i += 4)
            WriteLe32(&header_[i], static_cast<uint32_t>(i));
        for (int k = 0; k < ExtremeCount; ++k) {
            uint8_t* e = &header_[HeaderOffset::Extremes + k * ExtremeRecordSize];
            WriteLeFloat(e, 100.0f + k);
            // Each extreme keeps 100 + k as its value and fixed date bytes; the scaling test later
            // expects day 15 to come back from them.
            e[4] = 9, e[5] = 6, e[6] = 15, e[7] = 12, e[8] = 30, e[9] = 0;
        }
        header_[HeaderOffset::BlocksChosen] = 1;
    }

    // Appends one record: a big-endian 16-bit value per recorded quantity in constructor order
    // (1000 when the map has none), five stamp bytes and the status byte. With U1pru alone this
    // gives 2 + 6 = 8 bytes.
    FileBuilder& Record(std::map<int, uint16_t> values, Stamp t, uint8_t status = 0) {
        for (int q : quantities_) {
            uint16_t v = values.count(q) ? values[q] : 1000;
            records_.push_back(static_cast<uint8_t>(v >> 8));
            records_.push_back(static_cast<uint8_t>(v));
        }
        // The year is stored as an offset from 2000; for example, 2010 becomes 10.
        for (int b : {t.day, t.month, t.year - 2000, t.hour, t.minute})
            records_.push_back(static_cast<uint8_t>(b));
        records_.push_back(status);
        return *this;
    }
    // A slot whose bytes are all erased.
    FileBuilder& Erased() {
        // An erased slot is one record length of 0xFF, e.g. 8 bytes for a single quantity.
        records_.insert(records_.end(), 2 * quantities_.size() + 6, 0xFF);
        return *this;
    }
    // Appends bytes exactly as given, with no length check, so half-written slots and partial
    // tails can be built.
    FileBuilder& Raw(std::vector<uint8_t> bytes) {
        records_.insert(records_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Mutable access lets a test change a header byte after records were added, as the
    // RangesPresent change does.
    uint8_t* Header() { return header_.data(); }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b(header_.begin(), header_.end());
        b.insert(b.end(), records_.begin(), records_.end());
        return b;
    }
    // The record length is 2 bytes per quantity plus 6 for stamp and status; five quantities give
    // 16.
    int Length() const { return 2 * static_cast<int>(quantities_.size()) + 6; }

private:
    std::vector<int> quantities_;
    std::array<uint8_t, DataFileHeaderSize> header_{};
    std::vector<uint8_t> records_;
};

// EncodeDate and EncodeTime return optionals that are dereferenced without a check, so each stamp
// here must be a real date and time.
double At(Stamp t) {
    return *EncodeDate(t.year, t.month, t.day) + *EncodeTime(t.hour, t.minute, 0);
}

// These are the default options for a source: the scan must succeed (a failure only marks the
// test), then the decoded header and the scan give the defaults.
RepairOptions OptionsFor(const std::vector<uint8_t>& source) {
    RepairScanResult scan;
    EXPECT_EQ(ScanRepairSource(source, scan), HeaderStatus::Ok);
    DataFileHeader h;
    DecodeHeader(source, h);
    return DefaultRepairOptions(h, scan);
}

// counts may stay null; the EXPECT marks a failed build but still returns whatever out holds.
std::vector<uint8_t> Copy(const std::vector<uint8_t>& source, const RepairOptions& o,
                          RepairCounts* counts = nullptr) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildRepairedCopy(source, o, out, counts));
    return out;
}

// Value k of record i of a data file with records of `length` bytes.
uint16_t ValueOf(const std::vector<uint8_t>& file, int length, int i, int k) {
    // Records start right after the fixed header, so record i starts at DataFileHeaderSize + i *
    // length.
    return RecordValue(file.data() + DataFileHeaderSize + i * length, k);
}
RecordStamp StampOf(const std::vector<uint8_t>& file, int length, int i) {
    return ReadRecordStamp(file.data() + DataFileHeaderSize + i * length, length);
}
int RecordsIn(const std::vector<uint8_t>& file, int length) {
    // Integer division leaves out any trailing partial record.
    return static_cast<int>((file.size() - DataFileHeaderSize) / length);
}
uint32_t HistogramCount(const std::vector<uint8_t>& file, int row, int cls) {
    // Each histogram row is 56 bytes, 14 classes of 4 bytes, matching the loops over 14 classes
    // below.
    return ReadLe32(&file[HeaderOffset::Histograms + row * 56 + cls * 4]);
}

// Turning works only up to 36000: 0 → 18000, 35999 → 17999, 36000 → 18000. Values above 36000,
// such as 36001 and 65535, pass unchanged.
TEST(RepairValues, PhaseTurnAndVoltageScaling) {
    struct {
        uint16_t in, out;
    } turns[] = {{0, 18000}, {18000, 0}, {35999, 17999}, {36000, 18000}, {36001, 36001}, {65535, 65535}};
    for (auto t : turns)
        EXPECT_EQ(TurnPhaseAngle(t.in), t.out) << t.in;

    struct {
        uint16_t in;
        double c;
        uint16_t out;
    } scales[] = {{2000, 4, 8000},   {3249, 4, 12996},  {4000, 4, 13000},    {13000, 1, 13000},
                  {13000, 4, 13000}, {13001, 4, 13001}, {65529, 0.5, 65529}, {65535, 4, 65535},
                  {1001, 0.5, 500},  {0, 10, 0}};
    for (auto s : scales)
        EXPECT_EQ(ScaleVoltageValue(s.in, s.c), s.out) << s.in << " x " << s.c;
}

TEST(RepairValues, NumbersWithTheRegionalSeparator) {
    // The locale is saved and restored around the checks; they use EXPECT, not ASSERT, so the
    // restore still runs after a failure.
    const NumberLocale saved = GetNumberLocale();
    SetNumberLocale({",", " "});
    // With a comma as decimal separator, both "9,99" and "0.5" parse, and surrounding spaces are
    // allowed. Empty or blank text, letters, trailing text, repeated separators and "inf" give no
    // value.
    EXPECT_EQ(ParseRepairNumber("9,99"), 9.99);
    EXPECT_EQ(ParseRepairNumber(" 230 "), 230.0);
    EXPECT_EQ(ParseRepairNumber("0.5"), 0.5);
    for (const char* bad : {"", " ", "abc", "12a", "1,2,3", "inf"})
        EXPECT_FALSE(ParseRepairNumber(bad).has_value()) << bad;
    SetNumberLocale(saved);
}

TEST(RepairScan, TimesOrderAndBadRecords) {
    FileBuilder f({U1pru});
    // The 10:05 record follows 10:15, so the order is broken. The record with status 0xFF carries
    // the latest time, 10:20, which the scan reports as lastTime.
    f.Record({}, {1, 3, 2010, 10, 0})
        .Record({}, {1, 3, 2010, 10, 15})
        .Erased()
        .Record({}, {1, 3, 2010, 10, 5})
        .Raw({0x03, 0xE8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) // half-written: value, no date
        .Record({}, {1, 3, 2010, 10, 20}, 0xFF);
    auto bytes = f.Bytes();
    // One extra byte makes the size no multiple of 8; the scan still counts six whole records.
    bytes.push_back(0x42); // trailing part of a record

    RepairScanResult scan;
    ASSERT_EQ(ScanRepairSource(bytes, scan), HeaderStatus::Ok);
    EXPECT_EQ(scan.recordLength, 8);
    EXPECT_EQ(scan.wholeRecords, 6);
    EXPECT_EQ(scan.invalidRecords, 2);
    EXPECT_EQ(scan.erasedRecords, 3);
    EXPECT_EQ(scan.badRecords, 3);
    EXPECT_TRUE(scan.outOfOrder);
    EXPECT_EQ(scan.firstTime, At({1, 3, 2010, 10, 0}));
    EXPECT_EQ(scan.lastTime, At({1, 3, 2010, 10, 20}));

    // In order with equal times: no warning.
    FileBuilder g({U1pru});
    // Equal times count as in order; only a time earlier than the one before it sets outOfOrder.
    g.Record({}, {1, 3, 2010, 10, 0}).Record({}, {1, 3, 2010, 10, 0});
    ASSERT_EQ(ScanRepairSource(g.Bytes(), scan), HeaderStatus::Ok);
    EXPECT_FALSE(scan.outOfOrder);

    // A header alone, a short file, a file without the mark.
    std::vector<uint8_t> header = FileBuilder({U1pru}).Bytes();
    ASSERT_EQ(ScanRepairSource(header, scan), HeaderStatus::Ok);
    EXPECT_EQ(scan.wholeRecords, 0);
    EXPECT_EQ(scan.firstTime, 0);
    EXPECT_EQ(ScanRepairSource(std::vector<uint8_t>(header.begin(), header.end() - 1), scan),
              HeaderStatus::TooShort);
    header[0] = 'X';
    EXPECT_EQ(ScanRepairSource(header, scan), HeaderStatus::NotDataFile);
}

TEST(RepairCopy, FactorOneKeepsStatisticsMarkersAndHeaderValues) {
    FileBuilder f({U1max, U1pru, I1pru});
    // 13500 on U1max is an overload and 65535 on U1pru a missing value; with factor 1 the copy
    // must keep both as they are.
    f.Record({{U1max, 13500}, {U1pru, 65535}, {I1pru, 2500}}, {1, 3, 2010, 10, 0})
        .Record({{U1max, 13000}, {U1pru, 12000}}, {1, 3, 2010, 10, 10});
    auto src = f.Bytes();
    auto o = OptionsFor(src);
    EXPECT_EQ(o.nominalCurrents[3], 103.0f);
    // The options list the I0 probe last, while the header stores it first: options {0, 5, 6, 13}
    // decode below as header {13, 0, 5, 6}.
    EXPECT_EQ(o.probeCodes[3], 13);
    EXPECT_EQ(o.texts[0], "Substation");
    auto out = Copy(src, o);

    // Records unchanged: the overload and missing markers stay.
    ASSERT_EQ(out.size(), src.size());
    EXPECT_TRUE(std::equal(src.begin() + DataFileHeaderSize, src.end(), out.begin() + DataFileHeaderSize));
    // Statistics, the range at 27 and the offset at 159 as in the source.
    EXPECT_TRUE(std::equal(src.begin() + 27, src.begin() + 31, out.begin() + 27));
    EXPECT_TRUE(std::equal(src.begin() + 159, src.begin() + 163, out.begin() + 159));
    // The whole header, texts of 20 characters included, comes back as it was.
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + DataFileHeaderSize, out.begin()));

    // A changed header: new texts, nominal values and probes, marker 1.
    o.nominalVoltage = 400.0f;
    // The new name has ten characters, and the byte after it must be 0, so it is stored in ten
    // bytes and terminated there.
    o.texts = {"Nový název", "", "Op"};
    o.nominalCurrents = {5, 6, 7, 8};
    o.probeCodes = {0, 5, 6, 13};
    // The source's RangesPresent is cleared here, yet the copy decodes with rangesPresent 1, so
    // the repair sets that marker itself.
    f.Header()[HeaderOffset::RangesPresent] = 0;
    out = Copy(f.Bytes(), o);
    DataFileHeader h;
    ASSERT_EQ(DecodeHeader(out, h), HeaderStatus::Ok);
    EXPECT_EQ(h.voltageRange, 400.0f);
    EXPECT_EQ(h.texts[0], "Nový název");
    EXPECT_EQ(out[HeaderOffset::Name + 10], 0);
    EXPECT_EQ(h.texts[1], "");
    EXPECT_EQ((std::array<float, 4>{5, 6, 7, 8}), h.currentRanges);
    EXPECT_EQ(h.rangesPresent, 1);
    EXPECT_EQ((std::array<uint8_t, 4>{13, 0, 5, 6}), h.probeCodes);
    // The fallback current range and the I0 offset are not in the options, so they come from the
    // source header.
    EXPECT_EQ(h.fallbackCurrentRange, 100.0f);
    EXPECT_EQ(h.i0Offset, -40.35f);
}

TEST(RepairCopy, FactorFourScalesVoltagesAndRecomputesStatistics) {
    FileBuilder f({U1max, U1pru, U2pru, I1pru, F1pru});
    // Traced with factor 4: record 0 has U1pru 2000 → 8000 and U2pru 1500 → 6000. In record 1,
    // U1pru 4000 → 16000 is capped at 13000. In record 2, U1pru 13001 stays an overload. The
    // erased slot has no valid time, so only three records are written.
    f.Record({{U1pru, 2000}, {U2pru, 1500}, {I1pru, 2500}}, {1, 3, 2010, 10, 0})
        .Record({{U1max, 13500}, {U1pru, 4000}, {U2pru, 65535}, {I1pru, 65530}}, {1, 3, 2010, 10, 10})
        .Record({{U1pru, 13001}, {I1pru, 14000}}, {1, 3, 2010, 10, 20})
        .Erased();
    auto src = f.Bytes();
    auto o = OptionsFor(src);
    o.voltageFactor = 4;
    RepairCounts counts;
    auto out = Copy(src, o, &counts);
    const int len = f.Length();
    ASSERT_EQ(RecordsIn(out, len), 3);
    EXPECT_EQ(counts.invalidTime, 1);
    // U1max, U1pru, U2pru, I1pru, F1pru
    EXPECT_EQ(ValueOf(out, len, 0, 1), 8000);
    EXPECT_EQ(ValueOf(out, len, 0, 2), 6000);
    EXPECT_EQ(ValueOf(out, len, 0, 3), 2500);  // currents are not scaled
    EXPECT_EQ(ValueOf(out, len, 1, 0), 13500); // overload stays an overload
    EXPECT_EQ(ValueOf(out, len, 1, 1), 13000);
    EXPECT_EQ(ValueOf(out, len, 1, 2), 65535); // missing stays missing
    EXPECT_EQ(ValueOf(out, len, 2, 1), 13001);

    // Histograms in minutes (10 per record); missing values not counted.
    const int U1 = 0, U2 = 1, U3 = 2, I0 = 3, I1 = 4;
    // The histograms are rebuilt from the scaled values: U1 gets 8000 in class 8, and the capped
    // 13000 and the overload 13001 in class 13, ten minutes each.
    EXPECT_EQ(HistogramCount(out, U1, 8), 10u);
    EXPECT_EQ(HistogramCount(out, U1, 13), 20u); // 4000 x 4 and the overload
    EXPECT_EQ(HistogramCount(out, U2, 6), 10u);
    uint32_t u2 = 0, u3 = 0, i1 = 0;
    for (int k = 0; k < 14; ++k) {
        u2 += HistogramCount(out, U2, k);
        u3 += HistogramCount(out, U3, k);
        i1 += HistogramCount(out, I1, k);
    }
    // In U2, record 1 is missing; 1500 × 4 and the default 1000 × 4 (record 2) are counted.
    EXPECT_EQ(u2, 20u); // 1500 and the default 1000, both x 4
    EXPECT_EQ(u3, 0u);  // not recorded: nothing to count in the new scale
    EXPECT_EQ(i1, 20u);
    EXPECT_EQ(HistogramCount(out, I1, 2), 10u);
    // Of the I1 values, 2500 counts in class 2 and 14000 in class 13; the 65530 of record 1 adds
    // nothing, so the total is 20.
    EXPECT_EQ(HistogramCount(out, I1, 13), 10u);
    // The fourth input was not recorded: the monitor's own row stays.
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(HistogramCount(out, I0, k), HistogramCount(src, I0, k));

    // Voltage extremes scaled by c, the others untouched.
    DataFileHeader h;
    ASSERT_EQ(DecodeHeader(out, h), HeaderStatus::Ok);
    for (int k = 0; k < ExtremeCount; ++k) {
        // Only the extremes from ExtremeMaxU1 through ExtremeMinU3 are voltages; their values are
        // multiplied, and their dates stay.
        bool voltage = k >= ExtremeMaxU1 && k <= ExtremeMinU3;
        EXPECT_FLOAT_EQ(h.extremes[k].percent, (100.0f + k) * (voltage ? 4 : 1)) << k;
        EXPECT_EQ(h.extremes[k].day, 15);
    }

    // A constant of 1.5 is not truncated to 1: statistics recomputed too.
    o.voltageFactor = 1.5;
    out = Copy(src, o);
    EXPECT_EQ(ValueOf(out, len, 0, 1), 3000);
    EXPECT_EQ(HistogramCount(out, U1, 3), 10u);
    ASSERT_EQ(DecodeHeader(out, h), HeaderStatus::Ok);
    EXPECT_FLOAT_EQ(h.extremes[ExtremeMaxU1].percent, 104.0f * 1.5f);
}

TEST(RepairCopy, PhaseTurnOnlyOnChosenPhases) {
    FileBuilder f({F1max, F1pru, F2pru, F3min});
    // Phases 1 and 3 are chosen: F1max 0 → 18000 and F1pru 35999 → 17999. F2pru 100 belongs to
    // phase 2, which is not chosen, and F3min 65535 is above 36000, so both stay.
    f.Record({{F1max, 0}, {F1pru, 35999}, {F2pru, 100}, {F3min, 65535}}, {1, 3, 2010, 10, 0});
    auto src = f.Bytes();
    auto o = OptionsFor(src);
    o.turnPhase = {true, false, true};
    auto out = Copy(src, o);
    EXPECT_EQ(ValueOf(out, f.Length(), 0, 0), 18000);
    EXPECT_EQ(ValueOf(out, f.Length(), 0, 1), 17999);
    EXPECT_EQ(ValueOf(out, f.Length(), 0, 2), 100);
    EXPECT_EQ(ValueOf(out, f.Length(), 0, 3), 65535);
}

TEST(RepairCopy, ClockShiftAndInterval) {
    struct Case {
        const char* what;
        int shift;
        bool shiftInterval;
        Stamp from, to;
        std::vector<Stamp> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"whole file", 0, true, {31, 12, 2009, 23, 45}, {1, 1, 2010, 0, 30},
         {{31, 12, 2009, 23, 45}, {1, 1, 2010, 0, 0}, {1, 1, 2010, 0, 30}}},
        {"minus 90 minutes over the year end", -90, true, {31, 12, 2009, 23, 45}, {1, 1, 2010, 0, 30},
         {{31, 12, 2009, 22, 15}, {31, 12, 2009, 22, 30}, {31, 12, 2009, 23, 0}}},
        {"a day and a minute back", -1441, true, {31, 12, 2009, 23, 45}, {1, 1, 2010, 0, 30},
         {{30, 12, 2009, 23, 44}, {30, 12, 2009, 23, 59}, {31, 12, 2009, 0, 29}}},
        {"interval of one record", 0, true, {1, 1, 2010, 0, 0}, {1, 1, 2010, 0, 0},
         {{1, 1, 2010, 0, 0}}},
        {"From after To is exchanged", 0, true, {1, 1, 2010, 0, 30}, {1, 1, 2010, 0, 0},
         {{1, 1, 2010, 0, 0}, {1, 1, 2010, 0, 30}}},
        {"interval not shifted", 60, false, {31, 12, 2009, 23, 0}, {1, 1, 2010, 1, 0},
         {{1, 1, 2010, 0, 45}, {1, 1, 2010, 1, 0}}},
    };
    // clang-format on
    FileBuilder f({U1pru});
    f.Record({}, {31, 12, 2009, 23, 45}).Record({}, {1, 1, 2010, 0, 0}).Record({}, {1, 1, 2010, 0, 30});
    auto src = f.Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = OptionsFor(src);
        o.shiftMinutes = c.shift;
        o.shiftInterval = c.shiftInterval;
        o.from = At(c.from);
        o.to = At(c.to);
        auto out = Copy(src, o);
        ASSERT_EQ(RecordsIn(out, f.Length()), static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            RecordStamp s = StampOf(out, f.Length(), static_cast<int>(i));
            const Stamp& e = c.expected[i];
            EXPECT_EQ((std::array<int, 5>{s.day, s.month, 2000 + s.year, s.hour, s.minute}),
                      (std::array<int, 5>{e.day, e.month, e.year, e.hour, e.minute}))
                << "record " << i;
        }
    }

    // Into 1999 the year byte is stored signed (0xFF).
    FileBuilder g({U1pru});
    // Shifting 1.1.2000 0:30 back by 90 minutes gives 31.12.1999 23:00. The year offset of -1 is
    // stored as the byte 0xFF, and status 0x04 is kept.
    g.Record({}, {1, 1, 2000, 0, 30}, 0x04);
    auto o = OptionsFor(g.Bytes());
    o.shiftMinutes = -90;
    auto out = Copy(g.Bytes(), o);
    ASSERT_EQ(RecordsIn(out, g.Length()), 1);
    // The 2-byte value of the single quantity is skipped, which leaves the stamp and the status.
    const uint8_t* t = &out[DataFileHeaderSize + 2];
    EXPECT_EQ((std::vector<uint8_t>(t, t + 6)), (std::vector<uint8_t>{31, 12, 0xFF, 23, 0, 0x04}));
}

TEST(RepairCopy, SortIsStableAndDropsBadRecords) {
    FileBuilder f({U1pru});
    // Values label the records: 1@10:00, 2@10:15, 3@10:05, erased, 4@10:05, half-written, 6@10:00
    // with status 0xFF, 7@10:00.
    f.Record({{U1pru, 1}}, {1, 3, 2010, 10, 0})
        .Record({{U1pru, 2}}, {1, 3, 2010, 10, 15})
        .Record({{U1pru, 3}}, {1, 3, 2010, 10, 5})
        .Erased()
        .Record({{U1pru, 4}}, {1, 3, 2010, 10, 5})
        .Raw({0x00, 0x05, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}) // half-written slot
        .Record({{U1pru, 6}}, {1, 3, 2010, 10, 0}, 0xFF)
        .Record({{U1pru, 7}}, {1, 3, 2010, 10, 0});
    auto src = f.Bytes();
    auto o = OptionsFor(src);

    auto order = [&](const std::vector<uint8_t>& out) {
        std::vector<int> v;
        for (int i = 0; i < RecordsIn(out, f.Length()); ++i)
            v.push_back(ValueOf(out, f.Length(), i, 0));
        return v;
    };
    RepairCounts counts;
    auto out = Copy(src, o, &counts);
    // The sort is stable, so equal times keep their source order: 1, 6, 7 at 10:00, then 3, 4 at
    // 10:05, then 2. The erased and half-written slots are the two counted in invalidTime.
    EXPECT_EQ(order(out), (std::vector<int>{1, 6, 7, 3, 4, 2}));
    EXPECT_EQ(counts.invalidTime, 2);

    // dropBadRecords removes only record 6, the one with status 0xFF; the invalid-time count stays
    // 2.
    o.dropBadRecords = true;
    out = Copy(src, o, &counts);
    EXPECT_EQ(order(out), (std::vector<int>{1, 7, 3, 4, 2}));
    EXPECT_EQ(counts.written, 5);
    EXPECT_EQ(counts.droppedBad, 1);
    EXPECT_EQ(counts.invalidTime, 2);

    // The repaired copy scans clean: in order, no bad records.
    RepairScanResult scan;
    ASSERT_EQ(ScanRepairSource(out, scan), HeaderStatus::Ok);
    EXPECT_FALSE(scan.outOfOrder);
    EXPECT_EQ(scan.invalidRecords, 0);
    EXPECT_EQ(scan.erasedRecords, 0);
}

TEST(RepairCopy, HeaderOnlySourceGivesHeaderOnlyCopy) {
    FileBuilder f({U1pru});
    auto src = f.Bytes();
    // One byte is less than a record of 8 bytes, so the copy is the header alone; 100 bytes of 'V'
    // are no data file, and the build fails.
    src.push_back(1); // less than one record
    auto out = Copy(src, OptionsFor(src));
    EXPECT_EQ(out.size(), DataFileHeaderSize);
    std::vector<uint8_t> none;
    EXPECT_FALSE(BuildRepairedCopy(std::vector<uint8_t>(100, 'V'), OptionsFor(src), none));
}

// A file as it comes from the field: the clock set back during the
// measurement, an erased and a half-written slot. The loader refuses it; the
// repaired copy loads, in time order, with every valid record.
TEST(RepairCopy, DamagedFieldFileBecomesLoadable) {
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 40;
    m.overloadEvery = 7;
    m.missingEvery = 11;
    // The generator is given a clock jump at record 20, an erased slot at 30 and a half-written
    // slot at 31; as built, the loader rejects it with ImpossibleDate.
    m.jumps = {{20, -120}};
    m.erasedRecords = {30};
    m.halfWrittenRecords = {31};
    const auto src = vrxsim::BuildDataFile(m);
    LoadedDataFile model;
    ASSERT_EQ(DecodeDataFile(src, model).status, DecodeStatus::ImpossibleDate);

    RepairScanResult scan;
    ASSERT_EQ(ScanRepairSource(src, scan), HeaderStatus::Ok);
    EXPECT_TRUE(scan.outOfOrder);
    EXPECT_EQ(scan.invalidRecords, 2);
    auto o = OptionsFor(src);
    o.dropBadRecords = true;
    RepairCounts counts;
    const auto out = Copy(src, o, &counts);
    EXPECT_EQ(counts.written, 38);

    const DecodeOutcome loaded = DecodeDataFile(out, model);
    ASSERT_EQ(loaded.status, DecodeStatus::Ok);
    EXPECT_FALSE(loaded.TimeGoesBackwards());
    ASSERT_EQ(model.RecordCount, 38);
    EXPECT_TRUE(std::is_sorted(model.RecordTimes.get(), model.RecordTimes.get() + 38));
    // c = 1 and no turn: every record is one of the source's, unchanged.
    const int len = vrxsim::RecordLength(m);
    // Multisets compare the records regardless of order: the 38 written must be exactly the
    // source's records other than slots 30 and 31, byte for byte.
    std::multiset<std::vector<uint8_t>> before, after;
    for (int i = 0; i < 40; ++i)
        if (i != 30 && i != 31)
            before.emplace(src.begin() + DataFileHeaderSize + i * len,
                           src.begin() + DataFileHeaderSize + (i + 1) * len);
    for (int i = 0; i < 38; ++i)
        after.emplace(out.begin() + DataFileHeaderSize + i * len,
                      out.begin() + DataFileHeaderSize + (i + 1) * len);
    EXPECT_EQ(before, after);
}

// Each run uses a folder named by its process id. The source has two records in reverse time order
// (10:15, then 10:00), so a repair must sort them.
class RepairFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("repair_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        FileBuilder f({U1pru});
        f.Record({{U1pru, 1000}}, {1, 3, 2010, 10, 15}).Record({{U1pru, 2000}}, {1, 3, 2010, 10, 0});
        source_ = f.Bytes();
        sourcePath_ = (dir_ / "source.vrx").string();
        ASSERT_TRUE(
            WriteFileAtomic(sourcePath_, {reinterpret_cast<const char*>(source_.data()), source_.size()}));
        options_ = OptionsFor(source_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(ReadWholeFile(path, b));
        return b;
    }
    // The count of entries in the folder shows whether a write left a temporary file behind.
    int FilesInDir() { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
    std::vector<uint8_t> source_;
    std::string sourcePath_;
    RepairOptions options_;
};

// Repairing a file onto itself must give the same bytes as BuildRepairedCopy: the 10:00 value,
// 2000, comes first, and the folder holds only the source.
TEST_F(RepairFileTest, TargetMayBeTheSource) {
    std::string error;
    ASSERT_EQ(WriteRepairedFile(sourcePath_, sourcePath_, options_, nullptr, {}, &error), RepairStatus::Ok)
        << error;
    auto now = Read(sourcePath_);
    std::vector<uint8_t> expected;
    ASSERT_TRUE(BuildRepairedCopy(source_, options_, expected));
    EXPECT_EQ(now, expected);
    EXPECT_EQ(ValueOf(now, 8, 0, 0), 2000); // sorted
    EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(RepairFileTest, FailedWriteLeavesEverythingAsItWas) {
    const std::string missingFolder = (dir_ / "no such folder" / "copy.vrx").string();
    const std::string directory = (dir_ / "a folder").string();
    fs::create_directories(directory);
    // A target in a folder that does not exist, and a target that is itself a folder: both give
    // TargetFailed with a message, and the source stays byte for byte.
    for (const std::string& target : {missingFolder, directory}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_EQ(WriteRepairedFile(sourcePath_, target, options_, nullptr, {}, &error),
                  RepairStatus::TargetFailed);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(sourcePath_), source_);
    }
    EXPECT_TRUE(fs::is_directory(directory));
    // Two entries, source.vrx and the folder, so no temporary file remains.
    EXPECT_EQ(FilesInDir(), 2); // no temporary file left behind

    // A missing source gives SourceUnreadable before any target is created.
    EXPECT_EQ(WriteRepairedFile((dir_ / "missing.vrx").string(), (dir_ / "x.vrx").string(), options_),
              RepairStatus::SourceUnreadable);
    EXPECT_FALSE(fs::exists(dir_ / "x.vrx"));
}

} // namespace
} // namespace vrx
