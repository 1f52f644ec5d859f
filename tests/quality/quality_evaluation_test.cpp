// The voltage-quality evaluation against numbers computed apart from the
// program (quality_reference.py), the table texts, the settings file and the
// picture's geometry. With VRX20_QUALITY_CASES_DIR set, the case files are
// also written there for the reference script.
#include "QualityCases.h"

#include "datafile/DataFileLoader.h"
#include "quality/QualityParameters.h"
#include "quality/QualityPictureGeometry.h"
#include "quality/VoltageQuality.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vrx::test {
namespace {

// Every text id k reads "T<k>".
void InstallNumberedLanguage() {
    // Table index id - 1 holds "T<id>", so a text id shows up verbatim in results: id 2314 reads
    // "T2314".
    LanguageTable table;
    for (int id = 1; id <= 3000; ++id)
        table.texts.push_back("T" + std::to_string(id));
    SetLanguageTable(std::move(table), true);
}

// A fresh settings folder for as long as it lives.
class TempSettingsFolder {
public:
    TempSettingsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-quality-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        SetProgramDir(path_ + "/");
    }
    // The folder and everything written into it are removed when the object goes.
    ~TempSettingsFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// n is the expected number of values for the phase. The extremes are compared exactly, and the
// verdicts are compared only for a present phase.
struct ExpectedPhase {
    int n = -1; // -1: the phase was not recorded
    float max95 = 0, min95 = 0, max100 = 0, min100 = 0;
    bool pass95 = false, pass100 = false;
};
struct ExpectedQuality {
    const char* name;
    int periodMinutes;
    bool gap;
    bool lengthPass;
    bool medium;
    ExpectedPhase phases[3];
};

// Each line of the included file fills one ExpectedQuality in field order: name, period, gap,
// length verdict, medium flag, then three phases.
const ExpectedQuality Expected[] = {
#include "QualityExpected.inc"
};

// A linear search by case name. It returns null for a case with no reference numbers, which the
// test reports and skips.
const ExpectedQuality* FindExpected(const std::string& name) {
    for (const ExpectedQuality& e : Expected)
        if (name == e.name)
            return &e;
    return nullptr;
}

class QualityEvaluationTest : public ::testing::Test {
protected:
    // Any data file left loaded is released before and after each test, so no test reads another's
    // file.
    void SetUp() override {
        InstallNumberedLanguage();
        SetNumberLocale({".", ","});
        ReleaseLoadedDataFile();
    }
    void TearDown() override { ReleaseLoadedDataFile(); }

    // Loads a case's file and evaluates it over the case's range.
    VoltageQualityResult Evaluate(const QualityCase& c) {
        const std::string path = dir.File(c.name + ".vrx");
        EXPECT_TRUE(vrxsim::WriteDataFile(path, c.measurement));
        // When VRX20_QUALITY_CASES_DIR is set, each evaluated case is also written there, together
        // with its range and limits, for the reference script.
        if (const char* out = std::getenv("VRX20_QUALITY_CASES_DIR"))
            WriteCaseForReference(out, c);
        EXPECT_EQ(OpenDataFile(path).status, LoadStatus::Loaded);
        const LoadedDataFile& f = LoadedData();
        // Record times count in days, so a range in minutes is added as minutes / 1440. For
        // example, fromMinutes 63 starts at the first record plus 0.04375 days.
        QualityRange range{f.RecordTimes[0], f.RecordTimes[f.RecordCount - 1]};
        if (!c.whole)
            range = {f.RecordTimes[0] + c.fromMinutes / 1440.0, f.RecordTimes[0] + c.toMinutes / 1440.0};
        return EvaluateVoltageQuality(f, range, c.limits);
    }

    static void WriteCaseForReference(const std::string& out, const QualityCase& c) {
        std::filesystem::create_directories(out);
        vrxsim::WriteDataFile(out + "/" + c.name + ".vrx", c.measurement);
        std::ofstream json(out + "/" + c.name + ".json");
        const QualityLimits& l = c.limits;
        // The limits go out in a fixed order: lowUpper95, lowLower95, lowUpper100, lowLower100,
        // mediumUpper95, mediumLower95. The rule is written as its integer value.
        json << "{\"whole\": " << (c.whole ? "true" : "false") << ", \"from\": " << c.fromMinutes
             << ", \"to\": " << c.toMinutes << ", \"rule\": " << static_cast<int>(l.rule) << ", \"limits\": ["
             << l.lowUpper95 << ", " << l.lowLower95 << ", " << l.lowUpper100 << ", " << l.lowLower100 << ", "
             << l.mediumUpper95 << ", " << l.mediumLower95 << "]}\n";
    }

