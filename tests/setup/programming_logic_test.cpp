// The set-up's ranges, the set-up file codec and the printout's layout,
// without a display or a monitor.
#include "setup/SetupChoices.h"
#include "setup/SetupFile.h"
#include "setup/SetupPrint.h"
#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/ProbeNames.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vrx;
using namespace vrx::test;

namespace {

// This level is compared with EXPECT_EQ throughout, so ComputeInputRanges and the codec have to
// hand this exact float back.
constexpr float Level230 = 398.37167f;

// Shared starting point: two levels with the first one selected, and four different currents and
// probe names, so reading only the first box gives different results from reading each box.
SetupChoices Choices() {
    SetupChoices c;
    c.voltageLevels = {Level230, 400.0f};
    c.levelIndex = 0;
    c.phasePresentation = true;
    c.currentTexts = {"100.0", "400.0", "50.0", "25.0"};
    c.probeTexts = {"RC-LOOP 100A", "RC-AXI 5A", "RC-LOOP 600A", "RC-LOOP 1000A"};
    return c;
}

} // namespace

TEST(SetupRanges, EachCombinationOfProbesAndCurrents) {
    InstallNumberedLanguage();
    struct Case {
        const char* what;
        bool probes, different;
        std::array<float, 4> currents;
        std::array<uint8_t, 4> codes;
    };
    // In the last case three inputs take their currents from their probes (100, 600, 1000), while
    // the second input keeps its box's 400.
    const Case cases[] = {
        {"no probes, one current", false, false, {100, 100, 100, 100}, {0, 0, 0, 0}},
        {"no probes, different currents", false, true, {100, 400, 50, 25}, {0, 0, 0, 0}},
        {"probes, one probe for all", true, false, {100, 100, 100, 100}, {3, 3, 3, 3}},
        {"probes, per input, RC-AXI 5A on L2 takes its box", true, true, {100, 400, 600, 1000}, {3, 6, 5, 7}},
    };
    for (const Case& k : cases) {
        SetupChoices c = Choices();
        c.probesConnectable = k.probes;
        c.differentCurrents = k.different;
        RangesResult r = ComputeInputRanges(c);
        ASSERT_EQ(r.error, RangesError::None) << k.what;
        EXPECT_EQ(r.ranges.currents, k.currents) << k.what;
        EXPECT_EQ(r.ranges.nominalVoltage, Level230) << k.what;
        EXPECT_EQ(r.ranges.phaseFlag, 1) << k.what;
        // Multiplying by the bool makes every expected code 0 when probes are not connectable.
        // With differentCurrents the code comes from each input's own text, otherwise from the
        // first.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(r.ranges.probeCodes[i],
                      ParseProbeName(k.different ? c.probeTexts[i] : c.probeTexts[0]).code * k.probes)
                << k.what;
    }
}

// An index of -1 and an index of 2, which equals the size of the two-entry list, both give
// NoLevel.
TEST(SetupRanges, ALevelOutsideTheListOrACurrentThatIsNoNumberStopsBeforeAnythingIsSent) {
    SetupChoices c = Choices();
    c.levelIndex = -1;
    EXPECT_EQ(ComputeInputRanges(c).error, RangesError::NoLevel);
    c.levelIndex = 2; // the list holds two levels
    EXPECT_EQ(ComputeInputRanges(c).error, RangesError::NoLevel);
    c.levelIndex = 1;
    // With a valid level selected, an empty box is no number, so the result is BadCurrent.
    c.currentTexts[0] = "";
    RangesResult r = ComputeInputRanges(c);
    EXPECT_EQ(r.error, RangesError::BadCurrent);
    // With one probe of its own nominal current the empty box is not read.
    c.probesConnectable = true;
    EXPECT_EQ(ComputeInputRanges(c).error, RangesError::None);
}

// Inputs without a probe are named as the set-up window names them.
TEST(SetupRanges, InputsWithoutAProbeAreNamedI1ToI3AndI0) {
    // Probe texts 1 and 3 are emptied, so badText lists index 1 as I2 and index 3 as I0, in input
    // order, separated by a comma and a blank.
    SetupChoices c = Choices();
    c.probesConnectable = true;
    c.differentCurrents = true;
    c.probeTexts[1] = "";
    c.probeTexts[3] = "";
    RangesResult r = ComputeInputRanges(c);
    EXPECT_EQ(r.error, RangesError::NoProbe);
    EXPECT_EQ(r.badText, "I2, I0");
}

