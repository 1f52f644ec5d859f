// The loader: sizes and marks, the decoding of values, angles, powers and
// times, the range rule, what a damaged file leaves behind, and re-entry.
#include "DataFileFixture.h"

#include "datafile/DataFileFormat.h"
#include "shell/DateTime.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace vrx::test {
namespace {

using vrxsim::Measurement;

class RecordingLoadCheck : public LoadCheckView {
public:
    RecordingLoadCheck() { SetLoadCheckView(this); }
    ~RecordingLoadCheck() override { SetLoadCheckView(nullptr); }
    void ShowLoadCheck() override {
        visible = true;
        ++shows;
    }
    void SetLoadCheckValue(int row, const std::string& text) override {
        rows[static_cast<size_t>(row)] = text;
    }
    void SetLoadCheckProgress(int percent) override { progress.push_back(percent); }
    void CloseLoadCheck() override { visible = false; }

    bool visible = false;
    int shows = 0;
    std::array<std::string, 7> rows;
    std::vector<int> progress;
};

class LoaderTest : public DataFileTest {
protected:
    // Loads as the hub does: the loader itself shows nothing, then the
    // outcome is shown.
    LoadOutcome Load(const std::string& path) {
        const size_t shownBefore = ui.shown.size();
        const int beepsBefore = ui.beeps;
        const LoadOutcome outcome = OpenDataFile(path);
        EXPECT_EQ(ui.shown.size(), shownBefore);
        EXPECT_EQ(ui.beeps, beepsBefore);
        ShowLoadOutcome(outcome);
        return outcome;
    }