    TempSettingsFolder dir;
    RecordingUi ui;
};

// ASSERT_EQ on a phase's presence ends the whole test, not just that case. The float extremes must
// equal the reference numbers exactly.
TEST_F(QualityEvaluationTest, EveryCaseGivesTheReferenceNumbers) {
    for (const QualityCase& c : QualityCases()) {
        SCOPED_TRACE(c.name);
        const VoltageQualityResult r = Evaluate(c);
        const ExpectedQuality* e = FindExpected(c.name);
        EXPECT_NE(e, nullptr) << "no reference numbers";
        if (!e)
            continue;
        EXPECT_EQ(r.status, QualityStatus::Evaluated);
        EXPECT_EQ(r.periodMinutes, e->periodMinutes);
        EXPECT_EQ(r.gap, e->gap);
        EXPECT_EQ(r.lengthPass, e->lengthPass);
        EXPECT_EQ(r.mediumVoltage, e->medium);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE("L" + std::to_string(k + 1));
            const ExpectedPhase& x = e->phases[k];
            const PhaseQuality& p = r.phases[k];
            ASSERT_EQ(p.present, x.n >= 0);
            if (x.n < 0)
                continue;
            EXPECT_EQ(static_cast<int>(p.values.size()), x.n);
            EXPECT_EQ(p.max95, x.max95);
            EXPECT_EQ(p.min95, x.min95);
            EXPECT_EQ(p.max100, x.max100);
            EXPECT_EQ(p.min100, x.min100);
            EXPECT_EQ(p.pass95, x.pass95);
            // A medium-voltage result has no 100 % verdict, so pass100 is compared only for low
            // voltage.
            if (!e->medium) {
                EXPECT_EQ(p.pass100, x.pass100);
            }
        }
    }
}

TEST_F(QualityEvaluationTest, CompleteShortPeriodRecordingsFillWholeWindows) {
    // Every window of a complete recording holds 10 / period records, so the
    // number of values is the number of windows.
    for (int minutes : {1, 2, 5}) {
        SCOPED_TRACE(minutes);
        // Worked with 2 minutes: 3 × 1440 / 2 + 1 = 2161 records span 3 days, which is 3 × 144 =
        // 432 ten-minute windows, so there are 432 values.
        QualityCase c{"whole_windows", Phases(minutes * 60, 3 * 1440 / minutes + 1, 5.0)};
        const VoltageQualityResult r = Evaluate(c);
        EXPECT_EQ(r.phases[0].values.size(), 3u * 144u);
        EXPECT_FALSE(r.gap);
    }
}

TEST_F(QualityEvaluationTest, RetainedPositionsFollowTheRule) {
    // 210 values: rule 1 marks 10..209 and slices 199 pairs from 10; rule 0
    // keeps 5..203 in both.
    QualityCase c{"retained", Phases(600, 210, 5.0)};
    VoltageQualityResult r = Evaluate(c);
    const PhaseQuality& p = r.phases[0];
    // pictureEnd is one past the last marked position: rule 1 marks 10 to 209, so the end is 210.
    // Rule 0 keeps 5 to 203 and ends at 204; both rules give 199 table positions.
    EXPECT_EQ(p.pictureFirst, 10);
    EXPECT_EQ(p.pictureEnd, 210);
    EXPECT_EQ(p.tableFirst, 10);
    EXPECT_EQ(p.tableCount, 199);
    c.limits.rule = ExclusionRule::TopAndBottom;
    r = Evaluate(c);
    EXPECT_EQ(r.phases[0].pictureFirst, 5);
    EXPECT_EQ(r.phases[0].pictureEnd, 204);
    EXPECT_EQ(r.phases[0].tableCount, 199);
    // Sorted by key, largest first.
    for (size_t i = 1; i < r.phases[0].values.size(); ++i)
        ASSERT_GE(r.phases[0].values[i - 1].key, r.phases[0].values[i].key);
}

