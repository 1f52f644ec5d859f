// The interval table, file statistics and histogram graph windows offscreen,
// on data files written by the generator and loaded by the loader: the table
// of the current file with its modes, widths, export and copy; a file that
// shrank or grew past any data file's size after its load, or was changed
// in place while its table is shown; cancelling and
// re-activating during a load; the statistics of a header-only file with
// its own scales; printing to PDF.
// With VRX20_SCREENSHOT_DIR set, pictures of the windows are saved there.
#include "datafile/DataFileLoader.h"
#include "evaluation/File_statistika.h"
#include "evaluation/Hist_graf.h"
#include "evaluation/Intervaly.h"
#include "shell/CellGrid.h"
#include "shell/Format.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/FileFaults.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace vrx::test {
namespace {

class TablesWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(InstallShippedEnglish());
        SetNumberLocale({".", ","});
        ReleaseLoadedDataFile();
        Form_hgraf = new TForm_hgraf();
        Form_intervaly = new TForm_intervaly();
        Form_statistika = new TForm_statistika();
    }
    void TearDown() override {
        for (QWidget* w : std::initializer_list<QWidget*>{Form_intervaly, Form_statistika, Form_hgraf})
            delete w;
        Form_intervaly = nullptr;
        Form_statistika = nullptr;
        Form_hgraf = nullptr;
        ReleaseLoadedDataFile();
    }
    std::string Load(const std::string& name, const vrxsim::Measurement& m) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        EXPECT_EQ(OpenDataFile(path).status, LoadStatus::Loaded);
        return path;
    }
    static vrxsim::Measurement Week() {
        vrxsim::Measurement m;
        m.quantities = {U1max, U1min, U1pru, U2pru, U3pru, I0pru, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru};
        m.recordCount = 1008;
        m.overloadEvery = 97;
        m.missingEvery = 101;
        m.events = {{3, 1}, {4, 0x12}, {5, 0xFF}};
        m.voltageRange = 22000;
        m.phaseFlag = 1;
        return m;
    }
    // Shows the window as the menu does, without waiting for it to close.
    static void Open(TFormBase* window) {
        window->show();
        QApplication::processEvents();
    }

    TempSettingsFolder settings; // the loader keeps its file history there
    TempDir dir;
    RecordingUi ui;
};

TEST_F(TablesWindowsTest, IntervalTableOfTheCurrentFile) {
    Load("week.vrx", Week());
    TForm_intervaly& w = *Form_intervaly;
    Open(&w);
    CellGrid* view = w.Tabulka_intervaly;
    ASSERT_EQ(view->RowCount(), 1008);
    ASSERT_EQ(view->ColumnCount(), 14);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.Btn_export->isVisible());
    EXPECT_TRUE(w.Btn_graf->isVisible());
    EXPECT_TRUE(w.Btn_graf->isEnabled()); // a week of records gives a time course
    EXPECT_FALSE(w.Label13->isVisible());
    EXPECT_EQ(w.Label4->text(), "Substation");
    EXPECT_EQ(w.Label12->text().toStdString(), "10 " + GetText(1015));

    // No cell of a column is wider than the column; the times are the
    // fixed column.
    const QFontMetrics fm = view->fontMetrics();
    ASSERT_TRUE(view->FixedFirstColumn());
    for (int c = 0; c < w.Table().ColumnCount(); ++c)
        for (int r = 0; r < w.Table().RowCount(); ++r)
            ASSERT_LE(fm.horizontalAdvance(QString::fromStdString(w.Table().Cell(r, c))) + 8,
                      view->ColumnWidth(c))
                << "row " << r << " column " << c;
    SaveScreenshot(w, "interval_table_relative");

    // Absolute values in kilovolts and power factors.
    w.Absolutnhodnoty1->trigger();
    w.inkcosF1->trigger();
    EXPECT_TRUE(w.Absolutnhodnoty1->isChecked());
    EXPECT_FALSE(w.Hodnotyvprocentech1->isChecked());
    EXPECT_EQ(view->Heading(1), GetText(1017));
    EXPECT_EQ(view->Heading(10), GetText(1070));
    SaveScreenshot(w, "interval_table_absolute");

    // Copy a block: the time column and the headings come along.
    view->SetSelection(2, 4, 3, 5);
    w.Koprovatvbrdoschrnky1->trigger();
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    ASSERT_EQ(lines.size(), 4); // heading line, two rows, the empty rest after the last CR LF
    EXPECT_EQ(lines[0].split('\t').size(), 3);
    EXPECT_EQ(lines[1].toStdString(),
              w.Table().Cell(5, 0) + "\t" + w.Table().Cell(5, 2) + "\t" + w.Table().Cell(5, 3));

    // Export through the save dialog's choice.
    const std::string target = dir.File("week.csv");
    w.RunSaveDialog = [&] { return target; };
    w.Btn_export->click();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes));
    EXPECT_EQ(bytes, IntervalExportText(w.Table(), true));
    EXPECT_TRUE(w.Btn_export->isVisible());
    EXPECT_TRUE(w.Btn_zavrit->isEnabled());

    // A new activation goes back to relative values and phase angles.
    w.hide();
    Open(&w);
    EXPECT_TRUE(w.Hodnotyvprocentech1->isChecked());
    EXPECT_TRUE(w.Fzovposunyo1->isChecked());
}

