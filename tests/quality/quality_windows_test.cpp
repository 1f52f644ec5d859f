// The quality window and the limits dialog offscreen: the dialog's settings
// file (damaged file, defaults button, saving, reading back at the next
// start), the window's table, copy text, picture and range pickers, and a run
// asked for inside a run. With VRX20_SCREENSHOT_DIR set, pictures of the
// windows are saved there.
#include "QualityCases.h"

#include "datafile/DataFileLoader.h"
#include "quality/Kvalita.h"
#include "quality/Norma.h"
#include "quality/QualityPictureGeometry.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

class QualityWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(InstallShippedEnglish());
        SetNumberLocale({".", ","});
        ReleaseLoadedDataFile();
    }
    void TearDown() override {
        delete Form_kvalita;
        delete Form_norma;
        Form_kvalita = nullptr;
        Form_norma = nullptr;
        ReleaseLoadedDataFile();
    }
    void Load(const vrxsim::Measurement& m) {
        ASSERT_TRUE(vrxsim::WriteDataFile(dir.File("week.vrx"), m));
        ASSERT_EQ(OpenDataFile(dir.File("week.vrx")).status, LoadStatus::Loaded);
    }
    static vrxsim::Measurement Week() {
        vrxsim::Measurement m = Phases(600, 1009, 11.0);
        m.texts = {"Substation North", "Feeder 2", "J. Novak"};
        return m;
    }
    QString Cell(int row, int column) const {
        return Form_kvalita->Tabulka_kvalita->item(row, column)->text();
    }

    TempSettingsFolder dir;
    RecordingUi ui;
};

TEST_F(QualityWindowsTest, LimitsDialogKeepsItsSettingsFile) {
    // A damaged file: a message, the defaults, and the file left alone.
    const std::string path = dir.File("quality.r20");
    ASSERT_TRUE(WriteFileAtomic(path, std::string(10, '\x01')));
    Form_norma = new TForm_norma();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2421});
    EXPECT_EQ(Form_norma->Limits(), QualityLimits{});
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 10u);

    Form_norma->show();
    EXPECT_EQ(Form_norma->windowTitle(), QString::fromStdString(GetText(2400)));
    SaveScreenshot(*Form_norma, "quality_limits");

    // Values beyond a spin edit's range are pulled into it.
    QualityLimits chosen;
    chosen.lowUpper95 = 150;
    chosen.lowLower100 = -20;
    chosen.mediumUpper95 = 6;
    chosen.rule = ExclusionRule::TopAndBottom;
    Form_norma->SetLimits(chosen);
    EXPECT_EQ(Form_norma->CSpinEdit3->value(), 100);
    EXPECT_TRUE(Form_norma->RadioButton2->isChecked());

    // "EN 50160" restores the defaults without writing.
    Form_norma->BitBtn2Click();
    EXPECT_EQ(Form_norma->Limits(), QualityLimits{});
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 10u);

    // OK writes the file; the next start reads it back.
    Form_norma->SetLimits(chosen);
    Form_norma->BitBtn1Click();
    EXPECT_FALSE(Form_norma->isVisible());
    delete Form_norma;
    ui.shown.clear();
    Form_norma = new TForm_norma();
    EXPECT_TRUE(ui.shown.empty());
    QualityLimits expected = chosen;
    expected.lowUpper95 = 100;
    EXPECT_EQ(Form_norma->Limits(), expected);
    EXPECT_TRUE(FileExists(dir.File("quality.bak")));
}