TEST_F(QualityEvaluationTest, RangeIsPulledBackToTheFile) {
    QualityCase c{"range", Phases(600, 300, 5.0)};
    EXPECT_TRUE(vrxsim::WriteDataFile(dir.File("range.vrx"), c.measurement));
    ASSERT_EQ(OpenDataFile(dir.File("range.vrx")).status, LoadStatus::Loaded);
    const LoadedDataFile& f = LoadedData();
    const double first = f.RecordTimes[0], last = f.RecordTimes[f.RecordCount - 1];

    // Outside at both ends.
    VoltageQualityResult r = EvaluateVoltageQuality(f, {first - 3, last + 3}, c.limits);
    EXPECT_TRUE(r.fromCorrected && r.toCorrected);
    EXPECT_EQ(r.range.from, first);
    EXPECT_EQ(r.range.to, last);
    EXPECT_EQ(r.phases[0].values.size(), 300u);

    // From after to: from becomes the first record; to stays when it is later.
    r = EvaluateVoltageQuality(f, {first + 1.0, first + 0.5}, c.limits);
    EXPECT_EQ(r.range.from, first);
    EXPECT_EQ(r.range.to, first + 0.5);
    EXPECT_TRUE(r.fromCorrected);
    EXPECT_FALSE(r.toCorrected);
    // ... and when it is earlier than the first record too, to becomes the last.
    r = EvaluateVoltageQuality(f, {first + 1.0, first - 1.0}, c.limits);
    EXPECT_EQ(r.range.from, first);
    EXPECT_EQ(r.range.to, last);
}

TEST_F(QualityEvaluationTest, EmptyValueSetShowsNoValuesAndNoVerdict) {
    // A 1-minute recording over a range of no length holds no window.
    QualityCase c{"empty", Phases(60, 100, 5.0)};
    c.whole = false;
    // From and to both at minute 30 cover no window. The limit texts in column 1 are still filled,
    // but no value or verdict appears in rows 3 to 10.
    c.fromMinutes = c.toMinutes = 30;
    const VoltageQualityResult r = Evaluate(c);
    EXPECT_TRUE(r.phases[0].values.empty());
    const QualityTableBody t = QualityTableTexts(r);
    for (size_t row = 3; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(t[row][1].empty());
        EXPECT_EQ(t[row][2], "");
        EXPECT_EQ(t[row][3], "");
    }
    EXPECT_EQ(t[2][3], "T2315");
}

TEST_F(QualityEvaluationTest, SingleValuePerPhaseShowsTheAllPhaseExtremesOfAllValues) {
    // One record per phase retains nothing for the 95 % rows, but its 100 %
    // extremes stand for all phases as well as for each.
    QualityCase c{"one_record", Phases(600, 1, 5.0)};
    const VoltageQualityResult r = Evaluate(c);
    ASSERT_EQ(r.phases[0].values.size(), 1u);
    const QualityTableBody t = QualityTableTexts(r);
    // With a single record the 95 % rows stay blank. Row 10 still shows the all-phase 100 %
    // extremes, taken as the largest maximum and the smallest minimum of the three phases.
    for (size_t row = 3; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(t[row][2], "");
        EXPECT_EQ(t[row][3], "");
    }
    const float max100 = std::max({r.phases[0].max100, r.phases[1].max100, r.phases[2].max100});
    const float min100 = std::min({r.phases[0].min100, r.phases[1].min100, r.phases[2].min100});
    EXPECT_EQ(t[10][2], " " + FormatValue(max100) + "   " + FormatValue(min100));
    EXPECT_EQ(t[10][3], r.allPass100 ? "T2314" : "T2315");
    for (size_t row = 7; row <= 9; ++row)
        EXPECT_FALSE(t[row][2].empty());
}