// With recorded quantities the record times stay in place while the values
// scroll sideways: they are the fixed column, under the time heading.
TEST_F(TablesWindowsTest, TimeColumnStaysWhileTheValuesScroll) {
    Load("week.vrx", Week());
    TForm_intervaly& w = *Form_intervaly;
    w.resize(520, 360);
    Open(&w);
    CellGrid* view = w.Tabulka_intervaly;
    ASSERT_TRUE(view->FixedFirstColumn());
    EXPECT_EQ(view->ColumnX(0), 0);
    EXPECT_EQ(view->ColumnX(1), view->ColumnWidth(0));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_LT(view->ColumnX(1) + view->ColumnWidth(1),
              view->ColumnWidth(0)); // the first values scrolled away
    EXPECT_EQ(view->ColumnX(0), 0);
    // A click left of the values lands on the fixed time column, not on the
    // values scrolled away under it.
    int row = -1, column = -1;
    ASSERT_TRUE(view->CellAt(QPoint(5, view->RowHeight() + 5), row, column));
    EXPECT_EQ(column, 0);
    for (int r : {0, 7, 1007})
        EXPECT_EQ(view->CellText(r, 0), w.Table().Cell(r + 1, 0));
    // The times fit their column.
    const int widest = view->fontMetrics().horizontalAdvance(QString::fromStdString(w.Table().Cell(1, 0)));
    EXPECT_GE(view->ColumnWidth(0), widest);
    SaveScreenshot(w, "interval_table_scrolled");

    // Without recorded quantities the time column is an ordinary column.
    vrxsim::Measurement none;
    none.quantities = {};
    none.recordCount = 3;
    Load("none.vrx", none);
    w.hide();
    Open(&w);
    EXPECT_FALSE(view->FixedFirstColumn());
    EXPECT_EQ(view->ColumnCount(), 2);
}

// Reads a table's headings and first cells when its window is hidden, as a
// last paint or the desktop's accessibility bridge may when a dialog ends.
class ReadsTableWhenHidden : public QObject {
public:
    explicit ReadsTableWhenHidden(CellGrid* view) : view_(view) {}
    int reads = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            for (int c = 0; c < view_->ColumnCount(); ++c)
                view_->Heading(c);
            for (int r = 0; r < std::min(view_->RowCount(), 3); ++r)
                for (int c = 0; c < view_->ColumnCount(); ++c)
                    view_->CellText(r, c);
            ++reads;
        }
        return false;
    }

private:
    CellGrid* view_;
};

// The program closing with the table open: the window is destroyed while
// it is shown, and what reads its table then must not reach the table's
// data freed before the window (AddressSanitizer shows such a read).
TEST_F(TablesWindowsTest, DestroyedWhileShown) {
    Load("week.vrx", Week());
    Open(Form_intervaly);
    ReadsTableWhenHidden reader(Form_intervaly->Tabulka_intervaly);
    Form_intervaly->installEventFilter(&reader);
    delete Form_intervaly;
    Form_intervaly = nullptr;
    EXPECT_EQ(reader.reads, 1);
}

// The save dialog's file type gives a name typed without an extension its
// extension, and the extension decides the separator.
TEST_F(TablesWindowsTest, ExportFileTypeDecidesExtensionAndSeparator) {
    Load("week.vrx", Week());
    TForm_intervaly& w = *Form_intervaly;
    Open(&w);
    struct Case {
        int type; // index of the dialog's file type; -1 keeps the one offered
        const char* typed;
        const char* written;
        char separator;
    } cases[] = {{-1, "offered", "offered.csv", ';'},
                 {0, "plain", "plain.txt", ' '},
                 {1, "sheet", "sheet.csv", ';'},
                 {0, "named.csv", "named.csv", ';'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (c.type >= 0) {
                auto* types = d->findChild<QComboBox*>("fileTypeCombo");
                ASSERT_NE(types, nullptr);
                types->setCurrentIndex(c.type);
                emit types->activated(c.type);
                emit types->textActivated(types->currentText());
            }
            d->selectFile(QString::fromStdString(dir.File(c.typed)));
            QMetaObject::invokeMethod(d, "accept");
        });
        w.Btn_export->click();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(dir.File(c.written), bytes));
        EXPECT_EQ(bytes, IntervalExportText(w.Table(), c.separator == ';'));
    }
}

