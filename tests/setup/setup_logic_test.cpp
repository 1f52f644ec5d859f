/*
 * Tests the set-up logic that runs without a monitor: record-duration estimates, quantity ticks
 * and groups, probe offers, the levels, currents, set-up and GSM files on disk, and the
 * locale-aware editors for current and voltage-level lists. Tests that touch files each make their
 * own TempSettingsFolder, so the level and current paths point into a fresh folder. Tests that
 * check messages install a RecordingUi and the numbered language, so each message is recorded by
 * its text id.
 */
#include "setup/CurrentList.h"
#include "setup/CurrentsFile.h"
#include "setup/GsmFile.h"
#include "setup/LevelTable.h"
#include "setup/LevelsFile.h"
#include "setup/SetupChoices.h"
#include "setup/SetupFile.h"
#include "setup/SetupRules.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace vrx {
namespace {

using test::RecordingUi;
using test::TempSettingsFolder;

// The cases bear out records × interval minutes as the duration. For example, 31775 records at
// interval 1 are 31775 minutes: 22 × 1440 = 31680, and the 95 left are 1 h 35 min. At interval 60
// the same records make 1906500 minutes, which is 1323 days and 23 hours.
TEST(RecordDuration, EstimatesAtTheBoundaries) {
    struct Case {
        int ticked, interval, days, hours, minutes, records;
    } cases[] = {
        {30, 1, 22, 1, 35, 31775},    {0, 1, 242, 17, 25, 349525},   {10, 10, 560, 3, 10, 80659},
        {30, 60, 1323, 23, 0, 31775}, {0, 60, 14563, 13, 0, 349525},
    };
    for (const Case& c : cases) {
        // With nothing ticked the estimate gives 349525 records. With 30 ticked it gives 31775, so
        // fewer records fit as more quantities are ticked.
        RecordDuration d = EstimateRecordDuration(c.ticked, c.interval);
        EXPECT_EQ(d.records, c.records) << c.ticked << " " << c.interval;
        EXPECT_EQ(d.days, c.days);
        EXPECT_EQ(d.hours, c.hours);
        EXPECT_EQ(d.minutes, c.minutes);
    }
}

TEST(QuantityRules, ColumnFollowsTheFirstBoxAndSkipsDisabledOnes) {
    std::array<bool, SetupQuantityCount> enabled{}, ticked{};
    enabled.fill(true);
    ticked.fill(true);
    // The first maximum stays ticked, so toggling the column follows it and clears every maximum,
    // this one included.
    ticked[3] = false; // U2 maximum
    ToggleColumn(QuantityColumn::Maxima, enabled, ticked);
    for (int q : ColumnQuantities(QuantityColumn::Maxima))
        EXPECT_FALSE(ticked[static_cast<size_t>(q)]) << q;
    EXPECT_TRUE(ticked[1]); // minima untouched

    // The N group disabled: I0 mean keeps its tick, the other nine switch.
    EnableQuantityGroup(3, false, enabled, ticked);
    // The I0 mean is disabled with the N group, so setting its tick here shows that the toggle
    // passes over disabled boxes and leaves them as they are.
    ticked[11] = true;
    ToggleColumn(QuantityColumn::Means, enabled, ticked);
    EXPECT_TRUE(ticked[11]);
    EXPECT_FALSE(ticked[2]);
    EXPECT_FALSE(ticked[29]);
}

TEST(QuantityRules, EnablingAGroupTicksOnlyBoxesThatWereDisabled) {
    std::array<bool, SetupQuantityCount> enabled{}, ticked{};
    enabled.fill(true);
    // Disabling group 1 leaves its boxes unticked, because ticked started all false. Enabling it
    // again must tick them, which the loop below checks.
    EnableQuantityGroup(1, false, enabled, ticked);
    for (int q : GroupQuantities(1))
        EXPECT_FALSE(enabled[static_cast<size_t>(q)]);
    EnableQuantityGroup(1, true, enabled, ticked);
    for (int q : {15, 16, 17, 24, 25, 26})
        EXPECT_TRUE(ticked[static_cast<size_t>(q)]) << q;
    // Group 0 was never disabled, so enabling it adds no ticks, and box 12 stays as it was.
    EnableQuantityGroup(0, true, enabled, ticked); // already enabled: ticks kept
    EXPECT_FALSE(ticked[12]);
    EXPECT_FALSE(ticked[0]); // voltages never belong to a group
}

TEST(QuantityRules, GroupStatesPerProbeChoice) {
    using S = std::array<std::optional<bool>, 4>;
    // The per-probe input codes, which probe boxes are visible, and whether a different probe is
    // used per input. An empty expected array means no group state is changed.
    struct Case {
        std::array<uint8_t, 4> codes;
        std::array<bool, 4> shown;
        bool different;
        S expected;
    } cases[] = {
        // One probe for all: code 14 switches every group off, any other on.
        {{14, 0, 0, 0}, {true, false, false, false}, false, {false, false, false, false}},
        {{2, 0, 0, 0}, {true, false, false, false}, false, {true, true, true, true}},
        // A probe per input: only L2 is not used.
        {{2, 14, 3, 13}, {true, true, true, true}, true, {true, false, true, true}},
        // Probe boxes hidden (no RC-LOOP): nothing changes.
        {{14, 14, 14, 14}, {false, false, false, false}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuantityGroupStates(c.codes, c.shown, c.different), c.expected);
}

// Byte 6 of the hardware options carries the fourth-input bits: 1 is current, 2 is temperature and
// 3 is both, as the arrays below set them.
TEST(ProbeOffers, FollowTheFourthInputBits) {
    HardwareOptionBytes none{}, current{}, temperature{}, both{};
    current[6] = 1;
    temperature[6] = 2;
    both[6] = 3;
    // With neither bit set, only code 14 is offered, for phase and for neutral alike.
    EXPECT_EQ(OfferedProbes(none).phase, std::vector<uint8_t>{14});
    EXPECT_EQ(OfferedProbes(none).neutral, std::vector<uint8_t>{14});
    EXPECT_EQ(OfferedProbes(temperature).neutral, (std::vector<uint8_t>{13, 14}));
    EXPECT_EQ(OfferedProbes(current).phase.size(), 13u);
    EXPECT_EQ(OfferedProbes(current).neutral.size(), 13u);
    // Both bits give the neutral list 14 entries: the 13 current offers, with 13 at index 12, and
    // then 14.
    EXPECT_EQ(OfferedProbes(both).neutral.back(), 14);
    EXPECT_EQ(OfferedProbes(both).neutral[12], 13);
    EXPECT_TRUE(ProbeNeedsCurrent(5));
    EXPECT_TRUE(ProbeNeedsCurrent(6));
    EXPECT_FALSE(ProbeNeedsCurrent(7));
}

TEST(LevelsFile, RoundTripAndDamagedSizes) {
    TempSettingsFolder settings;
    std::vector<LevelRecord> levels = BuiltInLevels();
    // The name is longer than the record's name field, so it is cut when written. The read below
    // gets back 50 characters.
    levels[1].name = std::string(60, 'x');
    ASSERT_TRUE(WriteLevelsFile(levels));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(LevelsFilePath(), bytes));
    // Each record is 56 bytes with no header: the seven built-in levels make 392 bytes, and 170
    // bytes below hold 3 whole records.
    ASSERT_EQ(bytes.size(), 392u);
    float value = 0;
    // Bytes 51 to 54 of the first record hold its value as a raw float, and byte 55 holds its
    // option.
    std::memcpy(&value, bytes.data() + 51, 4);
    EXPECT_EQ(value, 398.3716857f);
    EXPECT_EQ(bytes[55], 1);

    std::vector<LevelRecord> read;
    ASSERT_EQ(ReadLevelsFile(read, 256), SettingsFileRead::Ok);
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[1].name, std::string(50, 'x'));
    EXPECT_EQ(read[6].value, 220000.0f);