    RecordingLoadCheck check;
    RecordingShell menu; // the hub's data-file items and status bar
};

// Gives one id of the installed language table a wording with places.
void SetText(int id, const std::string& text) {
    LanguageTable t = CurrentLanguage();
    t.texts[static_cast<size_t>(id - 1)] = text;
    SetLanguageTable(std::move(t), true);
}

// A measurement of the given quantities with `count` records, ten minutes apart.
Measurement Make(std::vector<int> quantities, int count) {
    Measurement m;
    m.quantities = std::move(quantities);
    m.recordCount = count;
    return m;
}

TEST_F(LoaderTest, FileSizesAroundTheHeader) {
    // No quantity recorded: records of 6 bytes, so 1008 bytes hold one record.
    Measurement none = Make({}, 1);
    const std::vector<uint8_t> full = vrxsim::BuildDataFile(none);
    ASSERT_EQ(full.size(), 1008u);
    struct Case {
        size_t size;
        LoadStatus result;
        std::vector<int> messages;
        int records;
        LoadedKind kind;
        bool loadCheckShown;
    } cases[] = {
        {1001, LoadStatus::TooShort, {45}, 0, LoadedKind::None, false},
        {1002, LoadStatus::Loaded, {}, 0, LoadedKind::HeaderOnly, false},
        {1003, LoadStatus::Loaded, {}, 0, LoadedKind::Complete, true},
        {1007, LoadStatus::Loaded, {}, 0, LoadedKind::Complete, true},
        {1008, LoadStatus::Loaded, {}, 1, LoadedKind::Complete, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ReleaseLoadedDataFile();
        ui.shown.clear();
        check.shows = 0;
        menu.kind = LoadedKind::None;
        const std::string path =
            WriteBytes("size" + std::to_string(c.size) + ".vrx", {full.begin(), full.begin() + c.size});
        const LoadOutcome outcome = Load(path);
        EXPECT_EQ(outcome.status, c.result);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(ui.TextIds(), c.messages);
        EXPECT_EQ(menu.kind, c.kind);
        EXPECT_EQ(check.shows > 0, c.loadCheckShown);
        EXPECT_FALSE(check.visible);
        EXPECT_TRUE(menu.chooseEnabled);
        EXPECT_FALSE(DataFileLoading());
        if (outcome.Loaded()) {
            EXPECT_EQ(CurrentDataFile(), path);
            EXPECT_EQ(LoadedData().RecordCount, c.records);
            EXPECT_EQ(LoadedData().DataFileSize, static_cast<int64_t>(c.size));
            // A header alone has no per-record arrays; a file with records
            // (even none whole) has them.
            EXPECT_EQ(LoadedData().RecordTimes != nullptr, c.kind == LoadedKind::Complete);
        } else {
            EXPECT_EQ(ui.shown[0].captionId, 42);
            EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
        }
    }
}

// Each failure's outcome and the message the one who asked for the load
// shows for it; the loaded file stays in every case.
TEST_F(LoaderTest, EachFailureHasItsOutcomeAndMessageAndKeepsTheLoadedOne) {
    const std::string good = Write("good.vrx", Make({U1pru}, 5));
    ASSERT_EQ(Load(good).status, LoadStatus::Loaded);
    const float* values = LoadedData().Quantity(U1pru);

    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(Make({U1pru}, 5));
    bytes[0] = 'X';
    const std::string noMark = WriteBytes("nomark.vrx", bytes);
    // A named pipe is refused at once instead of waiting for a writer.
    const std::string pipe = Path("pipe.vrx");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Larger than any data file: refused before it is read (a sparse file).
    const std::string huge = Path("huge.vrx");
    {
        std::filesystem::copy_file(good, huge);
        std::filesystem::resize_file(huge, (256u << 20) + 1);
    }
    Measurement erased = Make({U1pru}, 20);
    erased.erasedRecords = {7};
    const std::string damaged = Write("erased.vrx", erased);

    struct Case {
        const char* what;
        std::string path;
        LoadStatus status;
        std::vector<int> textIds; // 0: a text made up of a language text
        std::string text;         // the first message's text
        int beeps;
    } cases[] = {
        {"no path", "", LoadStatus::NoPath, {}, "", 0},
        {"missing", Path("missing.vrx"), LoadStatus::CannotOpen, {0}, "T42", 0},
        {"a folder", dir_, LoadStatus::CannotOpen, {0}, "T42", 0},
        {"a named pipe", pipe, LoadStatus::CannotOpen, {0}, "T42", 0},
        {"too large", huge, LoadStatus::TooLarge, {0}, "T2508", 0},
        {"too short",
         WriteBytes("short.vrx", {bytes.begin(), bytes.begin() + 1001}),
         LoadStatus::TooShort,
         {45},
         "T45",
         0},
        {"no mark", noMark, LoadStatus::NotDataFile, {46}, "T46", 0},
        {"impossible date", damaged, LoadStatus::ImpossibleDate, {0}, "T2493", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        ui.beeps = 0;
        const LoadOutcome outcome = Load(c.path);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_FALSE(outcome.Loaded());
        EXPECT_EQ(ui.TextIds(), c.textIds);
        if (!ui.shown.empty()) {
            EXPECT_EQ(ui.shown[0].text, c.text);
            EXPECT_EQ(ui.shown[0].captionId, c.text == "T42" ? 0 : 42); // the plain message has no caption
        }
        EXPECT_EQ(ui.beeps, c.beeps);
        EXPECT_EQ(CurrentDataFile(), good);
        EXPECT_EQ(LoadedData().Quantity(U1pru), values);
        EXPECT_EQ(menu.kind, LoadedKind::Complete);
        EXPECT_TRUE(menu.chooseEnabled);
    }
    DataFileHeader header;
    EXPECT_EQ(ReadDataFileHeader(pipe, header), HeaderStatus::CannotOpen);

    // A path relative to the working folder is kept whole.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const LoadOutcome relative = Load("./good.vrx");
    std::filesystem::current_path(here);
    EXPECT_EQ(relative.status, LoadStatus::Loaded);
    EXPECT_EQ(relative.path, good);
    EXPECT_EQ(CurrentDataFile(), good);
}

// One record per case: the raw value of one quantity and what it decodes to.
TEST_F(LoaderTest, DecodesValuesAtTheirBoundaries) {
    struct Case {
        const char* what;
        int quantity;
        uint16_t raw;
        float value;
        uint8_t status;
    } cases[] = {
        {"full scale", U1pru, 13000, 299.0f, 0},
        {"overload", U1pru, 13001, 299.0f, 0x80},
        {"last overload", U2max, 65529, 299.0f, 0x40},
        {"missing", U3min, 65530, 0.0f, 0x01},
        {"erased", U1pru, 65535, 0.0f, 0x01},
        {"I1", I1pru, 5000, 50.0f, 0},
        {"I2 overload", I2min, 20000, 130.0f, 0x04},
        {"I3 overload", I3max, 13001, 130.0f, 0x02},
        {"I0 with offset", I0pru, 5000, 48.0f, 0},
        {"I0 overload without offset", I0pru, 13001, 130.0f, 0x10},
        {"I0 missing without offset", I0max, 65530, 0.0f, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Measurement m = Make({c.quantity}, 1);
        m.voltageRange = 230.0f;
        m.currentRanges = {100, 100, 100, 100};
        m.i0Offset = -2.0f;
        m.overrides = {{0, c.quantity, c.raw}};
        ASSERT_EQ(Load(Write("v.vrx", m)).status, LoadStatus::Loaded);
        const LoadedDataFile& d = LoadedData();
        ASSERT_EQ(d.RecordCount, 1);
        EXPECT_NEAR(d.Quantity(c.quantity)[0], c.value, 1e-3);
        EXPECT_EQ(d.RecordStatus[0], c.status);
    }
}

TEST_F(LoaderTest, TemperatureInputAndLineToLineRange) {
    Measurement m = Make({U1pru, I0max, I0pru}, 1);
    m.probeCodes = {13, 5, 5, 5};
    m.currentRanges = {100, 100, 100, 103.5389f};
    m.i0Offset = -40.35f;
    m.voltageRange = 400.0f;
    m.phaseFlag = 1;
    m.overrides = {{0, U1pru, 10000}, {0, I0max, 13001}, {0, I0pru, 5000}};
    ASSERT_EQ(Load(Write("t.vrx", m)).status, LoadStatus::Loaded);
    const LoadedDataFile& d = LoadedData();
    EXPECT_NEAR(d.VoltageScale, 4.0 / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(d.Quantity(U1pru)[0], 230.94, 1e-2);
    EXPECT_NEAR(d.Quantity(I0pru)[0], 11.42, 1e-2);
    // A temperature overload stands at 183.3 % of the range plus the offset.
    EXPECT_NEAR(d.Quantity(I0max)[0], 183.3 * 1.035389 - 40.35, 1e-3);
    EXPECT_EQ(d.RecordStatus[0], 0x10);
    EXPECT_EQ(d.I0InputType, 13);

    // A phase flag that is negative as a signed byte is no line-to-line mark.
    m.phaseFlag = 0x80;
    ASSERT_EQ(Load(Write("t.vrx", m)).status, LoadStatus::Loaded);
    EXPECT_FLOAT_EQ(LoadedData().VoltageScale, 4.0f);
}

TEST_F(LoaderTest, LineToLineVoltageScaleIsRoundedOnce) {
    // A line-to-line range near 230 V times the square root of 3: rounding
    // range x 0.01 to a float before dividing by the root puts the scale one
    // float step low (2.29999995).
    Measurement m = Make({U1pru}, 1);
    m.voltageRange = 398.3717f;
    m.phaseFlag = 1;
    m.overrides = {{0, U1pru, 9737}};
    ASSERT_EQ(Load(Write("l.vrx", m)).status, LoadStatus::Loaded);
    const LoadedDataFile& d = LoadedData();
    const double scale = static_cast<double>(m.voltageRange) * 0.01 * (1.0 / std::sqrt(3.0));
    EXPECT_EQ(d.VoltageScale, static_cast<float>(scale));
    EXPECT_EQ(d.VoltageScale, 2.3000002f);
    EXPECT_EQ(d.Quantity(U1pru)[0], static_cast<float>(9737 * static_cast<double>(d.VoltageScale) * 0.01));
}

TEST_F(LoaderTest, AnglesGiveCosineAndDegrees) {
    struct Case {
        uint16_t raw;
        float cosine, degrees;
    } cases[] = {
        {0, 1.0f, 0.0f},     {18000, -1.0f, 180.0f}, {35999, 1.0f, 359.99f},
        {36000, 1.0f, 0.0f}, {36001, 1.0f, 0.0f},    {65535, 1.0f, 0.0f},
    };
    Measurement m = Make({F1max, F1pru}, static_cast<int>(std::size(cases)));
    for (int i = 0; i < m.recordCount; ++i) {
        m.overrides.push_back({i, F1pru, cases[i].raw});
        m.overrides.push_back({i, F1max, cases[i].raw});
    }
    ASSERT_EQ(Load(Write("a.vrx", m)).status, LoadStatus::Loaded);
    const LoadedDataFile& d = LoadedData();
    ASSERT_NE(d.PhaseAngleArrays[0], nullptr);
    EXPECT_EQ(d.PhaseAngleArrays[1], nullptr);
    for (int i = 0; i < m.recordCount; ++i) {
        SCOPED_TRACE(cases[i].raw);
        EXPECT_NEAR(d.Quantity(F1pru)[i], cases[i].cosine, 1e-4);
        EXPECT_NEAR(d.Quantity(F1max)[i], cases[i].cosine, 1e-4);
        EXPECT_NEAR(d.PhaseAngleArrays[0][i], cases[i].degrees, 1e-3);
        EXPECT_EQ(d.RecordStatus[i], 0); // angles set no status bit
    }
}

TEST_F(LoaderTest, PowersExistOnlyWithVoltageCurrentAndAngleOfAPhase) {
    // L1 complete, L2 without its angle, L3 without its voltage.
    Measurement m = Make({U1pru, I1pru, F1pru, U2pru, I2pru, I3pru, F3pru}, 1);
    m.overrides = {{0, U1pru, 10000}, {0, I1pru, 5000}, {0, F1pru, 6000}};
    ASSERT_EQ(Load(Write("p.vrx", m)).status, LoadStatus::Loaded);
    const LoadedDataFile& d = LoadedData();
    ASSERT_TRUE(d.ApparentPowerArrays[PowerL1] && d.ActivePowerArrays[PowerL1] &&
                d.ReactivePowerArrays[PowerL1]);
    EXPECT_TRUE(d.ApparentPowerArrays[PowerL2]);
    EXPECT_FALSE(d.ActivePowerArrays[PowerL2] || d.ReactivePowerArrays[PowerL2]);
    EXPECT_FALSE(d.ApparentPowerArrays[PowerL3] || d.ActivePowerArrays[PowerL3]);
    for (const auto* arrays : {&d.ApparentPowerArrays, &d.ActivePowerArrays, &d.ReactivePowerArrays})
        EXPECT_FALSE((*arrays)[PowerTotal]);
    // 230 V x 50 A at 60 degrees.
    EXPECT_NEAR(d.ApparentPowerArrays[PowerL1][0], 11500.0, 0.01);
    EXPECT_NEAR(d.ActivePowerArrays[PowerL1][0], 5750.0, 0.05);
    EXPECT_NEAR(d.ReactivePowerArrays[PowerL1][0], 11500.0 * std::sqrt(3.0) / 2, 0.05);

    Measurement all = Make({U1pru, U2pru, U3pru, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru}, 3);
    ASSERT_EQ(Load(Write("p3.vrx", all)).status, LoadStatus::Loaded);
    const LoadedDataFile& e = LoadedData();
    for (const auto* arrays : {&e.ApparentPowerArrays, &e.ActivePowerArrays, &e.ReactivePowerArrays}) {
        ASSERT_TRUE((*arrays)[PowerTotal]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ((*arrays)[PowerTotal][i], (*arrays)[0][i] + (*arrays)[1][i] + (*arrays)[2][i]);
    }
}

TEST_F(LoaderTest, ProbeCodeZeroSelectsTheOneRange) {
    Measurement m = Make({I1pru}, 1);
    m.currentRanges = {200, 300, 400, 50};
    m.fallbackCurrentRange = 100;
    struct Case {
        std::array<uint8_t, 4> codes;
        uint8_t marker;
        float i1, i0;
    } cases[] = {
        {{5, 5, 5, 5}, 1, 2.0f, 0.5f},
        {{0, 5, 5, 5}, 1, 1.0f, 1.0f}, // code 0 at 243
        {{5, 5, 0, 5}, 1, 1.0f, 1.0f},
        {{5, 5, 5, 5}, 0, 1.0f, 1.0f}, // no marker
    };
    for (const Case& c : cases) {
        m.probeCodes = c.codes;
        m.rangesPresent = c.marker;
        ASSERT_EQ(Load(Write("r.vrx", m)).status, LoadStatus::Loaded);
        EXPECT_FLOAT_EQ(LoadedData().CurrentScaleI1, c.i1);
        EXPECT_FLOAT_EQ(LoadedData().CurrentScaleI0, c.i0);
    }
}

TEST_F(LoaderTest, TimesStatusAndTheLoadCheckRows) {
    Measurement m = Make({U1max, I0min, F3pru}, 250);
    m.start = {2009, 3, 5, 14, 5, 0};
    m.intervalSeconds = 900;
    m.texts = {"Substation", "Feeder 2", "ABCDEFGHIJKLMNOPQRST"};
    m.events = {{1, 0x1F}, {2, 0x02}};
    ASSERT_EQ(Load(Write("times.vrx", m)).status, LoadStatus::Loaded);
    const LoadedDataFile& d = LoadedData();
    ASSERT_EQ(d.RecordCount, 250);
    EXPECT_DOUBLE_EQ(d.RecordTimes[0], *EncodeDate(2009, 3, 5) + *EncodeTime(14, 5, 0));
    EXPECT_DOUBLE_EQ(d.RecordTimes[1], *EncodeDate(2009, 3, 5) + *EncodeTime(14, 20, 0));
    EXPECT_EQ(d.RecordStatusRaw[1], 0x1F);
    EXPECT_EQ(d.RecordStatus[1], 0x01);
    EXPECT_EQ(d.RecordStatusRaw[2], 0x02);
    EXPECT_EQ(d.RecordStatus[2], 0x00);
    EXPECT_EQ(d.AveragingPeriod, 900);
    EXPECT_EQ(d.HeaderTexts[2], "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(d.DataFileTitle, "times.vrx");
    EXPECT_EQ(d.HeaderTexts[0], "Substation");

    EXPECT_EQ(check.rows[0], " Substation");
    EXPECT_EQ(check.rows[3], " U1 ");
    EXPECT_EQ(check.rows[4], " I0 ");
    EXPECT_EQ(check.rows[5], " F3 ");
    EXPECT_EQ(check.rows[6], " 15 min");
    // The bar moves where events run (records 0, 100, 200) and ends at the
    // last record's share.
    EXPECT_EQ(check.progress, (std::vector<int>{0, 40, 80, 99}));
    EXPECT_EQ(ui.eventRuns, 1 + 3);
}

TEST_F(LoaderTest, TimeGoingBackwardsWarnsOnceAndOpensTheRepairWindow) {
    bool checkVisibleAtRepair = true;
    menu.repairAvailable = true;
    menu.onRepairWindow = [&](const std::string&) { checkVisibleAtRepair = check.visible; };
    Measurement m = Make({U1pru}, 6);
    // The same minute twice, then one minute back, then back again.
    m.jumps = {{1, -10}, {2, -11}, {4, -30}};
    const std::string path = Write("back.vrx", m);
    EXPECT_EQ(Load(path).status, LoadStatus::Loaded);
    EXPECT_FALSE(checkVisibleAtRepair);
    ASSERT_EQ(ui.TextIds(), std::vector<int>{2479});
    EXPECT_EQ(ui.shown[0].captionId, 2471);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(menu.repairOffers, std::vector<std::string>{path});
    EXPECT_EQ(LoadedData().RecordCount, 6);
    EXPECT_EQ(CurrentDataFile(), path);

    ui.shown.clear();
    m.jumps = {{1, -10}}; // the same minute: no warning
    EXPECT_EQ(Load(Write("same.vrx", m)).status, LoadStatus::Loaded);
    EXPECT_TRUE(ui.shown.empty());

    DecodeOutcome o;
    LoadedDataFile model;
    m.jumps = {{3, -11}};
    o = DecodeDataFile(vrxsim::BuildDataFile(m), model);
    EXPECT_EQ(o.firstBackwardsRecord, 3);
}

TEST_F(LoaderTest, ImpossibleDateKeepsThePreviousModelAndOffersRepair) {
    const std::string good = Write("good.vrx", Make({U1pru, I1pru}, 10));
    ASSERT_EQ(Load(good).status, LoadStatus::Loaded);
    const float* before = LoadedData().Quantity(U1pru);
    const int repaintsBefore = menu.repaints;

    Measurement bad = Make({U1pru}, 300);
    bad.erasedRecords = {150};
    const std::string erased = Write("erased.vrx", bad);
    bad.erasedRecords = {};
    bad.halfWrittenRecords = {0};
    const std::string half = Write("half.vrx", bad);

    // The message comes from the language table with its places filled.
    SetText(2493, "Record %1 of %2 in %3 (%4).");
    for (bool withHook : {false, true}) {
        menu.repairAvailable = withHook;
        for (const auto& [path, record] : {std::pair{erased, 151}, std::pair{half, 1}}) {
            SCOPED_TRACE(path);
            ui.shown.clear();
            EXPECT_EQ(Load(path).status, LoadStatus::ImpossibleDate);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
            EXPECT_EQ(ui.shown[0].text.find("Record " + std::to_string(record) + " of 300 in " +
                                            std::filesystem::path(path).filename().string() + " ("),
                      0u);
            EXPECT_EQ(ui.shown[0].text.find("T2494") != std::string::npos, withHook);
            EXPECT_EQ(ui.shown[0].buttons, withHook ? unsigned(BtnYes | BtnNo) : unsigned(BtnOk));
            EXPECT_FALSE(check.visible);
            EXPECT_FALSE(DataFileLoading());
            EXPECT_TRUE(menu.chooseEnabled);
            EXPECT_EQ(menu.kind, LoadedKind::Complete);
            EXPECT_EQ(CurrentDataFile(), good);
            EXPECT_EQ(LoadedData().DataFilePath, good);
            EXPECT_EQ(LoadedData().Quantity(U1pru), before);
            EXPECT_EQ(LoadedData().RecordCount, 10);
        }
    }
    // The recorder answers Yes: the repair window opens on the damaged file.
    EXPECT_EQ(menu.repairOffers, (std::vector<std::string>{erased, half}));
    EXPECT_GT(menu.repaints, repaintsBefore);
}

TEST_F(LoaderTest, ASecondLoadWhileOneRunsIsRefused) {
    const std::string first = Write("first.vrx", Make({U1pru}, 500));
    const std::string second = Write("second.vrx", Make({U2pru}, 5));
    std::vector<LoadStatus> nested;
    ui.onEvents = [&] { nested.push_back(Load(second).status); };
    // The refused loads are shown (beeps) while the first one still runs.
    EXPECT_EQ(OpenDataFile(first).status, LoadStatus::Loaded);
    ui.onEvents = nullptr;
    ASSERT_FALSE(nested.empty());
    for (LoadStatus r : nested)
        EXPECT_EQ(r, LoadStatus::Busy);
    // Each refused load beeps and shows no message.
    EXPECT_EQ(ui.beeps, static_cast<int>(nested.size()));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(CurrentDataFile(), first);
    EXPECT_EQ(LoadedData().RecordCount, 500);
    EXPECT_TRUE(LoadedData().Quantity(U1pru));
    EXPECT_EQ(Load(second).status, LoadStatus::Loaded);
    EXPECT_FALSE(LoadedData().Quantity(U1pru));
}

// Writes `bytes` over the file at `path` in place (the same file, not a new
// one renamed over it), as another program writing the file does.
void OverwriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The records are read a run at a time while pending events run: a file
// written again or cut in place meanwhile is read again as it is then, so
// that the model is one state of the file and never a mixture; a file that
// keeps changing is given up and the loaded one stays.
TEST_F(LoaderTest, FileChangedWhileItIsLoadedIsReadAgain) {
    const std::string good = Write("good.vrx", Make({U1pru}, 5));
    ASSERT_EQ(Load(good).status, LoadStatus::Loaded);
    const std::vector<uint8_t> before = vrxsim::BuildDataFile(Make({U1pru}, 30000));
    Measurement other = Make({U2pru, I1pru}, 20000);
    other.overloadEvery = 7;
    const std::vector<uint8_t> after = vrxsim::BuildDataFile(other);
    const std::vector<uint8_t> cut(before.begin(), before.begin() + DataFileHeaderSize + 8 * 1000);
    struct Case {
        const char* what;
        const std::vector<uint8_t>& now; // what the file becomes during the load
        int records;
    } cases[] = {{"written again", after, 20000}, {"cut short", cut, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteBytes(std::string(c.what) + ".vrx", before);
        // Changed in the middle of the records, after a few runs were read.
        int calls = 0;
        bool changed = false;
        ui.onEvents = [&] {
            if (++calls == 200) {
                OverwriteInPlace(path, c.now);
                changed = true;
            }
        };
        const LoadOutcome outcome = Load(path);
        ui.onEvents = nullptr;
        ASSERT_TRUE(changed);
        ASSERT_EQ(outcome.status, LoadStatus::Loaded);
        LoadedDataFile expected;
        ASSERT_EQ(DecodeDataFile(c.now, expected).status, DecodeStatus::Ok);
        const LoadedDataFile& loaded = LoadedData();
        ASSERT_EQ(loaded.RecordCount, c.records);
        EXPECT_EQ(loaded.DataFileSize, static_cast<int64_t>(c.now.size()));
        for (int q = 0; q < QuantityCount; ++q) {
            ASSERT_EQ(loaded.Quantity(q) != nullptr, expected.Quantity(q) != nullptr) << q;
            if (loaded.Quantity(q)) {
                EXPECT_TRUE(
                    std::equal(loaded.Quantity(q), loaded.Quantity(q) + c.records, expected.Quantity(q)))
                    << q;
            }
        }
        EXPECT_TRUE(std::equal(loaded.RecordTimes.get(), loaded.RecordTimes.get() + c.records,
                               expected.RecordTimes.get()));
        EXPECT_TRUE(std::equal(loaded.RecordStatus.get(), loaded.RecordStatus.get() + c.records,
                               expected.RecordStatus.get()));
        EXPECT_FALSE(check.visible);
    }

    // Written again at every look: the load gives up and the file loaded
    // before stays.
    ASSERT_EQ(Load(good).status, LoadStatus::Loaded);
    const std::string restless = WriteBytes("restless.vrx", before);
    size_t size = before.size();
    ui.onEvents = [&] {
        size = size == before.size() ? after.size() : before.size();
        OverwriteInPlace(restless, size == before.size() ? before : after);
    };
    ui.shown.clear();
    const LoadOutcome outcome = Load(restless);
    ui.onEvents = nullptr;
    EXPECT_EQ(outcome.status, LoadStatus::CannotOpen);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{0});
    EXPECT_EQ(CurrentDataFile(), good);
    EXPECT_EQ(LoadedData().RecordCount, 5);
    EXPECT_FALSE(check.visible);
    EXPECT_TRUE(menu.chooseEnabled);
    EXPECT_FALSE(DataFileLoading());
}

TEST_F(LoaderTest, FlagsOtherThanOneAreReportedAndNotRead) {
    Measurement m = Make({U1pru, U2pru}, 4);
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    // Mark I1pru with 2: the records do not carry it, and it is not read.
    bytes[HeaderOffset::QuantityFlags + I1pru] = 2;
    SetText(2495, "%1: %2");
    ASSERT_EQ(Load(WriteBytes("odd.vrx", bytes)).status, LoadStatus::Loaded);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.shown[0].text, "odd.vrx: I1pru = 2");
    EXPECT_EQ(LoadedData().RecordCount, 4);
    EXPECT_FALSE(LoadedData().Quantity(I1pru));
    EXPECT_EQ(check.rows[5], " U1 U2 ");
    EXPECT_FALSE(LoadedData().ApparentPowerArrays[PowerL1]);
}

TEST_F(LoaderTest, RepeatedLoadsReplaceTheModelAndTheHeaderOnlyFileEmptiesIt) {
    Measurement big = vrxsim::Measurement();
    big.quantities = vrxsim::AllQuantities();
    big.recordCount = 300;
    big.overloadEvery = 7;
    big.missingEvery = 11;
    const std::string a = Write("a.vrx", big);
    const std::string b = Write("b.vrx", Make({U1pru}, 20));
    Measurement stats = Make({U1pru}, 0);
    stats.blocksChosen = 0;
    const std::string header = Write("stats.vrx", stats);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Load(a).status, LoadStatus::Loaded);
        EXPECT_EQ(LoadedData().RecordCount, 300);
        for (int q = 0; q < QuantityCount; ++q)
            EXPECT_TRUE(LoadedData().Quantity(q));
        ASSERT_EQ(Load(b).status, LoadStatus::Loaded);
        EXPECT_EQ(LoadedData().RecordCount, 20);
        EXPECT_FALSE(LoadedData().Quantity(U2pru));
        ASSERT_EQ(Load(header).status, LoadStatus::Loaded);
        EXPECT_EQ(menu.kind, LoadedKind::HeaderOnly);
        EXPECT_EQ(LoadedData().RecordCount, 0);
        EXPECT_FALSE(LoadedData().Quantity(U1pru));
        EXPECT_EQ(CurrentDataFile(), header);
    }
    ReleaseLoadedDataFile();
    EXPECT_EQ(LoadedData().RecordCount, 0);
}

} // namespace
} // namespace vrx::test
