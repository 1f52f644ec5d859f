// The summary report window offscreen: the report of the loaded file at
// every activation, a file that can no longer be opened, the box's size on
// resizing, saving as RTF, copying the selection, printing to PDF. With
// VRX20_SCREENSHOT_DIR set, pictures of the window are saved there.
#include "datafile/DataFileLoader.h"
#include "quality/Souhrn.h"
#include "shell/Format.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"
#include "shell/WindowKit.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QFrame>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::test {
namespace {

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(InstallShippedEnglish());
        SetNumberLocale({".", ","});
        ReleaseLoadedDataFile();
        Form_souhrn = new TForm_souhrn();
    }
    void TearDown() override {
        delete Form_souhrn;
        Form_souhrn = nullptr;
        ReleaseLoadedDataFile();
    }
    // A day of 10-minute records with events and Czech header texts, loaded.
    std::string LoadDay() {
        vrxsim::Measurement m;
        m.quantities = {U1max, U1min, U1pru, U2pru, U3pru, I0pru, I1max, I1pru, I2pru, I3pru, F1pru};
        m.recordCount = 144;
        m.events = {{10, 1}, {50, 3}, {51, 255}, {90, 16}};
        m.jumps = {{30, 20}};
        m.texts = {Utf8ToCp1250("Rozvodna Jih"), Utf8ToCp1250("Vývod č. 2"), Utf8ToCp1250("J. Novák")};
        const std::string path = settings.File("day.vrx");
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        EXPECT_EQ(OpenDataFile(path).status, LoadStatus::Loaded);
        return path;
    }

    TempSettingsFolder settings;
    RecordingUi ui;
};

QString JoinedLines(const ReportDocument& doc) {
    QStringList lines;
    for (const std::string& line : doc.Lines())
        lines << Q(line);
    return lines.join('\n');
}

TEST_F(ReportWindowTest, ShowsTheReportOfTheLoadedFileAtEveryActivation) {
    LoadDay();
    Form_souhrn->show();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Form_souhrn->windowTitle(), "Summary report");
    EXPECT_EQ(Form_souhrn->SpeedButton1->toolTip(), T(2773));
    const QString first = Form_souhrn->RichEdit1->toPlainText();
    EXPECT_EQ(first, JoinedLines(Form_souhrn->Document()));
    EXPECT_TRUE(first.contains(QString::fromUtf8("Vývod č. 2")));
    EXPECT_TRUE(first.contains("U1max\tmaximum\t"));
    EXPECT_TRUE(Form_souhrn->RichEdit1->isReadOnly());
    SaveScreenshot(*Form_souhrn, "report-top");
    // The histogram tables in their narrow font.
    QTextCursor at = Form_souhrn->RichEdit1->document()->find("0%-10%");
    Form_souhrn->RichEdit1->verticalScrollBar()->setValue(
        static_cast<int>(
            Form_souhrn->RichEdit1->document()->documentLayout()->blockBoundingRect(at.block()).top()) -
        60);
    SaveScreenshot(*Form_souhrn, "report-tables");
    Form_souhrn->RichEdit1->verticalScrollBar()->setValue(
        Form_souhrn->RichEdit1->verticalScrollBar()->maximum());
    SaveScreenshot(*Form_souhrn, "report-end");

    Form_souhrn->hide();
    Form_souhrn->show();
    EXPECT_EQ(Form_souhrn->RichEdit1->toPlainText(), first); // built anew, not appended
}

// Whatever font stands in for the report's narrow one, each heading of the
// histogram tables ends before the tab stop of the next, so the counts stand
// under their voltage classes.
TEST_F(ReportWindowTest, HistogramHeadingsEndBeforeTheirNextTabStop) {
    LoadDay();
    Form_souhrn->show();
    QTextDocument* doc = Form_souhrn->RichEdit1->document();
    const QTextBlock heads = doc->find("100%-110%").block();
    ASSERT_TRUE(heads.isValid());
    const QList<QTextOption::Tab> tabs = heads.blockFormat().tabPositions();
    const QStringList cells = heads.text().split('\t');
    ASSERT_EQ(cells.size(), 16); // two empty cells, then the 14 classes
    ASSERT_GE(tabs.size(), 15);
    const QFontMetricsF metrics(heads.begin().fragment().charFormat().font(), Form_souhrn->RichEdit1);
    for (int j = 2; j + 1 < cells.size(); ++j) {
        const double start = tabs[j - 1].position, next = tabs[j].position;
        EXPECT_LT(start + metrics.horizontalAdvance(cells[j]), next)
            << cells[j].toStdString() << " runs past its stop";
    }
    // The table's rows share the stops of their heading line.
    const QTextBlock row = heads.next();
    EXPECT_EQ(row.blockFormat().tabPositions(), tabs);
}

TEST_F(ReportWindowTest, FileThatCannotBeOpenedLeavesTheReportEmpty) {
    const std::string path = LoadDay();
    std::filesystem::remove(path);
    Form_souhrn->show();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 952);
    EXPECT_EQ(ui.shown[0].captionId, 953);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(Form_souhrn->Document().Empty());
    EXPECT_TRUE(Form_souhrn->RichEdit1->toPlainText().isEmpty());
    // Saving the empty report still writes an RTF file.
    EXPECT_TRUE(Form_souhrn->SaveAs(settings.File("empty.rtf")));
}

TEST_F(ReportWindowTest, BoxAndToolBarFollowTheWindowSize) {
    // An outer size of 400 x 300 pixels.
    Form_souhrn->resize(400 - 8, 300 - 27);
    Form_souhrn->show();
    EXPECT_EQ(Form_souhrn->RichEdit1->size(), QSize(392, 230));
    EXPECT_EQ(Form_souhrn->Panel1->width(), 392);
}

TEST_F(ReportWindowTest, SavesAsRtfAndReportsAFailedSave) {
    LoadDay();
    Form_souhrn->show();
    const std::string good = settings.File("report.rtf");
    EXPECT_TRUE(Form_souhrn->SaveAs(good));
    std::string rtf;
    ASSERT_TRUE(ReadWholeFile(good, rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("V\\u253\\'fdvod \\u269\\'e8. 2"), std::string::npos);

    const std::string bad = settings.File("no-such-folder/report.rtf");
    EXPECT_FALSE(Form_souhrn->SaveAs(bad));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 2730);
    EXPECT_EQ(ui.shown[0].text.rfind(GetText(2789), 0), 0u);
    EXPECT_FALSE(FileExists(bad));
}

TEST_F(ReportWindowTest, CopiesTheSelectionAsRichAndPlainText) {
    LoadDay();
    Form_souhrn->show();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("before");
    Form_souhrn->SpeedButton2Click(); // nothing selected
    EXPECT_EQ(clipboard->text(), "before");
    Form_souhrn->SpeedButton4Click();
    Form_souhrn->SpeedButton2Click();
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasHtml());
    EXPECT_EQ(data->text(), JoinedLines(Form_souhrn->Document()));
    EXPECT_TRUE(data->text().contains("\tU1avg\t"));
}

TEST_F(ReportWindowTest, PrintsTheReportIntoAPdfFile) {
    LoadDay();
    Form_souhrn->show();
    const std::string pdf = settings.File("report.pdf");
    PrintService::Instance().PrintToPdf(pdf);
    EXPECT_TRUE(PrintTextDocument(S(T(2730)), *Form_souhrn->RichEdit1->document()));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

} // namespace
} // namespace vrx::test