    // A partial record is ignored; more records than fit are cut.
    bytes.resize(170);
    // 170 = 3 × 56 + 2, so the two spare bytes are dropped, not read as a fourth record.
    EXPECT_EQ(DecodeLevels(bytes, 256).size(), 3u);
    std::vector<uint8_t> many(300 * LevelRecordSize + 10, 0);
    size_t inFile = 0;
    // The reader stops at the 256 records asked for but reports all 300 whole records found in the
    // file through inFile.
    EXPECT_EQ(DecodeLevels(many, 256, &inFile).size(), 256u);
    EXPECT_EQ(inFile, 300u);

    // The previous file is kept as layers.bak.
    ASSERT_TRUE(WriteLevelsFile({{"1kV", 1000, 0}}));
    // The second write moves the previous file to layers.bak before the new one takes its place.
    EXPECT_TRUE(FileExists(settings.File("layers.bak")));
}

// A fresh settings folder gets the built-in levels; a file that is there,
// even one that cannot be read as levels, is never replaced.
TEST(LevelsFile, FreshFolderGetsTheBuiltInLevelsOnce) {
    TempSettingsFolder settings;
    // In a fresh folder both IfMissing calls write the built-in lists, which the reads below
    // check.
    ASSERT_TRUE(WriteLevelsFileIfMissing());
    ASSERT_TRUE(WriteCurrentsFileIfMissing());
    std::vector<LevelRecord> levels;
    ASSERT_EQ(ReadLevelsFile(levels, 256), SettingsFileRead::Ok);
    EXPECT_EQ(levels.size(), BuiltInLevels().size());
    std::vector<float> currents;
    ASSERT_EQ(ReadCurrentsFile(currents), SettingsFileRead::Ok);
    EXPECT_EQ(currents, BuiltInCurrents());

    // Files now exist at both names, one of them not valid levels. The IfMissing calls must leave
    // them as they are and must not write a backup.
    ASSERT_TRUE(WriteFileAtomic(LevelsFilePath(), "short"));
    ASSERT_TRUE(WriteCurrentsFile({7.5f}));
    ASSERT_TRUE(WriteLevelsFileIfMissing());
    ASSERT_TRUE(WriteCurrentsFileIfMissing());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(LevelsFilePath(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "short");
    ASSERT_EQ(ReadCurrentsFile(currents), SettingsFileRead::Ok);
    EXPECT_EQ(currents, std::vector<float>{7.5f});
    EXPECT_FALSE(FileExists(settings.File("layers.bak")));
}

TEST(SetupLevels, ListWithoutUserLevelsIsTheBuiltInOne) {
    TempSettingsFolder settings;
    HardwareOptionBytes options{};
    // With no user-level option the list is the single built-in 230 V level, whatever files exist.
    VoltageLevelList list = LoadVoltageLevelList(options);
    ASSERT_EQ(list.levels.size(), 1u);
    EXPECT_EQ(list.levels[0].name, "230 V");
    uint32_t bits = 0;
    std::memcpy(&bits, &list.levels[0].value, 4);
    EXPECT_EQ(bits, 0x43C72F93u);
    EXPECT_EQ(NominalVoltageText(list.levels[0].value, true), "230.0 V");

    // Asking for user levels when layers.r20 is absent gives a list whose fileOpened is false.
    options[3] = 1; // user levels, but no layers.r20
    list = LoadVoltageLevelList(options);
    EXPECT_FALSE(list.fileOpened);
}

TEST(CurrentsFile, RoundTripIgnoresAPartialValue) {
    TempSettingsFolder settings;
    ASSERT_TRUE(WriteCurrentsFile({5.0f, 7.5f, 10.0f}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(CurrentsFilePath(), bytes));
    EXPECT_EQ(bytes.size(), 12u);
    // A trailing byte is less than one float and is ignored, so the three whole values still
    // decode.
    bytes.push_back(1);
    EXPECT_EQ(DecodeCurrents(bytes), (std::vector<float>{5.0f, 7.5f, 10.0f}));
}

// A level's value is programmed into the monitor as its nominal voltage: a
// value that is not a finite number makes the whole file unreadable.
TEST(SettingsFiles, NonFiniteLevelsAndCurrentsAreRefused) {
    TempSettingsFolder settings;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // One non-finite value in an otherwise good file makes the read fail as a whole: the
        // output stays empty, not partly filled.
        ASSERT_TRUE(WriteFileAtomic(LevelsFilePath(), EncodeLevels({{"230V", 400.0f, 1}, {"bad", bad, 0}})));
        std::vector<LevelRecord> levels;
        EXPECT_EQ(ReadLevelsFile(levels, 256), SettingsFileRead::Unreadable);
        EXPECT_TRUE(levels.empty());
        HardwareOptionBytes options{};
        options[3] = 1; // user levels
        EXPECT_FALSE(LoadVoltageLevelList(options).fileOpened);

        ASSERT_TRUE(WriteFileAtomic(CurrentsFilePath(), EncodeCurrents({5.0f, bad})));
        std::vector<float> currents;
        EXPECT_EQ(ReadCurrentsFile(currents), SettingsFileRead::Unreadable);
        EXPECT_TRUE(currents.empty());

        // A level that reached the list by another way is no level to program.
        SetupChoices choices;
        choices.voltageLevels = {400.0f, bad};
        choices.levelIndex = 1;
        // The non-finite value is selected through levelIndex, so ComputeInputRanges must check
        // the value itself, not only that a level was picked.
        EXPECT_EQ(ComputeInputRanges(choices).error, RangesError::NoLevel);
    }
}

// Every reader refuses a file larger than its format allows before reading
// a byte of it, with the message it gives a file of the wrong size; a named
// pipe is refused at once, never waited on.
TEST(SettingsFiles, LargerThanTheFormatAllowsIsRefusedUnread) {
    TempSettingsFolder settings;
    RecordingUi ui;
    test::InstallNumberedLanguage();
    struct Case {
        const char* what;
        std::string path;
        uint64_t size;
        // Each lambda performs the reader's normal call and reports whether the result was a
        // refusal; the set-up case also checks that exactly one message, 367, was shown.
        std::function<bool()> refused; // reads the file; true when it was refused
    };
    const std::string setupPath = settings.File("a.vko"), gsmPath = settings.File("a.gsm");
    const std::vector<Case> cases{
        {"levels", LevelsFilePath(), LevelsFileLimit + LevelRecordSize,
         [] {
             std::vector<LevelRecord> levels;
             return ReadLevelsFile(levels, 256) == SettingsFileRead::Unreadable;
         }},
        {"currents", CurrentsFilePath(), CurrentsFileLimit + 4,
         [] {
             std::vector<float> currents;
             return ReadCurrentsFile(currents) == SettingsFileRead::Unreadable;
         }},
        {"set-up", setupPath, SetupFileSize + 1,
         [&] {
             ui.shown.clear();
             return !LoadSetupFile(setupPath) && ui.shown.size() == 1 && ui.shown[0].textId == 367;
         }},
        {"GSM", gsmPath, GsmFileSize + 1,
         [&] {
             GsmControls controls;
             return ReadGsmFile(gsmPath, controls) == GsmFileStatus::Damaged;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(c.path);
        // A sparse file has the oversized length without its data, so the test stays fast and
        // small on disk.
        ASSERT_TRUE(test::MakeSparseFile(c.path, c.size));
        // The watch counts reads of the file's bytes. Zero reads proves the size check comes
        // before any reading.
        test::FileReadWatch watch(c.path);
        ASSERT_TRUE(watch.Watching());
        EXPECT_TRUE(c.refused());
        EXPECT_EQ(watch.Reads(), 0);
        std::filesystem::remove(c.path);
        // Opening a named pipe for reading blocks until a writer appears, so this call only
        // returns if the reader refuses non-regular files without waiting on them.
        ASSERT_EQ(mkfifo(c.path.c_str(), 0600), 0);
        c.refused(); // returns at once: no writer ever comes
        std::filesystem::remove(c.path);
    }
}

// A settings name taken by something that is not a regular file (a named
// pipe) is never replaced: neither by the fresh start nor by a save.
TEST(SettingsFiles, ANamedPipeAtASettingsNameIsLeftAlone) {
    // Pipes occupy both settings names before anything is written, so every write path meets a
    // non-regular file.
    TempSettingsFolder settings;
    for (const std::string& path : {LevelsFilePath(), CurrentsFilePath()})
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    WriteLevelsFileIfMissing();
    WriteCurrentsFileIfMissing();
    std::vector<LevelRecord> levels;
    EXPECT_EQ(ReadLevelsFile(levels, 256), SettingsFileRead::Unreadable);
    // Saves fail too, rather than replacing the pipe with a regular file; the loop below confirms
    // both are still pipes.
    EXPECT_FALSE(WriteLevelsFile(BuiltInLevels()));
    EXPECT_FALSE(WriteCurrentsFile({5.0f}));
    for (const std::string& path : {LevelsFilePath(), CurrentsFilePath()})
        EXPECT_TRUE(std::filesystem::is_fifo(path)) << path;
}

// The backup of the levels is made before the new file replaces the old
// one; when it cannot be made, nothing is saved and the old file stays.
TEST(SettingsFiles, ABackupThatCannotBeMadeStopsTheSave) {
    TempSettingsFolder settings;
    ASSERT_TRUE(WriteLevelsFile({{"1kV", 1000, 0}}));
    ASSERT_TRUE(WriteCurrentsFile({5.0f}));
    const std::string levelsBefore = EncodeLevels({{"1kV", 1000, 0}});
    // Backups that cannot be replaced: folders holding a file.
    for (const char* bak : {"layers.bak", "currents.bak"}) {
        std::filesystem::remove(settings.File(bak));
        // A non-empty folder at a backup name cannot be replaced by a file, so making the backup
        // fails.
        std::filesystem::create_directories(settings.File(bak) + "/kept");
    }
    bool backupFailed = false;
    // backupFailed tells this failure apart from others. The save stops before the new file
    // replaces the old one.
    EXPECT_FALSE(WriteLevelsFile(BuiltInLevels(), nullptr, &backupFailed));
    EXPECT_TRUE(backupFailed);
    backupFailed = false;
    EXPECT_FALSE(WriteCurrentsFile({7.5f, 10.0f}, nullptr, &backupFailed));
    EXPECT_TRUE(backupFailed);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(LevelsFilePath(), bytes));
    // The levels file still holds exactly the bytes written first.
    EXPECT_EQ(bytes, levelsBefore);
    std::vector<float> currents;
    ASSERT_EQ(ReadCurrentsFile(currents), SettingsFileRead::Ok);
    EXPECT_EQ(currents, std::vector<float>{5.0f});
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings.Path()), {}), 4);
}