// A typed current: the locale's separator, blanks around it; a text that is
// no float (beyond its range too) is no current.
TEST(SetupCurrents, TypedTextsAndTextsThatAreNoCurrent) {
    // Decimal comma and blank grouping. The surrounding blank and tab are trimmed, so the first
    // text reads as 7.5.
    SetNumberLocale({",", " "});
    EXPECT_EQ(ParseCurrentText(" 7,5\t"), 7.5f);
    EXPECT_EQ(ParseCurrentText("100"), 100.0f);
    // 1e300 and -1e39 lie outside float's range, so they are refused just like blank texts,
    // letters, inf and nan.
    for (const char* bad : {"", "  ", "abc", "1e300", "-1e39", "inf", "nan"})
        EXPECT_FALSE(ParseCurrentText(bad).has_value()) << bad;
    // Puts the decimal point back so that later tests in the same process do not parse with a
    // comma.
    SetNumberLocale({".", ","});
}

TEST(SetupLists, AnAppendedLevelGetsItsFlagAndIsFoundAgain) {
    std::vector<float> levels{Level230};
    std::vector<uint8_t> flags{1};
    bool appended = false;
    // 400 is not in the one-entry list, so it is appended at index 1 with flag 0, and that index
    // is returned.
    EXPECT_EQ(ChooseLevel(levels, flags, 400.0f, 0, appended), 1);
    EXPECT_TRUE(appended);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0}));
    // Asked again, the existing entry at index 1 is found, and appended stays false.
    EXPECT_EQ(ChooseLevel(levels, flags, 400.0f, 1, appended), 1);
    EXPECT_FALSE(appended);
    // 230.0 is not equal to Level230, so it becomes a third entry. The flags vector grows along
    // with levels.
    EXPECT_EQ(ChooseLevel(levels, flags, 230.0f, 1, appended), 2);
    EXPECT_EQ(flags.back(), 1);
    EXPECT_EQ(levels.size(), flags.size());

    SetNumberLocale({",", " "});
    // One decimal place, the locale's comma and a unit suffix.
    EXPECT_EQ(FormatLevelEntry(400.0f), "400,0 V");
    // The number is compared, not the text.
    EXPECT_EQ(FindCurrentEntry({"100,0", "150,0"}, 150.0f), 1);
    // No entry parses to 150, so the result is -1.
    EXPECT_EQ(FindCurrentEntry({"100,0"}, 150.0f), -1);
    SetNumberLocale({});
    InstallNumberedLanguage();
    // The probe list is searched by code; ProbeName(14) stands at index 1.
    EXPECT_EQ(FindProbeEntry(std::vector<std::string>{"RC-LOOP 100A", ProbeName(14)}, 14), 1);
}

namespace {

// Touches every field: a start on the last second of a day, non-ASCII letters in the name for the
// Windows-1250 conversion, a note of exactly 20 characters that fills its field, and currents with
// a fraction and a zero.
SetupFileRecord SampleRecord() {
    SetupFileRecord r;
    r.start = {2024, 5, 31, 23, 59, 58};
    r.startAtTime = true;
    r.intervalSeconds = 900;
    for (size_t i = 0; i < r.quantities.size(); ++i)
        r.quantities[i] = i % 3 != 1;
    r.ringMemory = true;
    r.clockSync = true;
    r.name = "Rozvodna Žďár";
    r.note = "12345678901234567890";
    r.operatorName = "Novák";
    r.phasePresentation = true;
    r.voltage = Level230;
    r.currents = {100.0f, 400.0f, 50.5f, 0.0f};
    r.probeCodes = {3, 6, 5, 14};
    r.currentBoxVisible = {true, true, false, false};
    r.probeBoxVisible = {true, true, true, true};
    r.differentCurrents = true;
    return r;
}

// Compares field by field, so a failure names the field that differs.
void ExpectSame(const SetupFileRecord& a, const SetupFileRecord& b) {
    EXPECT_EQ(a.start.year, b.start.year);
    EXPECT_EQ(a.start.month, b.start.month);
    EXPECT_EQ(a.start.day, b.start.day);
    EXPECT_EQ(a.start.hour, b.start.hour);
    EXPECT_EQ(a.start.minute, b.start.minute);
    EXPECT_EQ(a.start.second, b.start.second);
    EXPECT_EQ(a.startAtTime, b.startAtTime);
    EXPECT_EQ(a.intervalSeconds, b.intervalSeconds);
    EXPECT_EQ(a.quantities, b.quantities);
    EXPECT_EQ(a.ringMemory, b.ringMemory);
    EXPECT_EQ(a.clockSync, b.clockSync);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.operatorName, b.operatorName);
    EXPECT_EQ(a.phasePresentation, b.phasePresentation);
    EXPECT_EQ(a.voltage, b.voltage);
    EXPECT_EQ(a.currents, b.currents);
    EXPECT_EQ(a.probeCodes, b.probeCodes);
    EXPECT_EQ(a.currentBoxVisible, b.currentBoxVisible);
    EXPECT_EQ(a.probeBoxVisible, b.probeBoxVisible);
    EXPECT_EQ(a.differentCurrents, b.differentCurrents);
}

} // namespace

