// The energy window and the export window offscreen, on generated data
// files: activation, interval corrections, the three pages, copy, export
// and print; the export's outcome, its failure state and its guard; the main
// window's items.
#include "datafile/DataFileLoader.h"
#include "evaluation/Energie.h"
#include "evaluation/Export_db.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/Format.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "shell/WindowKit.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vrx::test {
namespace {

// Lines ended by CR LF.
size_t LineCount(const std::string& text) {
    // Counts only CR LF pairs, searching again two characters past each match, so "a\r\nb\r\nc"
    // gives 2 and a last line without CR LF is not counted.
    size_t n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

class EnergyWindowTest : public ::testing::Test {
protected:
    // Each test starts with English texts (the shipped ones, else the numbered language) and a
    // fixed number locale, so formatted values compare, and with no data file loaded.
    void SetUp() override {
        App();
        if (!InstallShippedEnglish())
            InstallNumberedLanguage();
        SetNumberLocale({".", ","});
        ReleaseLoadedDataFile();
    }
    // Releasing the file again keeps a file loaded by one test from reaching the next.
    void TearDown() override { ReleaseLoadedDataFile(); }

    // Failures to write or open are non-fatal expectations, so the caller still gets the path and
    // the test goes on.
    std::string Load(vrxsim::Measurement m, const std::string& name = "energy.vrx") {
        const std::string path = settings.File(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        EXPECT_EQ(OpenDataFile(path).status, LoadStatus::Loaded);
        return path;
    }
    // Nine quantities are listed, but curves are set only for the three F quantities; records and
    // period come from the arguments.
    static vrxsim::Measurement Powers(int records, int periodSeconds) {
        vrxsim::Measurement m;
        m.quantities = {U1pru, U2pru, U3pru, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru};
        m.recordCount = records;
        m.intervalSeconds = periodSeconds;
        m.curves[F1pru] = {20, 10, 50, 0};
        m.curves[F2pru] = {200, 30, 50, 0};
        m.curves[F3pru] = {300, 20, 50, 0};
        return m;
    }

    TempSettingsFolder settings;
    RecordingUi ui;
};

// A day of 96 quarter-hour records over four days; activation picks the file's own 15-minute
// interval and shows no message.
TEST_F(EnergyWindowTest, ActivationEvaluatesTheWholeFileAndShowsThreePages) {
    Load(Powers(4 * 96, 900));
    TForm_energie w;
    w.show();
    w.FormActivate();
    EXPECT_EQ(w.Interval(), (EnergyInterval{0, 15}));
    EXPECT_FALSE(w.Label7->isVisible());
    // Quarter-hour records: the first row takes two records, every later one.
    EXPECT_EQ(w.Results().intervals.size(), static_cast<size_t>(4 * 96 - 1));
    // The table has one row fewer than records, here 383, each with 17 columns.
    EXPECT_EQ(w.Tabulka_energie->model()->rowCount(), 4 * 96 - 1);
    EXPECT_EQ(w.Tabulka_energie->model()->columnCount(), 17);
    EXPECT_TRUE(w.BitBtn4->isVisible());
    EXPECT_FALSE(w.Procenta->isVisible());
    EXPECT_TRUE(ui.shown.empty());
    // Every cell's text fits its column with the table's 40 pixels beside
    // it, though the columns were sized without formatting the cells.
    const QFontMetrics metrics(w.Tabulka_energie->font());
    const QAbstractItemModel* cells = w.Tabulka_energie->model();
    for (int c = 0; c < cells->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < cells->rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(cells->index(r, c).data().toString()));
        // The check measures each cell with the table's font, so a column sized too narrow for any
        // cell fails here with its index.
        EXPECT_LE(widest + 40, w.Tabulka_energie->columnWidth(c)) << "column " << c;
    }

    const std::vector<TextRow> balance = w.BalanceGrid();
    // Row 2, column 1 of the balance grid is three spaces and then the formatted positive active
    // total of phase index 0.
    EXPECT_EQ(balance[2][1], "   " + FormatValue(w.Results().totals.PositiveActive(0)));
    EXPECT_FALSE(w.Picture().isNull());
    // L1 phasors (blue) lie right of the centre of the first diagram.
    const PhasorLayout g = ComputePhasorLayout(w.Picture().width(), w.Picture().height());
    int blue = 0;
    for (int x = g.centreX[0] + 2; x < g.centreX[0] + g.radius; ++x)
        for (int y = g.centreY - g.radius; y < g.centreY; ++y)
            if (w.Picture().pixelColor(x, y) == QColor(0, 0, 255))
                ++blue;
    EXPECT_GT(blue, 10);

    // One screenshot per page, switching the page control between them.
    SaveScreenshot(w, "energy_table");
    w.PageControl1->setCurrentIndex(1);
    SaveScreenshot(w, "energy_phasors");
    w.PageControl1->setCurrentIndex(2);
    SaveScreenshot(w, "energy_balance");
}

// With 10-minute records activation chooses 10; a 25-minute interval is accepted but shows warning
// 2084 and no message box.
TEST_F(EnergyWindowTest, IntervalCorrectionsAndTheWarning) {
    Load(Powers(200, 600));
    TForm_energie w;
    w.show();
    w.FormActivate();
    EXPECT_EQ(w.Interval(), (EnergyInterval{0, 10}));

    w.SetInterval({0, 25});
    EXPECT_TRUE(w.Label7->isVisible());
    EXPECT_EQ(w.Label7->text(), T(2084));
    w.BitBtn4Click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(w.Interval(), (EnergyInterval{0, 25}));
    SaveScreenshot(w, "energy_warning");

    // Intervals of 0 and 5 minutes are each refused with their own message, 2079 and 2080, and the
    // interval ends back at 10 with the warning hidden.
    w.SetInterval({0, 0});
    w.BitBtn4Click();
    w.SetInterval({0, 5});
    w.BitBtn4Click();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, GetText(2079));
    EXPECT_EQ(ui.shown[1].text, GetText(2080));
    EXPECT_EQ(w.Interval(), (EnergyInterval{0, 10}));
    EXPECT_FALSE(w.Label7->isVisible());

    // A sub-span: the end between boundaries drops the closing part.
    w.SetSpanStart(LoadedData().RecordTimes[10]);
    w.SetSpanEnd(LoadedData().RecordTimes[25] + 5.0 / 1440);
    w.BitBtn4Click();
    EXPECT_EQ(w.Results().intervals.size(), 15u);
    // The span checks put a start before the file back.
    w.SetSpanStart(LoadedData().RecordTimes[0] - 1.0 / 1440);
    w.DateTimePicker1Change();
    EXPECT_DOUBLE_EQ(w.SpanStart(), LoadedData().RecordTimes[0]);
    // The beep count is cumulative over the whole test, not only this last step.
    EXPECT_EQ(ui.beeps, 3);
}

TEST_F(EnergyWindowTest, PeriodBelowOneMinuteIsRefused) {
    vrxsim::Measurement m = Powers(20, 30);
    Load(m);
    // Clearing the recorded messages makes the count below cover only the window.
    ui.shown.clear();
    TForm_energie w;
    w.show(); // the showing is the activation
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, GetText(2056));
    EXPECT_TRUE(w.Results().intervals.empty());
}