TEST_F(QualityEvaluationTest, PeriodBelowOneMinuteIsRefused) {
    QualityCase c{"seconds", Phases(60, 50, 5.0)};
    // The file is written with a 30-second period. The evaluation refuses it with no values, and
    // the period row reads " 0 min".
    c.measurement.intervalSeconds = 30;
    const VoltageQualityResult r = Evaluate(c);
    EXPECT_EQ(r.status, QualityStatus::PeriodTooShort);
    EXPECT_TRUE(r.phases[0].values.empty());
    const QualityTableBody t = QualityTableTexts(r);
    EXPECT_EQ(t[1][2], " 0 min");
    EXPECT_EQ(t[1][3], "T2314");
    EXPECT_EQ(t[3][2], "");
}

TEST_F(QualityEvaluationTest, ZeroVoltageRangeGivesNoValues) {
    QualityCase c{"no_range", Phases(600, 50, 5.0)};
    // A voltage range of zero sets noVoltageRange and leaves every value row blank.
    c.measurement.voltageRange = 0.0f;
    const VoltageQualityResult r = Evaluate(c);
    EXPECT_TRUE(r.noVoltageRange);
    EXPECT_TRUE(r.phases[0].values.empty());
    EXPECT_EQ(QualityTableTexts(r)[7][2], "");
}

TEST_F(QualityEvaluationTest, TableTextsOfLowAndMediumVoltage) {
    const std::vector<QualityCase> cases = QualityCases();
    // The indexes follow the order of QualityCases(), so reordering that list breaks this test.
    const VoltageQualityResult low = Evaluate(cases[0]); // week_1min
    QualityTableBody t = QualityTableTexts(low);
    EXPECT_EQ(t[1][1], " 10 min");
    EXPECT_EQ(t[1][2], " 1 min");
    EXPECT_EQ(t[1][3], "T2314");
    EXPECT_EQ(t[2][1], " T2327");
    EXPECT_EQ(t[2][2], FormatDuration(7, 0, 0));
    EXPECT_EQ(t[2][3], "T2314");
    // The default low-voltage limits read " +10%   -10%" for the 95 % rows and " +10%   -15%" for
    // the 100 % rows. Row 6 combines the largest 95 % maximum with the smallest 95 % minimum of
    // the phases.
    EXPECT_EQ(t[3][1], " +10%   -10%");
    EXPECT_EQ(t[7][1], " +10%   -15%");
    EXPECT_EQ(t[3][2], " " + FormatValue(low.phases[0].max95) + "   " + FormatValue(low.phases[0].min95));
    EXPECT_EQ(t[6][2],
              " " + FormatValue(std::max({low.phases[0].max95, low.phases[1].max95, low.phases[2].max95})) +
                  "   " +
                  FormatValue(std::min({low.phases[0].min95, low.phases[1].min95, low.phases[2].min95})));
    EXPECT_EQ(t[10][3], "T2315");

    const VoltageQualityResult medium = Evaluate(cases[7]); // medium_10min
    t = QualityTableTexts(medium);
    EXPECT_EQ(t[3][1], " +5%   -8%");
    // Medium voltage shows " - " in place of the 100 % limits and gives no 100 % verdict, but
    // still shows the values.
    for (size_t row = 7; row <= 10; ++row) {
        EXPECT_EQ(t[row][1], " - ");
        EXPECT_FALSE(t[row][2].empty());
        EXPECT_EQ(t[row][3], "");
    }
    // 1008 ten-minute records span 1007 × 10 = 10070 minutes, which is 6 days, 23 hours and 50
    // minutes. That is short of a week, so the length verdict is text 2315.
    EXPECT_EQ(t[2][2], FormatDuration(6, 23, 50));
    EXPECT_EQ(t[2][3], "T2315");

    const VoltageQualityResult gappy = Evaluate(cases[5]); // nine_min_gap
    // A gap adds the note text 2418 in brackets after the length verdict.
    EXPECT_EQ(QualityTableTexts(gappy)[2][3], "T2315 (T2418)");

    const VoltageQualityResult single = Evaluate(cases[8]); // single_15min
    // Only U1 is recorded: the 15-minute period gets text 2315, and the L2, L3 and all-phase rows
    // stay blank.
    t = QualityTableTexts(single);
    EXPECT_EQ(t[1][3], "T2315");
    for (size_t row : {4u, 5u, 6u, 8u, 9u, 10u}) {
        EXPECT_EQ(t[row][2], "");
        EXPECT_EQ(t[row][3], "");
    }
    EXPECT_FALSE(t[3][2].empty());
    EXPECT_FALSE(t[7][2].empty());
}

