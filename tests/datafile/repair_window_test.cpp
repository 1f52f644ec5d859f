// The repair window as its user meets it: a damaged file is scanned on
// activation, the corrections are chosen, the copy is written and offered
// for loading.
#include "datafile/DataFileLoader.h"
#include "datafile/Oprava.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vrx {
namespace {

namespace fs = std::filesystem;

// The English texts of the program (id, tab, text per line).
void InstallEnglish() {
    LanguageTable t;
    std::ifstream in(std::string(VRX20_SOURCE_DIR) + "/lang/english.txt");
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        size_t id = std::stoul(line.substr(0, tab));
        if (t.texts.size() < id)
            t.texts.resize(id);
        t.texts[id - 1] = line.substr(tab + 1);
    }
    SetLanguageTable(std::move(t), true);
}

class RepairWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "repair-test";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qApp)
            new QApplication(argc, argv);
    }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("repair-window-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        SetProgramDir(dir_.string() + "/"); // the loader keeps its file history there
        InstallEnglish();
        SetNumberLocale({".", ","});
        form_ = new TForm_oprava;
        form_->RunSaveDialog = [this](std::string& path) {
            path = target_;
            return !target_.empty();
        };
    }
    void TearDown() override {
        delete form_;
        ReleaseLoadedDataFile();
        fs::remove_all(dir_);
    }

    // The field file: the clock set back by two hours after record 20, an
    // erased and a half-written slot.
    std::string WriteDamaged() {
        vrxsim::Measurement m;
        m.quantities = vrxsim::AllQuantities();
        m.recordCount = 40;
        m.jumps = {{20, -120}};
        m.erasedRecords = {30};
        m.halfWrittenRecords = {31};
        std::string path = (dir_ / "damaged.vrx").string();
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        return path;
    }
    void Open(const std::string& path) {
        form_->SetSourcePath(path);
        form_->Show();
    }

    test::RecordingUi ui;
    fs::path dir_;
    std::string target_;
    TForm_oprava* form_ = nullptr;
};

TEST_F(RepairWindowTest, ScanShowsTheDamageAndTheCopyIsWrittenAndOffered) {
    const std::string source = WriteDamaged();
    Open(source);
    EXPECT_FALSE(form_->Label17->isHidden()); // out of order: the copy is sorted
    EXPECT_TRUE(form_->CheckBox1->isChecked());
    EXPECT_EQ(form_->CheckBox1->text(), "Drop faulty records (2)");
    EXPECT_TRUE(form_->BitBtn1->isEnabled());
    EXPECT_EQ(form_->Edit6->text(), "Substation");
    EXPECT_EQ(form_->ComboBox1->currentText(), "1.000");
    EXPECT_FALSE(form_->Edit1->isEnabled()); // service controls off
    // From/To: the earliest and the latest record, 5.3.2009 14:00 to 18:30.
    EXPECT_EQ(form_->DateTimePicker1->date(), QDate(2009, 3, 5));
    EXPECT_EQ(form_->DateTimePicker2->time(), QTime(14, 0));
    EXPECT_EQ(form_->DateTimePicker4->time(), QTime(18, 30));
    EXPECT_TRUE(ui.shown.empty());

    vrx::test::SaveScreenshot(*form_, "repair_window");

    form_->CheckBox2->setChecked(true);
    target_ = (dir_ / "repaired.vrx").string();
    ui.answers = {MsgAnswer::Ok, MsgAnswer::No};
    form_->BitBtn1Click();
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2472, 2482}));
    EXPECT_EQ(ui.shown[1].buttons, unsigned(BtnYes | BtnNo | BtnCancel));

    std::vector<uint8_t> copy;
    ASSERT_TRUE(ReadWholeFile(target_, copy));
    RepairScanResult scan;
    ASSERT_EQ(ScanRepairSource(copy, scan), HeaderStatus::Ok);
    EXPECT_EQ(scan.wholeRecords, 38);
    EXPECT_FALSE(scan.outOfOrder);
    EXPECT_EQ(scan.badRecords, 0);
    LoadedDataFile model;
    EXPECT_EQ(DecodeDataFile(copy, model).status, DecodeStatus::Ok);
    // The window is ready again.
    EXPECT_FALSE(form_->BitBtn1->isHidden());
    EXPECT_TRUE(form_->Edit6->isEnabled());
    EXPECT_TRUE(form_->ProgressBar1->isHidden());
}