// Full copy gives the rows plus two lines, starting with text 2332 and a space; a selection gives
// its rows plus one line, so rows 1 to 4 give 5 and one cell gives 2.
TEST_F(EnergyWindowTest, CopyExportAndPrint) {
    Load(Powers(96, 900));
    TForm_energie w;
    w.show();
    w.FormActivate();
    const size_t rows = w.Results().intervals.size();

    w.Zkoprovatdoschrnky1Click();
    const std::string copy = S(QApplication::clipboard()->text());
    EXPECT_EQ(LineCount(copy), rows + 2);
    EXPECT_EQ(copy.rfind(GetText(2332) + " ", 0), 0u);

    w.Tabulka_energie->selectionModel()->select(
        QItemSelection(w.Tabulka_energie->model()->index(1, 3), w.Tabulka_energie->model()->index(4, 4)),
        QItemSelectionModel::Select);
    w.Zkoprovatvbrdoschrnky1Click();
    EXPECT_EQ(LineCount(S(QApplication::clipboard()->text())), 5u);
    w.Tabulka_energie->clearSelection();
    w.Tabulka_energie->selectionModel()->select(w.Tabulka_energie->model()->index(0, 0),
                                                QItemSelectionModel::Select);
    w.Zkoprovatvbrdoschrnky1Click();
    EXPECT_EQ(LineCount(S(QApplication::clipboard()->text())), 2u);

    const std::string csv = settings.File("table.CSV");
    ASSERT_TRUE(w.ExportIntervalTable(csv));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(csv, bytes));
    // The CSV has one CR per row plus one, and every line carries 17 semicolons.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), static_cast<long>(rows + 1));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ';'), static_cast<long>(17 * (rows + 1)));
    // Writing into a folder that does not exist fails with message 1089 and leaves the window open
    // with its button shown.
    EXPECT_FALSE(w.ExportIntervalTable(settings.File("missing/table.txt")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 1089);
    EXPECT_TRUE(w.BitBtn4->isVisible());

    const std::string pdf = settings.File("energy.pdf");
    // Printing goes into a PDF file here, so the three print calls can run offscreen.
    PrintService::Instance().PrintToPdf(pdf);
    EXPECT_TRUE(w.PrintIntervalTable());
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_TRUE(w.PrintBalanceTable());
    EXPECT_TRUE(w.PrintPicture());
}