TEST(QualityHeads, RowAndColumnHeads) {
    InstallNumberedLanguage();
    // Every head starts with a space. Rows 4 and 9 append the phase to texts 2404 and 2405, and
    // rows 6 and 10 append text 2324.
    const QualityTableBody h = QualityTableHeads();
    EXPECT_EQ(h[0][0], " T2325");
    EXPECT_EQ(h[0][3], " T2313");
    EXPECT_EQ(h[1][0], " T2308");
    EXPECT_EQ(h[4][0], " T2404 L2");
    EXPECT_EQ(h[6][0], " T2404 T2324");
    EXPECT_EQ(h[9][0], " T2405 L3");
    EXPECT_EQ(h[10][0], " T2405 T2324");
}

// ---- The settings file.

TEST(QualityParametersFile, RoundTripAndBytes) {
    QualityLimits l;
    l.lowUpper95 = 7;
    l.lowLower95 = -6;
    l.lowUpper100 = 12;
    l.lowLower100 = -20;
    l.mediumUpper95 = 4;
    l.mediumLower95 = -3;
    l.rule = ExclusionRule::TopAndBottom;
    // The file is 25 bytes and the rule byte is the last. The first two limits are stored as
    // 4-byte little-endian values: 7 as 07 00 00 00 and -6 as FA FF FF FF. TopAndBottom is written
    // as 0.
    const std::string bytes = EncodeQualityParameters(l);
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x07\0\0\0\xFA\xFF\xFF\xFF", 8));
    EXPECT_EQ(bytes[24], 0);
    QualityLimits back;
    ASSERT_TRUE(DecodeQualityParameters(bytes, back));
    EXPECT_EQ(back, l);
}

TEST(QualityParametersFile, ValuesAreClampedAndAnyRuleByteButZeroIsRuleOne) {
    QualityLimits wide;
    wide.lowUpper95 = 150;
    wide.lowLower95 = -300;
    wide.mediumUpper95 = -5;
    wide.mediumLower95 = 5;
    std::string bytes = EncodeQualityParameters(wide);
    // A rule byte of 2 reads back as FarthestFromNominal, like any byte other than zero.
    bytes[24] = 2;
    QualityLimits read;
    ASSERT_TRUE(DecodeQualityParameters(bytes, read));
    // Low limits are clamped to -100..100: 150 becomes 100 and -300 becomes -100. A medium upper
    // limit below zero and a medium lower limit above zero both become 0.
    EXPECT_EQ(read.lowUpper95, 100);
    EXPECT_EQ(read.lowLower95, -100);
    EXPECT_EQ(read.mediumUpper95, 0);
    EXPECT_EQ(read.mediumLower95, 0);
    EXPECT_EQ(read.rule, ExclusionRule::FarthestFromNominal);
}

TEST(QualityParametersFile, MissingDamagedAndUnreadableFilesGiveTheDefaults) {
    TempSettingsFolder dir;
    const std::string path = QualityParametersPath();
    EXPECT_EQ(path, dir.File("quality.r20"));
    EXPECT_EQ(ReadQualityParameters(path).status, QualityFileStatus::Missing);
    // Sizes 0, 24 and 26 are each refused as WrongSize, and the limits come back as the defaults.
    for (size_t size : {0u, 24u, 26u}) {
        ASSERT_TRUE(WriteFileAtomic(path, std::string(size, '\x05')));
        const QualityFileRead r = ReadQualityParameters(path);
        EXPECT_EQ(r.status, QualityFileStatus::WrongSize) << size;
        EXPECT_EQ(r.limits, QualityLimits{});
    }
    // Larger than the format: refused before a byte is read.
    ASSERT_TRUE(MakeSparseFile(path, 1u << 30));
    // FileReadWatch counts reads of the 1 GiB sparse file. It must count none, so the size is
    // judged before any content is read.
    FileReadWatch watch(path);
    ASSERT_TRUE(watch.Watching());
    EXPECT_EQ(ReadQualityParameters(path).status, QualityFileStatus::WrongSize);
    EXPECT_EQ(watch.Reads(), 0);
    std::filesystem::remove(path);
    // A folder at the file's path is not a regular file and reads as Unreadable.
    std::filesystem::create_directory(path); // not a regular file
    EXPECT_EQ(ReadQualityParameters(path).status, QualityFileStatus::Unreadable);
}