// Each test starts with the numbered language and "." as the decimal sign with "," grouping.
// TearDown restores that locale, since tests here change it.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
    void TearDown() override { SetNumberLocale({".", ","}); }
    RecordingUi ui;
};

TEST_F(LocaleTest, CurrentEditorChecks) {
    // Comma as the decimal sign and space grouping, so "7,5" is a number here and "7.5" is not.
    SetNumberLocale({",", " "});
    std::vector<std::string> list{"5,0", "10,0"};
    // New values are inserted in numeric order, not appended.
    EXPECT_EQ(AddCurrentLevel(list, "7,5"), AddCurrentResult::Added);
    EXPECT_EQ(list, (std::vector<std::string>{"5,0", "7,5", "10,0"}));
    EXPECT_EQ(CurrentListValues(list), (std::vector<float>{5.0f, 7.5f, 10.0f}));
    // Compared as stored: 5.0001 is the listed 5.0.
    EXPECT_EQ(AddCurrentLevel(list, "5,0001"), AddCurrentResult::Duplicate);
    EXPECT_EQ(AddCurrentLevel(list, "0"), AddCurrentResult::NotPositive);
    EXPECT_EQ(AddCurrentLevel(list, "-2"), AddCurrentResult::NotPositive);
    EXPECT_EQ(AddCurrentLevel(list, "7.5"), AddCurrentResult::NotNumber);
    EXPECT_EQ(AddCurrentLevel(list, ""), AddCurrentResult::Empty);
    // Added gives no message. The rest give, in call order, 1569 for the duplicate, 1574 for each
    // non-positive value, 1568 for not a number and 1566 for empty.
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1569, 1574, 1574, 1568, 1566}));
    EXPECT_EQ(list.size(), 3u);

    SetNumberLocale({".", ","});
    std::vector<std::string> other;
    AddCurrentLevel(other, "12.34");
    // With "." as the decimal sign, the value is stored rounded to one decimal, which is also why
    // 5,0001 matched 5,0 above.
    EXPECT_EQ(other, std::vector<std::string>{"12.3"});
}