TEST_F(QualityWindowsTest, QualityWindowEvaluatesTheWholeFile) {
    Load(Week());
    Form_norma = new TForm_norma();
    Form_kvalita = new TForm_kvalita();
    Form_kvalita->show();
    const LoadedDataFile& f = LoadedData();
    EXPECT_EQ(Form_kvalita->RangeStart(), f.RecordTimes[0]);
    EXPECT_EQ(Form_kvalita->RangeEnd(), f.RecordTimes[f.RecordCount - 1]);

    // The table shows what the evaluation gives for the dialog's limits.
    const VoltageQualityResult expected =
        EvaluateVoltageQuality(f, {f.RecordTimes[0], f.RecordTimes[f.RecordCount - 1]}, Form_norma->Limits());
    const QualityTableBody body = QualityTableTexts(expected);
    const QualityTableBody heads = QualityTableHeads();
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(r, c).toStdString(), r > 0 && c > 0 ? body[r][c] : heads[r][c]) << r << "," << c;
    EXPECT_EQ(Cell(2, 3).toStdString(), GetText(2314)); // exactly 7 days
    EXPECT_EQ(Form_kvalita->Label5->text(), "week.vrx");
    EXPECT_FALSE(Form_kvalita->ProgressBar1->isVisible());
    SaveScreenshot(*Form_kvalita, "quality_table");

    // The copy: the title, four label lines, eleven rows of four cells.
    const std::vector<std::string> lines = SplitLines(Form_kvalita->TableCopyText());
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], Form_kvalita->TableTitle().toStdString());
    EXPECT_EQ(lines[1], GetText(2317) + ":  week.vrx");
    EXPECT_EQ(std::count(lines[5].begin(), lines[5].end(), '\t'), 3);
    EXPECT_EQ(lines[15].substr(0, lines[15].find('\t')), heads[10][0]);

    // The picture: a grey bar face, a red limit line, marks of both kinds.
    const QImage& picture = Form_kvalita->Picture();
    const QualityPictureGeometry g = QualityPictureLayout(
        picture.width(), picture.height(), Form_kvalita->PageControl1->currentWidget()->width());
    EXPECT_EQ(picture.pixelColor(g.L[0] + 2, g.base - 3), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(picture.pixelColor(g.L[1] + g.m / 2, g.LimitY(-15)), QColor(0xFF, 0, 0));
    auto marks = [&](const QColor& colour) {
        int count = 0;
        const QImage& image = Form_kvalita->Picture();
        for (int y = g.base - g.S; y < g.base; ++y)
            count += image.pixelColor(g.L[0] + g.m / 2, y) == colour;
        return count;
    };
    const QColor yellow(0xFF, 0xFF, 0), aqua(0, 0xFF, 0xFF);
    EXPECT_GT(marks(aqua), 0); // the retained values' marks cover the others here
    Form_kvalita->SpeedButton7->setChecked(false);
    Form_kvalita->SpeedButton4Click();
    EXPECT_GT(marks(yellow), 0);
    EXPECT_EQ(marks(aqua), 0);
    Form_kvalita->SpeedButton7->setChecked(true);
    Form_kvalita->SpeedButton4Click();
    Form_kvalita->PageControl1->setCurrentIndex(1);
    SaveScreenshot(*Form_kvalita, "quality_picture");
}

TEST_F(QualityWindowsTest, RangePickersStayInsideTheFile) {
    Load(Week());
    Form_kvalita = new TForm_kvalita();
    Form_kvalita->show();
    const double first = LoadedData().RecordTimes[0];
    const double last = LoadedData().RecordTimes[LoadedData().RecordCount - 1];
    Form_kvalita->DateTimePicker1->setDate(Form_kvalita->DateTimePicker1->date().addDays(-2));
    EXPECT_EQ(Form_kvalita->RangeStart(), first);
    Form_kvalita->DateTimePicker3->setDate(Form_kvalita->DateTimePicker3->date().addDays(1));
    EXPECT_EQ(Form_kvalita->RangeEnd(), last);

    // A shorter range, evaluated: under 7 days fails.
    Form_kvalita->SetRangeStart(first + 2.0);
    Form_kvalita->SpeedButton4Click();
    EXPECT_EQ(Cell(2, 3).toStdString(), GetText(2315));
    // Both kinds of marks off: the all-values marks come back.
    Form_kvalita->SpeedButton6->setChecked(false);
    Form_kvalita->SpeedButton7->setChecked(false);
    Form_kvalita->SpeedButton4Click();
    EXPECT_TRUE(Form_kvalita->SpeedButton6->isChecked());
    // The whole-file button and the next activation restore the range.
    Form_kvalita->SpeedButton2Click();
    EXPECT_EQ(Form_kvalita->RangeStart(), first);
    Form_kvalita->SetRangeEnd(first + 1.0);
    Form_kvalita->hide();
    Form_kvalita->show();
    EXPECT_EQ(Form_kvalita->RangeEnd(), last);
}

TEST_F(QualityWindowsTest, RunAskedForInsideARunFollowsIt) {
    Load(Week());
    Form_kvalita = new TForm_kvalita();
    ui.eventRuns = 0; // the load lets events run too
    Form_kvalita->show();
    const int oneRun = ui.eventRuns;
    ui.eventRuns = 0;
    Form_kvalita->EvaluateVoltageQuality();
    ASSERT_EQ(ui.eventRuns, oneRun - 1); // the activation also lets events run once
    const int perRun = ui.eventRuns;

    int nested = 0;
    ui.eventRuns = 0;
    ui.onEvents = [&] {
        if (nested++ == 2)
            Form_kvalita->EvaluateVoltageQuality(); // a resize in the middle of a run
    };
    Form_kvalita->EvaluateVoltageQuality();
    ui.onEvents = nullptr;
    // The nested request did not run inside; it ran once after the first run.
    EXPECT_EQ(ui.eventRuns, 2 * perRun);
}

TEST_F(QualityWindowsTest, PeriodBelowOneMinuteIsReported) {
    vrxsim::Measurement m = Phases(60, 100, 5.0);
    m.intervalSeconds = 30;
    Load(m);
    Form_kvalita = new TForm_kvalita();
    Form_kvalita->show();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{kTextPeriodTooShort});
    EXPECT_EQ(Cell(3, 2), "");
}

} // namespace
} // namespace vrx::test