// A file of the statistics alone: its headings over one empty row and the
// message that there are no records.
TEST_F(TablesWindowsTest, StatisticsOnlyFileShowsHeadingsOverOneEmptyRow) {
    vrxsim::Measurement m = Week();
    m.recordCount = 0;
    m.blocksChosen = 0;
    Load("stat.vrx", m);
    TForm_intervaly& w = *Form_intervaly;
    Open(&w);
    CellGrid* grid = w.Tabulka_intervaly;
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->ColumnCount(), 14);
    EXPECT_EQ(grid->Heading(1), GetText(1016));
    EXPECT_EQ(grid->CellText(0, 1), "");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, GetText(1013));
    EXPECT_FALSE(w.Btn_export->isVisible());
    EXPECT_EQ(w.Label4->text(), "Substation");
}

TEST_F(TablesWindowsTest, FileThatShrankAfterItsLoadGivesAMessageAndAnEmptyTable) {
    const std::string path = Load("week.vrx", Week());
    std::filesystem::resize_file(path, 1002 + 30 * 500);
    Open(Form_intervaly);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1105});
    EXPECT_EQ(Form_intervaly->Tabulka_intervaly->ColumnCount(), 1);
    EXPECT_FALSE(Form_intervaly->Btn_export->isVisible());
    EXPECT_FALSE(Form_intervaly->Busy());

    // A file that vanished: the file cannot be opened.
    Form_intervaly->hide();
    ui.shown.clear();
    std::filesystem::remove(path);
    Open(Form_intervaly);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].textId, 1012);
    EXPECT_EQ(ui.shown[1].text, GetText(1013));
}

// The file grown past the size of any data file after its load: refused at
// once with the message that it is too large, no table.
TEST_F(TablesWindowsTest, FileGrownPastAnyDataFileSizeIsRefusedAtOnce) {
    const std::string path = Load("week.vrx", Week());
    std::filesystem::resize_file(path, MaxDataFileSize + 1); // sparse: it takes no space
    FileReadWatch watch(path);
    ASSERT_TRUE(watch.Watching());
    Open(Form_intervaly);
    EXPECT_EQ(watch.Reads(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "\"week.vrx\" is larger than any VRX20 data file can be (at most 256 MiB), so it "
              "was not read.");
    EXPECT_EQ(ui.shown[0].captionId, 42);
    EXPECT_EQ(Form_intervaly->Tabulka_intervaly->ColumnCount(), 1);
    EXPECT_FALSE(Form_intervaly->Btn_export->isVisible());
    EXPECT_FALSE(Form_intervaly->Busy());
}

// The file changed in place while its table is shown: its cells are empty
// once the grid reads past the block it had, and the export says that the
// file has changed since its load and writes nothing.
TEST_F(TablesWindowsTest, FileChangedWhileShownEmptiesTheCellsAndFailsTheExport) {
    // More records than the grid reads in one block.
    vrxsim::Measurement month = Week();
    month.recordCount = 4320;
    vrxsim::Measurement other = month;
    other.quantities = {U1pru, I1pru};
    const std::vector<uint8_t> otherBytes = vrxsim::BuildDataFile(other);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 1002 + 30 * 500); }},
        {"copied over", [&](const std::string& path) { ASSERT_TRUE(OverwriteInPlace(path, otherBytes)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        const std::string path = Load("month.vrx", month);
        ASSERT_TRUE(DateBack(path));
        TForm_intervaly& w = *Form_intervaly;
        Open(&w);
        CellGrid* grid = w.Tabulka_intervaly;
        ASSERT_EQ(grid->RowCount(), 4320);
        ASSERT_NE(grid->CellText(0, 1), "");
        c.change(path);
        EXPECT_EQ(grid->CellText(4319, 1), "");
        EXPECT_EQ(grid->CellText(0, 1), "");
        EXPECT_EQ(grid->CellText(0, 0), "");

        const std::string target = dir.File("month.csv");
        w.RunSaveDialog = [&] { return target; };
        w.Btn_export->click();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].textId, 1105);
        EXPECT_EQ(ui.shown[0].captionId, 1011);
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(w.Busy());
        EXPECT_TRUE(w.Btn_export->isVisible());
        w.hide();
    }
}