TEST(SetupFileCodec, TheFieldsLieAtTheirOffsetsAndComeBackAlike) {
    const SetupFileRecord r = SampleRecord();
    const std::string bytes = EncodeSetupFile(r);
    // The encoded file always has this fixed length.
    ASSERT_EQ(bytes.size(), 242u);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // Bytes 0 and 1 hold the mark. Then come the start's hour, minute, second, day and month as
    // single bytes (23, 59, 58, 31, 5) and the year low byte first (2024 = 0x07E8). After one more
    // byte comes the interval 900, also low byte first (0x84 0x03).
    EXPECT_EQ(bytes.substr(0, 2), "cf");
    EXPECT_EQ((std::vector<uint8_t>(b + 2, b + 12)),
              (std::vector<uint8_t>{23, 59, 58, 31, 5, 0xE8, 0x07, 3, 0x84, 0x03}));
    EXPECT_EQ(b[42], 1);
    EXPECT_EQ(b[44], 1);
    // Text fields are 21 bytes each: 20 characters and a zero byte. The name starts at 45 and the
    // note at 66 = 45 + 21.
    EXPECT_EQ(b[45], 'R');
    EXPECT_EQ(b[45 + 9], 0x8E); // "Ž" in Windows-1250
    EXPECT_EQ(b[66 + 19], '0');
    EXPECT_EQ(b[66 + 20], 0); // the field ends with its zero byte
    EXPECT_EQ(b[108], 1);
    // The level is a little-endian float at 109. The currents follow at 113, 117, 121 and 125, so
    // 117 holds the second current, 400.
    EXPECT_EQ(ReadLeFloat(b + 109), Level230);
    EXPECT_EQ(ReadLeFloat(b + 117), 400.0f);
    // Probe codes take one byte each from 129 on, so 130 holds the second code, 6. Byte 141 is 1,
    // and every byte from 142 to the end is zero.
    EXPECT_EQ(b[130], 6);
    EXPECT_EQ(b[141], 1);
    for (size_t i = 142; i < 242; ++i)
        ASSERT_EQ(b[i], 0) << i;

    SetupFileRecord back;
    // Decoding must return every field, the Windows-1250 name included.
    ASSERT_EQ(DecodeSetupFile(bytes, back), SetupFileError::None);
    ExpectSame(back, r);

    // A text longer than its field is cut to 20 characters.
    SetupFileRecord longText = r;
    longText.name = std::string(30, 'x');
    ASSERT_EQ(DecodeSetupFile(EncodeSetupFile(longText), back), SetupFileError::None);
    EXPECT_EQ(back.name, std::string(20, 'x'));
}

TEST(SetupFileCodec, DamagedFilesAreRefusedWhole) {
    const std::string good = EncodeSetupFile(SampleRecord());
    // Returns a copy of the good bytes with one byte replaced.
    auto with = [&](size_t offset, uint8_t value) {
        std::string s = good;
        s[offset] = static_cast<char>(value);
        return s;
    };
    std::string overlong = good;
    std::memset(overlong.data() + 45, 'x', 21); // no zero byte in the name's field
    std::string nan = good;
    // Offset 113 is the first current, so a NaN there has to be refused as Values.
    WriteLeFloat(reinterpret_cast<uint8_t*>(nan.data()) + 113, nanf(""));
    struct Case {
        const char* what;
        std::string bytes;
        SetupFileError error;
    };
    // Wrong lengths give Size and a changed mark letter gives Mark. Byte 5 is the day, 2 the hour,
    // 6 the month and 131 a probe code, so bad values in them give Values.
    const Case cases[] = {
        {"241 bytes", good.substr(0, 241), SetupFileError::Size},
        {"243 bytes", good + '\0', SetupFileError::Size},
        {"empty", "", SetupFileError::Size},
        {"tag cx", with(1, 'x'), SetupFileError::Mark},
        {"tag xf", with(0, 'x'), SetupFileError::Mark},
        {"day 0", with(5, 0), SetupFileError::Values},
        {"hour 24", with(2, 24), SetupFileError::Values},
        {"month 13", with(6, 13), SetupFileError::Values},
        {"text without its zero byte", overlong, SetupFileError::Values},
        {"current not a number", nan, SetupFileError::Values},
        {"probe code 200", with(131, 200), SetupFileError::Values},
    };
    // Each copy is decoded into a record whose name is "untouched"; if the name still reads so
    // afterwards, a refused file changed nothing in the output.
    for (const Case& k : cases) {
        SetupFileRecord out = SampleRecord();
        out.name = "untouched";
        EXPECT_EQ(DecodeSetupFile(k.bytes, out), k.error) << k.what;
        EXPECT_EQ(out.name, "untouched") << k.what;
    }
}