TEST_F(LocaleTest, LevelTableChecks) {
    LevelTable t;
    t.lineText = "Line";
    t.phaseText = "Phase";
    t.cells[1] = {"a", "12a", "p"};
    // The first check trims "12a" to its leading digits and beeps, returning -1. The second call
    // passes and replaces the type text "p" with the phase text.
    EXPECT_EQ(ValidateLevelCell(t), -1);
    EXPECT_EQ(t.cells[1][1], "12");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ValidateLevelCell(t), 0);
    EXPECT_EQ(t.cells[1][2], "Phase");

    t.cells[2] = {"b", "0", "L"};
    // A value of 0 is refused with message 1510 and no beep-only fix.
    EXPECT_EQ(ValidateLevelCell(t), -1);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1510});
    t.cells[2][1] = "6000";
    t.cells[3] = {"c", "", ""};
    // Row 3 has a name but no value or type, so the table is incomplete.
    EXPECT_EQ(CheckLevelRowsComplete(t), -1);
}

TEST_F(LocaleTest, LevelTableSortsThreeOrMoreAndClosesUp) {
    LevelTable t;
    t.lineText = "Line";
    t.phaseText = "Phase";
    t.cells[1] = {"10kV", "10000", "Line"};
    t.cells[3] = {"6kV", "6000", "Line"};
    t.cells[4] = {"22kV", "22000", "Line"};
    // With three filled rows, sorting orders them by value and closes the empty row 2, leaving
    // rows 1 to 3.
    ASSERT_EQ(SortLevelTable(t), 0);
    EXPECT_EQ(t.cells[1][0], "6kV");
    EXPECT_EQ(t.cells[2][0], "10kV");
    EXPECT_EQ(t.cells[3][0], "22kV");
    EXPECT_EQ(LastFilledLevelRow(t), 3);

    LevelTable two;
    two.lineText = "Line";
    two.phaseText = "Phase";
    two.cells[1] = {"10kV", "10000", "Line"};
    two.cells[3] = {"6kV", "6000", "Phase"};
    // With only two rows the gap is still closed, but their order is kept: 10kV stays before 6kV.
    ASSERT_EQ(SortLevelTable(two), 0);
    EXPECT_EQ(two.cells[1][0], "10kV");
    EXPECT_EQ(two.cells[2][0], "6kV");
    std::vector<LevelRecord> records = LevelRecordsFromTable(two);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].option, 0);
    // The line text gives option 0 and the phase text gives option 1.
    EXPECT_EQ(records[1].option, 1);

    // Loading clears rows the levels do not reach.
    FillLevelTable(t, {{"x", 1.0f, 0}});
    EXPECT_EQ(LastFilledLevelRow(t), 1);
    EXPECT_EQ(t.cells[1][1], "1.00");
}

TEST(ListOptions, AFailedReadKeepsZerosBeforeTheFirstRead) {
    RecordingUi ui;
    test::InstallNumberedLanguage();
    // Reset first, so the result shows the state before any successful read: without a monitor the
    // read fails and the options stay all zero.
    ResetListHardwareOptions();
    EXPECT_EQ(ReadListHardwareOptions(), HardwareOptionBytes{});
}

} // namespace
} // namespace vrx
