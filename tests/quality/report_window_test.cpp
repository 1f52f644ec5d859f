// The summary report window offscreen: the report of the loaded file at
// every activation, a file that can no longer be opened, the box's size on
// resizing, saving as RTF (on a page that holds every line), copying the
// selection, printing to PDF with every column inside the page. With
// VRX20_SCREENSHOT_DIR set, pictures of the window, the RTF and the PDF are
// saved there.
#include "RtfReading.h"

#include "datafile/DataFileLoader.h"
#include "quality/Souhrn.h"
#include "quality/SummaryReport.h"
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
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace vrx::test {
namespace {

// Keeps a copy of the file where VRX20_SCREENSHOT_DIR says.
void KeepForLooking(const std::string& path, const std::string& name) {
    if (const char* dir = std::getenv("VRX20_SCREENSHOT_DIR"); dir && *dir) {
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(dir) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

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
    // A day of every quantity, with the longest event texts and the widest
    // header texts a file can hold, loaded.
    std::string LoadWideDay() {
        vrxsim::Measurement m;
        m.quantities = vrxsim::AllQuantities();
        m.recordCount = 144;
        m.events = {{10, 0x1F}, {20, 255}, {30, 3}};
        m.overloadEvery = 7;
        m.texts = {"WWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMM", "WWWWWWWWWWWWWWWWWWWW"};
        const std::string path = settings.File("wide.vrx");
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

TEST_F(ReportWindowTest, TheSavedRtfNamesAPageThatHoldsEveryLine) {
    for (const char* family : {"Liberation Serif", "Liberation Sans Narrow"})
        ASSERT_EQ(QFontInfo(QFont(family)).family(), family)
            << "fonts-liberation is needed (scripts/deps.sh)";
    const std::string path = LoadWideDay();
    const SummaryReportOutcome report = BuildSummaryReport(path, LoadedData());
    ASSERT_EQ(report.status, HeaderStatus::Ok);
    const std::string rtfPath = settings.File("report.rtf");
    ASSERT_TRUE(SaveReportRtf(rtfPath, report.document));
    KeepForLooking(rtfPath, "report.rtf");
    std::string rtf;
    ASSERT_TRUE(ReadWholeFile(rtfPath, rtf));

    const RtfReading read = ReadRtf(rtf);
    ASSERT_EQ(read.lines.size(), report.document.Paragraphs().size());
    EXPECT_EQ(read.landscape, read.paperWidth > read.paperHeight);
    const int textWidth = read.paperWidth - read.marginLeft - read.marginRight;
    int widest = 0;
    for (size_t k = 0; k < read.lines.size(); ++k) {
        const double end = LineEnd(read.lines[k], read.fonts);
        widest = std::max(widest, static_cast<int>(end));
        EXPECT_LE(end, textWidth) << "line " << k << " runs past the page's " << textWidth
                                  << " twips: " << report.document.Paragraphs()[k].Text();
    }
    // The histogram tables keep their tab stops, the last at 609 points.
    EXPECT_NE(rtf.find("\\tx12180"), std::string::npos);
    EXPECT_GT(widest, 12180);
}

// The printout keeps every column inside the page: checked on the layout the
// print service prints, whose pages the PDF holds.
TEST_F(ReportWindowTest, PrintsTheReportIntoAPdfFile) {
    LoadWideDay();
    Form_souhrn->show();
    QTextDocument& shown = *Form_souhrn->RichEdit1->document();
    const std::string pdf = settings.File("report.pdf");
    PrintService::Instance().PrintToPdf(pdf);
    QPrinter& printer = PrintService::Instance().Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);

    const TextPrintLayout layout = LayOutTextForPrint(shown, printer);
    EXPECT_EQ(layout.fit.orientation, PrintOrientation::Landscape);
    const double right = layout.pageSize.width();
    QAbstractTextDocumentLayout* lines = layout.document->documentLayout();
    const int pageCount = layout.PageCount(); // laid out to its end
    QTextBlock source = shown.begin();
    for (QTextBlock block = layout.document->begin(); block.isValid(); block = block.next()) {
        ASSERT_TRUE(source.isValid());
        // The window's tab stops kept, and no line wrapped.
        EXPECT_EQ(block.blockFormat().tabPositions(), source.blockFormat().tabPositions());
        const QTextLayout* text = block.layout();
        EXPECT_EQ(text->lineCount(), 1) << block.text().toStdString();
        const double left = lines->blockBoundingRect(block).left();
        for (int k = 0; k < text->lineCount(); ++k) {
            const QTextLine line = text->lineAt(k);
            EXPECT_LE(left + line.x() + line.naturalTextWidth(), right + 0.5)
                << "cut at the right edge: " << block.text().toStdString();
        }
        source = source.next();
    }

    // The pages printed are those of the layout, all on their side.
    ASSERT_TRUE(PrintTextDocument(S(T(2730)), shown));
    KeepForLooking(pdf, "report.pdf");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
    int pages = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box); it != std::sregex_iterator();
         ++it) {
        ++pages;
        EXPECT_GT(std::stod((*it)[3]) - std::stod((*it)[1]), std::stod((*it)[4]) - std::stod((*it)[2]));
    }
    EXPECT_EQ(pages, pageCount);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

// Printed on paper of many heights, each heading of the report is on the
// page of the section's first line, and each histogram table's heading line
// on the page of its first two rows: a heading that would end a page starts
// the next one with them.
TEST_F(ReportWindowTest, PrintedHeadingsStayWithTheLinesUnderThem) {
    LoadWideDay();
    Form_souhrn->show();
    const QTextDocument& shown = *Form_souhrn->RichEdit1->document();
    const std::vector<ReportParagraph>& p = Form_souhrn->Document().Paragraphs();
    ASSERT_EQ(static_cast<size_t>(shown.blockCount()), p.size());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    int moved = 0; // layouts in which a heading went to the next page
    // Upright paper narrower than the report's tables, so that it is printed
    // on its side: 297 mm wide, as high as the upright paper is wide.
    for (int height = 100; height <= 240; height += 4) {
        printer.setPageSize(
            QPageSize(QSizeF(height, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.setPageOrientation(QPageLayout::Portrait);
        const TextPrintLayout layout = LayOutTextForPrint(shown, printer);
        ASSERT_EQ(layout.fit.orientation, PrintOrientation::Landscape);
        QAbstractTextDocumentLayout* lines = layout.document->documentLayout();
        std::vector<int> pages;
        bool broken = false;
        for (QTextBlock block = layout.document->begin(); block.isValid(); block = block.next()) {
            pages.push_back(
                static_cast<int>(lines->blockBoundingRect(block).center().y() / layout.pageSize.height()));
            broken |= (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
        }
        moved += broken;
        for (size_t k = 0; k + 2 < p.size(); ++k) {
            size_t with = k; // the last line that goes on the page of line k
            if (p[k].format == HeadingFormat() && !p[k].runs.empty())
                while (p[++with].runs.empty()) {
                }
            else if (p[k].Text().find("\t0%-10%\t") != std::string::npos)
                with = k + 2;
            EXPECT_EQ(pages[k], pages[with]) << height << " mm: " << p[k].Text();
        }
    }
    EXPECT_GT(moved, 0);
}

} // namespace
} // namespace vrx::test