// A saved file loads back equal and shows no message. Each failing call below adds its text id to
// the recorded list.
TEST(SetupFileOperations, SaveAndLoadGoThroughTheSafeWriterAndReportFaults) {
    InstallNumberedLanguage();
    RecordingUi ui;
    TempDir dir;
    const std::string path = dir.Path() + "/a.vko";
    ASSERT_TRUE(SaveSetupFile(path, SampleRecord()));
    std::optional<SetupFileRecord> loaded = LoadSetupFile(path);
    ASSERT_TRUE(loaded);
    ExpectSame(*loaded, SampleRecord());
    EXPECT_TRUE(ui.shown.empty());

    // A folder that does not exist: text 365, nothing claims success.
    EXPECT_FALSE(SaveSetupFile(dir.Path() + "/missing/b.vko", SampleRecord()));
    EXPECT_FALSE(LoadSetupFile(dir.Path() + "/none.vko"));
    // The saved bytes are rewritten three times: cut to 100 bytes, with a wrong first mark letter,
    // and with the mark restored but the day byte 5 set to 0.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    ASSERT_TRUE(WriteFileAtomic(path, bytes.substr(0, 100)));
    EXPECT_FALSE(LoadSetupFile(path));
    bytes[0] = 'x';
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_FALSE(LoadSetupFile(path));
    bytes[0] = 'c';
    bytes[5] = 0;
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_FALSE(LoadSetupFile(path));
    // Five failing calls leave five ids, in call order. Every message has caption 363 and the
    // error icon.
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{365, 366, 367, 368, 396}));
    for (const auto& m : ui.shown) {
        EXPECT_EQ(m.captionId, 363);
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }
}

TEST(SetupFileOperations, TheWindowStateIsCheckedBeforeAFileIsMade) {
    InstallNumberedLanguage();
    RecordingUi ui;
    ProgrammingRequest q;
    q.start = {2024, 1, 2, 3, 4, 5};
    q.intervalMinutes = 15;
    q.choices = Choices();
    q.choices.currentTexts[3] = "";
    // The empty fourth box does not stop the record; its current is stored as 0.
    std::optional<SetupFileRecord> r =
        MakeSetupFileRecord(q, {true, false, false, false}, {true, true, true, true});
    ASSERT_TRUE(r);
    // 15 minutes become 900 seconds.
    EXPECT_EQ(r->intervalSeconds, 900);
    EXPECT_EQ(r->currents, (std::array<float, 4>{100.0f, 400.0f, 50.0f, 0.0f}));
    EXPECT_EQ(r->probeCodes[1], 6);

    q.choices.currentTexts[2] = "abc";
    // A box that is no number and a level index outside the list both give no record. Each refusal
    // shows one message, and the second one has text 395.
    EXPECT_FALSE(MakeSetupFileRecord(q, {}, {}));
    q.choices.currentTexts[2] = "50";
    q.choices.levelIndex = 5;
    EXPECT_FALSE(MakeSetupFileRecord(q, {}, {}));
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].textId, 395);

    // A file with interval 0 gives 1 minute.
    SetupFileRecord zero = SampleRecord();
    zero.intervalSeconds = 0;
    ApplySetupFileRecord(zero, q);
    // startAtTime and phasePresentation are taken over from the sample record.
    EXPECT_EQ(q.intervalMinutes, 1);
    EXPECT_TRUE(q.startAtTime);
    EXPECT_TRUE(q.choices.phasePresentation);
}