TEST_F(TablesWindowsTest, CloseButtonCancelsTheLoadAndActivationDoesNotStartAnother) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, U2pru, U3pru};
    m.recordCount = 200000;
    Load("big.vrx", m);
    TForm_intervaly& w = *Form_intervaly;
    int steps = 0;
    ui.onEvents = [&] {
        if (!w.Busy())
            return;
        ++steps;
        EXPECT_EQ(w.Btn_zavrit->text().toStdString(), GetText(1085));
        w.FormActivate(); // ignored while the table loads
        if (steps == 2)
            w.Btn_zavrit->click();
    };
    Open(&w);
    ui.onEvents = nullptr;
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.isVisible()); // the close button only cancelled
    const int rows = w.Tabulka_intervaly->RowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 200000);
    EXPECT_FALSE(w.Btn_export->isVisible());
    EXPECT_EQ(w.Btn_zavrit->text().toStdString(), GetText(1088));
    w.Btn_zavrit->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TablesWindowsTest, StatisticsOfAHeaderOnlyFileUseItsOwnScales) {
    vrxsim::Measurement full = Week();
    full.voltageRange = 400;
    Load("full.vrx", full);
    vrxsim::Measurement head;
    head.recordCount = 0;
    head.blocksChosen = 0;
    head.voltageRange = 100;
    head.probeCodes = {13, 5, 5, 5};
    head.currentRanges = {100, 100, 100, 103.5389f};
    head.i0Offset = -40.35f;
    const std::string path = Load("head.vrx", head);

    TForm_statistika& w = *Form_statistika;
    Open(&w);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(w.windowTitle().toStdString(), GetText(920) + ": " + path);
    EXPECT_EQ(w.Tabulka_histogramy->rowCount(), 9);
    EXPECT_GE(w.Tabulka_histogramy->height(), 212); // and its scroll bar where the columns are wider
    EXPECT_EQ(w.Tabulka_extremy->item(2, 5)->text().toStdString(), "106.00 V"); // U1 max: 106 % of 100 V
    EXPECT_EQ(w.Tabulka_extremy->item(2, 1)->text().toStdString(), "63.19 °C");
    SaveScreenshot(w, "file_statistics_minutes");

    w.Hodnotyvprocentech1->trigger();
    EXPECT_EQ(w.Tabulka_histogramy->item(2, 1)->text().toStdString(), "6.71");
    SaveScreenshot(w, "file_statistics_percent");

    // An ordinary file afterwards: eight rows again, no temperature headings.
    Load("full.vrx", full);
    w.Hodnotyvminutch1->trigger();
    EXPECT_EQ(w.Tabulka_histogramy->rowCount(), 8);
    EXPECT_EQ(w.Tabulka_histogramy->item(1, 1)->text().toStdString(), "1000");
    w.Zkoprovattabulkudoschrnky1->trigger();
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    ASSERT_EQ(lines.size(), 9);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(lines[r].count('\t'), 14);
    w.Zkoprovattabulkudoschrnky2->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().split("\r\n").size(), 6);

    // Printing the extremes into a PDF file chosen in the dialog.
    const std::string pdf = dir.File("extremes.pdf");
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            d->selectFile(QString::fromStdString(pdf));
            QMetaObject::invokeMethod(d, "accept");
        }
    });
    if (!PrintService::Instance().HasPrinter()) {
        w.Tisk2->trigger();
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
}

TEST_F(TablesWindowsTest, HistogramGraphOfTheStatistics) {
    vrxsim::Measurement m = Week();
    Load("week.vrx", m);
    Open(Form_statistika);
    Form_statistika->FileHistogramPercent = HistogramPercentages(Form_statistika->FileHistogramCounts);
    TForm_hgraf& g = *Form_hgraf;
    g.SetHistogramGraphData(Form_statistika->FileHistogramPercent, "Histograms");
    g.resize(520, 373);
    Open(&g);
    EXPECT_EQ(g.Image1->size(), QSize(400, 350));
    EXPECT_EQ(g.Picture().size(), QSize(400, 350));
    SaveScreenshot(g, "histogram_graph_side_by_side");
    g.resize(700, 464);
    g.RadioButton1->setChecked(true);
    SaveScreenshot(g, "histogram_graph_outline");
    g.RadioButton2->setChecked(true);
    g.CheckBoxes[0]->setChecked(false);
    SaveScreenshot(g, "histogram_graph_filled");
    g.Zkoprovatobrzekdoschrnky1->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), g.Image1->size());
}

} // namespace
} // namespace vrx::test