TEST_F(RepairWindowTest, IntervalIsKeptInsideTheFileAndBadEntriesStopTheWrite) {
    Open(WriteDamaged());
    const int beeps = ui.beeps;
    form_->DateTimePicker1->setDate(QDate(2009, 3, 4)); // before the first record
    EXPECT_EQ(form_->DateTimePicker1->date(), QDate(2009, 3, 5));
    EXPECT_EQ(form_->DateTimePicker2->time(), QTime(14, 0));
    EXPECT_GT(ui.beeps, beeps);

    form_->SetServiceControlsEnabled(true);
    EXPECT_TRUE(form_->Edit1->isEnabled());
    EXPECT_TRUE(form_->ComboBox5->isEnabled());
    struct {
        QLineEdit* edit;
        const char* text;
        int result;
    } cases[] = {{form_->Edit1, "9.99", -1},
                 {form_->Edit1, "volts", -1},
                 {form_->Edit1, "400000", 0},
                 {form_->Edit5, "0.09", -1},
                 {form_->Edit5, "10000", 0}};
    for (auto& c : cases) {
        const QString before = c.edit->text();
        c.edit->setText(c.text);
        EXPECT_EQ(form_->ValidateRepairInputs(), c.result) << c.text;
        c.edit->setText(before);
    }
    form_->ComboBox1->setEditText("11");
    EXPECT_EQ(form_->ValidateRepairInputs(), -1);

    // An invalid entry: a beep, no dialog, nothing written.
    target_ = (dir_ / "never.vrx").string();
    form_->BitBtn1Click();
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RepairWindowTest, UnreadableTooLargeAndHeaderOnlySources) {
    Open((dir_ / "missing.vrx").string());
    EXPECT_EQ(ui.TextIds(), std::vector<int>{45});
    EXPECT_FALSE(form_->BitBtn1->isEnabled());
    form_->hide();

    vrxsim::Measurement m;
    m.quantities = {2};
    m.recordCount = 0;
    // A data file's header and more records than any data file holds (a
    // sparse file): the loader's message that it is too large.
    const std::string huge = (dir_ / "huge.vrx").string();
    ASSERT_TRUE(vrxsim::WriteDataFile(huge, m));
    fs::resize_file(huge, MaxDataFileSize + 1);
    ui.shown.clear();
    Open(huge);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(
        ui.shown[0].text,
        "\"huge.vrx\" is larger than any VRX20 data file can be (at most 256 MiB), so it was not read.");
    EXPECT_EQ(ui.shown[0].captionId, 42);
    EXPECT_FALSE(form_->BitBtn1->isEnabled());
    form_->hide();
    ui.shown.clear();

    const std::string header = (dir_ / "header.vrx").string();
    ASSERT_TRUE(vrxsim::WriteDataFile(header, m));
    Open(header);
    EXPECT_TRUE(form_->BitBtn1->isEnabled());
    EXPECT_FALSE(form_->DateTimePicker1->isEnabled());
    EXPECT_FALSE(form_->CSpinEdit1->isEnabled());

    // A target that cannot be written: the error is shown, the source stays.
    target_ = (dir_ / "no folder" / "copy.vrx").string();
    form_->BitBtn1Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 2471);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(fs::file_size(header), DataFileHeaderSize);
}

// Values left as shown are written back exactly, not as their rounded text;
// a probe code the list does not name stays.
TEST_F(RepairWindowTest, UntouchedHeaderValuesKeepTheirBits) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I0pru};
    m.recordCount = 3;
    m.voltageRange = 57.735f;
    m.currentRanges = {1.2345f, 100, 100, 103.5389f};
    m.probeCodes = {13, 20, 5, 5};
    const std::string path = (dir_ / "precise.vrx").string();
    ASSERT_TRUE(vrxsim::WriteDataFile(path, m));
    Open(path);
    EXPECT_EQ(form_->Edit1->text(), "57.74");
    form_->SetServiceControlsEnabled(true);
    form_->Edit3->setText("200"); // I2 changed by the user
    target_ = (dir_ / "copy.vrx").string();
    ui.answers = {MsgAnswer::Ok, MsgAnswer::No};
    form_->BitBtn1Click();
    DataFileHeader h;
    ASSERT_EQ(ReadDataFileHeader(target_, h), HeaderStatus::Ok);
    EXPECT_EQ(h.voltageRange, 57.735f);
    EXPECT_EQ((std::array<float, 4>{1.2345f, 200, 100, 103.5389f}), h.currentRanges);
    EXPECT_EQ((std::array<uint8_t, 4>{13, 20, 5, 5}), h.probeCodes);
}

// A loaded file whose times go backwards offers the window: it opens
// modally on that file.
TEST_F(RepairWindowTest, LoaderOpensTheWindowOnTheFileItLoaded) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, I1pru};
    m.recordCount = 12;
    m.jumps = {{6, -30}};
    const std::string path = (dir_ / "backwards.vrx").string();
    ASSERT_TRUE(vrxsim::WriteDataFile(path, m));
    // The load's outcome reaches the repair window through the hub.
    TForm1 hub;
    Form_oprava = form_;
    bool shown = false;
    QTimer::singleShot(0, form_, [&] {
        shown = form_->isVisible();
        form_->reject();
    });
    const LoadOutcome outcome = OpenDataFile(path);
    ShowLoadOutcome(outcome);
    EXPECT_EQ(outcome.status, LoadStatus::Loaded);
    Form_oprava = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2479});
    EXPECT_TRUE(form_->LastScan.outOfOrder);
    EXPECT_EQ(form_->LastScan.wholeRecords, 12);
    EXPECT_EQ(form_->SourcePath(), CurrentDataFile());
}

} // namespace
} // namespace vrx