TEST(QualityParametersFile, SavingKeepsTheOldFileAsBackup) {
    TempSettingsFolder dir;
    const std::string path = QualityParametersPath(), bak = dir.File("quality.bak");
    QualityLimits first, second;
    first.lowUpper95 = 3;
    second.lowUpper95 = 4;
    // The first save leaves no backup. Each later save moves the file it replaces to quality.bak,
    // so the backup holds the limits saved one step earlier.
    ASSERT_TRUE(WriteQualityParameters(path, first));
    EXPECT_FALSE(FileExists(bak));
    ASSERT_TRUE(WriteQualityParameters(path, second));
    EXPECT_EQ(ReadQualityParameters(path).limits, second);
    EXPECT_EQ(ReadQualityParameters(bak).limits, first);
    ASSERT_TRUE(WriteQualityParameters(path, QualityLimits{}));
    EXPECT_EQ(ReadQualityParameters(bak).limits, second);

    // A folder that cannot be written: the save fails and says why; the old
    // file stays.
    if (geteuid() != 0) {
        chmod(dir.Path().c_str(), 0500);
        std::string error;
        EXPECT_FALSE(WriteQualityParameters(path, first, &error));
        EXPECT_FALSE(error.empty());
        chmod(dir.Path().c_str(), 0700);
        EXPECT_EQ(ReadQualityParameters(path).limits, QualityLimits{});
    }
}

// ---- The picture's geometry.

TEST(QualityPictureGeometry, BarsScaleMarksAndLimitLines) {
    // A picture of 640 x 361 on a page 641 wide.
    const QualityPictureGeometry g = QualityPictureLayout(640, 361, 641);
    // W and H are one less than the picture's size. L[2] = 447 is three times L[0] = 149, one bar
    // width per phase.
    EXPECT_EQ(g.W, 639);
    EXPECT_EQ(g.H, 360);
    EXPECT_EQ(g.m, 64);
    EXPECT_EQ(g.PW, 149); // (640 - 192) / 3
    EXPECT_EQ(g.base, 326);
    EXPECT_EQ(g.S, 261);
    EXPECT_EQ(g.L[0], 149);
    EXPECT_EQ(g.L[2], 447);

    const auto scale = g.Scale();
    EXPECT_EQ(scale[0].percent, 0);
    EXPECT_EQ(scale[0].tickY, 325);  // base - 1
    EXPECT_EQ(scale[0].labelY, 316); // base - 10
    EXPECT_EQ(scale[10].percent, 100);
    EXPECT_EQ(scale[10].tickY, 124); // 326 - 200.769... - 1 = 124.23
    EXPECT_EQ(scale[10].labelY, 115);
    EXPECT_EQ(scale[10].sideY, 109);
    EXPECT_EQ(scale[13].percent, 130);
    EXPECT_EQ(scale[13].tickY, 64); // 326 - 261 - 1, up to the rounding of the sum

    // Marks: 0 % one pixel above the base, 130 % one above the bar's top.
    EXPECT_EQ(g.Mark(0.0f).y, 325);
    EXPECT_EQ(g.Mark(0.0f).sideY, 309);
    EXPECT_EQ(g.Mark(130.0f).y, 64);
    EXPECT_EQ(g.Mark(100.0f).y, 124);

    // Limit lines: (base - 1) - (100 + u) x S / 130.
    EXPECT_EQ(g.LimitY(10), 104);  // 325 - 220.846
    EXPECT_EQ(g.LimitY(-10), 144); // 325 - 180.692
    EXPECT_EQ(g.LimitY(-15), 154); // 325 - 170.654
    EXPECT_EQ(g.LimitY(0), 124);

    // Legend rows step 30 pixels apart: entry 3 lies 90 below entry 0.
    EXPECT_EQ(g.LegendY(0), 361 - 126);
    EXPECT_EQ(g.LegendY(3), 361 - 126 + 90);
    EXPECT_EQ(g.LegendLeft(100), 639 - 120);
}

} // namespace
} // namespace vrx::test