// With every current range zero, no blue pixel may appear; ASSERT stops at the first one instead
// of reporting each pixel.
TEST_F(EnergyWindowTest, AZeroCurrentRangeDrawsNoPhasors) {
    vrxsim::Measurement m = Powers(50, 900);
    m.currentRanges = {0, 0, 0, 0};
    m.fallbackCurrentRange = 0;
    Load(m);
    TForm_energie w;
    w.show();
    w.FormActivate();
    const QImage& picture = w.Picture();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_NE(picture.pixelColor(x, y), QColor(0, 0, 255));
}

// ---- The export window.

TEST_F(EnergyWindowTest, ExportWindowWritesOnceAndShowsTheOutcome) {
    const std::string source = Load(Powers(300, 900));
    TForm_export w;
    const std::string target = settings.File("db.csv");
    w.show();
    // The hook runs while the export processes events; re-activating there must not start a second
    // export, and a nonzero count shows the hook fired.
    int nested = 0;
    ui.onEvents = [&] {
        // An activation while the export runs starts no second export.
        if (w.Running()) {
            w.FormActivate();
            ++nested;
        }
    };
    w.Request(source, target);
    w.FormActivate();
    ui.onEvents = nullptr;
    EXPECT_GT(nested, 0);
    // All 300 records are written and the window switches to its finished state: button shown,
    // progress items hidden.
    EXPECT_EQ(w.Outcome().status, DatabaseExportStatus::Ok);
    EXPECT_EQ(w.Outcome().recordsWritten, 300);
    EXPECT_TRUE(w.BitBtn1->isVisible());
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_FALSE(w.Animate1->isVisible());
    EXPECT_EQ(S(w.Label1->text()), "The export has been completed.");
    EXPECT_TRUE(FileExists(target));
    SaveScreenshot(w, "export_done");

    // Another activation (a window in front of it closing) exports nothing.
    std::filesystem::remove(target);
    w.FormActivate();
    EXPECT_FALSE(FileExists(target));
}

TEST_F(EnergyWindowTest, ExportWindowAfterATooShortFile) {
    const std::string source = settings.File("short.vrx");
    // 500 bytes of one repeated character are too short for a data file; the export reports error
    // 2909 with its caption and writes no target.
    ASSERT_TRUE(vrxsim::WriteBytes(source, std::vector<uint8_t>(500, 'V')));
    TForm_export w;
    w.show();
    w.Request(source, settings.File("db.csv"));
    w.FormActivate();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "The file is too short!");
    EXPECT_EQ(ui.shown[0].textId, 2909);
    EXPECT_EQ(ui.shown[0].caption, "Error opening the file");
    EXPECT_TRUE(w.BitBtn1->isVisible());
    EXPECT_FALSE(w.Animate1->isVisible());
    EXPECT_EQ(S(w.Label1->text()), "The export was not completed.");
    EXPECT_FALSE(FileExists(settings.File("db.csv")));
    SaveScreenshot(w, "export_failed");
}

// ---- The main window's items.

TEST_F(EnergyWindowTest, MainWindowOffersEnergyOnlyWithRecords) {
    // The global main window is created so its menu items follow each load; it is deleted and set
    // back to null at the end.
    Form1 = new TForm1();
    vrxsim::Measurement m = Powers(0, 900);
    // A file with a header but no records disables the energy item, while export stays enabled.
    Load(m, "header.vrx");
    EXPECT_FALSE(Form1->Energie1->isEnabled());
    EXPECT_TRUE(Form1->Exportprodatabzi1->isEnabled());
    // Records cut short: a complete file without a whole record.
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
    // One byte past a complete record-less file is less than a whole record, so the file loads but
    // energy stays disabled.
    bytes.push_back(1);
    const std::string cut = settings.File("cut.vrx");
    ASSERT_TRUE(vrxsim::WriteBytes(cut, bytes));
    ASSERT_EQ(OpenDataFile(cut).status, LoadStatus::Loaded);
    EXPECT_FALSE(Form1->Energie1->isEnabled());
    // Ten records enable the item again.
    Load(Powers(10, 900));
    EXPECT_TRUE(Form1->Energie1->isEnabled());
    delete Form1;
    Form1 = nullptr;
}

} // namespace
} // namespace vrx::test