namespace {

// One current for all inputs: only the first current and probe boxes are shown, every quantity is
// ticked, and the start is timed with clock sync on.
SetupPrintTexts PrintTexts() {
    SetupPrintTexts t;
    t.name = "Name";
    t.note = "Note";
    t.operatorName = "Op";
    t.nominalVoltage = "230.0 V";
    t.phasePresentation = true;
    t.currentTexts = {"100.0", "", "", ""};
    t.probeTexts = {"RC-LOOP 100A", "", "", ""};
    t.currentShown = {true, false, false, false};
    t.probeShown = {true, false, false, false};
    t.quantities.fill(true);
    t.startAtTime = true;
    t.startDate = "5.3.2024";
    t.startTime = "7:05:00";
    t.clockSync = true;
    t.intervalMinutes = 15;
    return t;
}

// Returns the first entry whose text matches exactly, or nullptr.
const SetupPrintItem* Find(const std::vector<SetupPrintItem>& items, const std::string& text) {
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

} // namespace

TEST(SetupPrintout, EntriesLieAtTheirHeightsAndColumns) {
    InstallNumberedLanguage();
    // The layout is planned for 300 by 300 dots per inch. Under the numbered language, entries are
    // looked up by texts such as T316.
    const auto items = PlanSetupPrint(PrintTexts(), 300, 300);
    struct Row {
        std::string text;
        int x, y, points;
    };
    // Labels stand at x 300, values at 1200, and a second column at 1500.
    const Row rows[] = {
        {"VRX20 - t300", 300, 300, 20}, {"T316", 300, 610, 12},
        {"Name", 1200, 610, 12},        {"Op", 1200, 730, 12},
        {"T372", 300, 990, 13},         {"230.0 V", 1200, 1100, 12},
        {"t303", 1200, 1160, 12},       {"T379", 1200, 1320, 12},
        {"T380", 1500, 1320, 12},       {"T377: ", 300, 1560, 12},
        {"T319", 300, 1820, 13},        {"T353: ", 300, 2050, 12},
        {"T311", 300, 2310, 13},        {"t310  5.3.2024 7:05:00", 1200, 2420, 12},
        {"t314", 1200, 2480, 12},       {"T393", 300, 2600, 12},
        {"t312", 1200, 2600, 12},       {"15", 1200, 2660, 12},
    };
    for (const Row& r : rows) {
        const SetupPrintItem* item = Find(items, r.text);
        ASSERT_NE(item, nullptr) << r.text;
        EXPECT_EQ(item->x, r.x) << r.text;
        EXPECT_EQ(item->y, r.y) << r.text;
        EXPECT_EQ(item->points, r.points) << r.text;
    }
    EXPECT_TRUE(Find(items, "T316")->bold);
    EXPECT_TRUE(Find(items, "T372")->underline);
    // One current for all inputs: the four rows repeat the first box.
    int repeated = 0;
    // Counts the items in the 1500 column that carry the first probe's text.
    for (const auto& i : items)
        repeated += i.text == "RC-LOOP 100A" && i.x == 1500;
    EXPECT_EQ(repeated, 4);
    // With every quantity ticked, their texts share one line, each followed by a blank.
    EXPECT_EQ(Find(items, "T556 T557 T558 T560 T561 T562 T559 T563 T564 T565 ")->y, 1930);
}

// At 600 dpi every coordinate doubles. Without a timed start and clock sync, the later rows move
// up 120 dots at 300 dpi: T393 from 2600 to 2480 and the interval from 2660 to 2540.
TEST(SetupPrintout, WithoutClockSyncOrQuantitiesAndAt600Dpi) {
    InstallNumberedLanguage();
    SetupPrintTexts t = PrintTexts();
    t.clockSync = false;
    t.quantities.fill(false);
    t.startAtTime = false;
    const auto items = PlanSetupPrint(t, 600, 600);
    // t309 takes the line where the timed start's text stood.
    EXPECT_EQ(Find(items, "t309")->y, 2 * 2420);
    EXPECT_EQ(Find(items, "T393")->y, 2 * 2480);
    EXPECT_EQ(Find(items, "15")->y, 2 * 2540);
    // x doubles as well, so 1500 becomes 3000.
    EXPECT_EQ(Find(items, "T380")->x, 3000);
    EXPECT_EQ(Find(items, "T351: ")->y, 2 * 1930);
    // No quantity ticked: the label only.
    for (const auto& i : items)
        EXPECT_NE(i.y == 2 * 1930 && i.x == 2400, true) << i.text;
    // Lower-casing covers letters outside ASCII.
    EXPECT_EQ(LowerCaseText("ŽLUŤOUČKÝ Kůň"), "žluťoučký kůň");
}
