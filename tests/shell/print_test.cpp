// printing tables and pictures, through the print service into
// a PDF file (the page arithmetic on its own is print_layout_test.cpp);
// without a printer, the dialog that asks for the PDF file; where save
// dialogs start.
#include "shell/FileDialogPlaces.h"
#include "shell/Language.h"
#include "shell/LazyFileDialog.h"
#include "shell/PrintLayout.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <unistd.h>
#include <vector>

using namespace vrx;
namespace fs = std::filesystem;

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "test_shell_print";
    static char* argv[] = {name, nullptr};
    // No display is needed: printing goes to a PDF file.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct PdfFacts {
    int pages = 0;
    int landscapePages = 0;
};

// Counts the page objects of a PDF and those whose MediaBox is wider than
// high.
PdfFacts ReadPdf(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    PdfFacts facts;
    const std::regex page(R"(/Type\s*/Page(?![a-zA-Z]))");
    facts.pages = static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
    const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box); it != std::sregex_iterator();
         ++it) {
        const double w = std::stod((*it)[3]) - std::stod((*it)[1]);
        const double h = std::stod((*it)[4]) - std::stod((*it)[2]);
        if (w > h)
            ++facts.landscapePages;
    }
    return facts;
}

// The document title of a PDF as Qt writes it: a literal string of UTF-16
// big-endian after a byte order mark, with ( ) and \\ escaped.
std::string PdfTitle(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    const size_t at = bytes.find("/Title (");
    if (at == std::string::npos)
        return "(no title)";
    std::string raw;
    for (size_t i = at + 8; i < bytes.size() && bytes[i] != ')'; ++i)
        raw += bytes[i] == '\\' ? bytes[++i] : bytes[i];
    if (raw.size() < 2 || raw.compare(0, 2, "\xFE\xFF") != 0)
        return raw;
    std::u16string units;
    for (size_t i = 2; i + 1 < raw.size(); i += 2)
        units += static_cast<char16_t>(static_cast<uint8_t>(raw[i]) << 8 | static_cast<uint8_t>(raw[i + 1]));
    return QString::fromStdU16String(units).toStdString();
}

// What a file dialog offered: its title, the name in its name field and the
// folder it showed.
struct DialogOffer {
    std::string title, name, folder;
};

// Answers the next file dialog with `name` in the folder it shows, or with a
// whole path, or cancels it (an empty name), after noting what it offered.
void AnswerNextFileDialog(DialogOffer& offer, const QString& name) {
    QTimer::singleShot(0, [&offer, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offer.title = dialog->windowTitle().toStdString();
        offer.folder = dialog->directory().absolutePath().toStdString();
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            offer.name = edit->text().toStdString();
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name.startsWith('/') ? name : QString::fromStdString(offer.folder) + "/" + name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        char pattern[] = "/tmp/vrx20-print-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        PrintService::Instance().PrintToPdf(Pdf());
        PrintService::Instance().Printer().setPageSize(QPageSize(QPageSize::A4));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Pdf() const { return dir_ + "/out.pdf"; }
    // Only the finished PDF is left in the folder.
    void ExpectOnlyThePdf() const {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().string(), Pdf());
            ++files;
        }
        EXPECT_EQ(files, 1);
    }
    std::string dir_;
};

StringGrid Grid(int rows) {
    StringGrid grid = {{"Time", "U1 [V]", "U2 [V]", "U3 [V]"}};
    for (int r = 1; r < rows; ++r)
        grid.push_back({"12:" + std::to_string(r % 60), "230,1", "229,8", "231,0"});
    return grid;
}

TEST_F(PrintToPdf, ALandscapeTableTakesItsPages) {
    // A4 landscape: 8 whole inches high, 2030; (2030 - 300) / 36 = 48 rows.
    ASSERT_TRUE(PrintStringGrid("File statistics", Grid(100), PrintOrientation::Landscape));
    PdfFacts facts = ReadPdf(Pdf());
    EXPECT_EQ(facts.pages, 3);
    EXPECT_EQ(facts.landscapePages, 3);
    ExpectOnlyThePdf();

    // Exactly two full pages give no empty third page.
    ASSERT_TRUE(PrintStringGrid("File statistics", Grid(96), PrintOrientation::Landscape));
    EXPECT_EQ(ReadPdf(Pdf()).pages, 2);
}

TEST_F(PrintToPdf, APortraitTableWithSmallRows) {
    // A4 portrait: 11 whole inches, 2790; (2790 - 300) / 16 = 155 rows.
    ASSERT_TRUE(PrintStringGrid("Spectrum", Grid(156), PrintOrientation::Portrait, 16));
    PdfFacts facts = ReadPdf(Pdf());
    EXPECT_EQ(facts.pages, 2);
    EXPECT_EQ(facts.landscapePages, 0);
}

TEST_F(PrintToPdf, AnEmptyTableIsAnEmptyJob) {
    ASSERT_TRUE(PrintStringGrid("Nothing", {}, PrintOrientation::Portrait));
    EXPECT_LE(ReadPdf(Pdf()).pages, 1);
}

TEST_F(PrintToPdf, APictureIsOnePage) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    PrintService::Instance().Printer().setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(PrintBitmap(100, image));
    PdfFacts facts = ReadPdf(Pdf());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_EQ(facts.landscapePages, 0);
    ExpectOnlyThePdf();

    const auto before = fs::file_size(Pdf());
    EXPECT_FALSE(PrintBitmap(100, QImage())); // nothing to print: the file stays
    EXPECT_EQ(fs::file_size(Pdf()), before);
}

// A document of one-line paragraphs; one whose text ends in '+' is kept
// with the next one.
std::unique_ptr<QTextDocument> KeptParagraphs(const QStringList& texts) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    for (int k = 0; k < texts.size(); ++k) {
        QTextBlockFormat format;
        format.setProperty(KeepWithNextProperty, texts[k].endsWith('+'));
        if (k == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(texts[k]);
    }
    return doc;
}

// The page each paragraph of a printed layout is on.
std::vector<int> PagesOf(const TextPrintLayout& layout) {
    std::vector<int> pages;
    QAbstractTextDocumentLayout* lines = layout.document->documentLayout();
    for (QTextBlock block = layout.document->begin(); block.isValid(); block = block.next())
        pages.push_back(
            static_cast<int>(lines->blockBoundingRect(block).center().y() / layout.pageSize.height()));
    return pages;
}

// A heading or a table's heading line that a page's end would part from the
// lines under it goes to the next page with them; what is not kept, or is
// kept on its page already, stays; a chain of kept paragraphs longer than a
// page breaks where it must. The paper is as high as makes a page end half a
// line below one paragraph.
TEST(PrintTextLayout, KeptParagraphsGoToTheNextPageWithTheLinesAfterThem) {
    App();
    struct Case {
        const char* what;
        QStringList texts;
        int pageEndsAfter; // the paragraph at a page's end, without keeping
        std::vector<int> pages;
    };
    const QStringList heading = {"Line 1", "Line 2", "Line 3", "Line 4", "Heading+", "+", "First", "Second"};
    const Case cases[] = {
        {"a heading at the page's end", heading, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"a heading and the empty line under it", heading, 5, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"a heading on the page of its first line", heading, 6, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"a table's heading line and its first row",
         {"Line 1", "Line 2", "Line 3", "Line 4", "Heads+", "Row 1+", "Row 2", "Row 3"},
         5,
         {0, 0, 0, 0, 1, 1, 1, 1}},
        {"a heading not kept",
         {"Line 1", "Line 2", "Line 3", "Line 4", "Heading", "", "First", "Second"},
         4,
         {0, 0, 0, 0, 0, 1, 1, 1}},
        // The first heading moved pushes the second to the page's end.
        {"a heading moved onto the next one's page",
         {"Line 1", "Line 2", "Line 3", "Heading 1+", "A", "B", "Heading 2+", "C"},
         3,
         {0, 0, 0, 1, 1, 1, 2, 2}},
        {"a chain longer than a page",
         {"1+", "2+", "3+", "4+", "5+", "6+", "7+", "8"},
         2,
         {0, 0, 0, 1, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QTextDocument> doc = KeptParagraphs(c.texts);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // On tall paper every line is on the first page, as the document has them.
        const double width = 100, tall = 250; // millimetres
        printer.setPageSize(QPageSize(QSizeF(width, tall), QPageSize::Millimeter, "", QPageSize::ExactMatch));
        const TextPrintLayout onePage = LayOutTextForPrint(*doc, printer);
        ASSERT_EQ(onePage.fit.orientation, PrintOrientation::Portrait);
        ASSERT_EQ(onePage.fit.scale, 1.0);
        ASSERT_EQ(onePage.PageCount(), 1);
        const QRectF last = onePage.document->documentLayout()->blockBoundingRect(
            onePage.document->findBlockByNumber(c.pageEndsAfter));
        const double textHeight = last.bottom() + last.height() / 2;
        const double mmPerPixel = 25.4 / printer.resolution();
        printer.setPageSize(
            QPageSize(QSizeF(width, tall - (onePage.pageSize.height() - textHeight) * mmPerPixel),
                      QPageSize::Millimeter, "", QPageSize::ExactMatch));
        const TextPrintLayout layout = LayOutTextForPrint(*doc, printer);
        EXPECT_NEAR(layout.pageSize.height(), textHeight, last.height() / 8);
        EXPECT_EQ(PagesOf(layout), c.pages);
        EXPECT_EQ(layout.PageCount(), c.pages.back() + 1);
    }
}

// A heading moved near the start of a long text leaves every line after it
// laid out on the pages that follow.
TEST(PrintTextLayout, ALongTextAfterAMovedHeadingKeepsEveryLine) {
    App();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QStringList lines;
    for (int k = 1; k <= 2000; ++k)
        lines << QString("Line %1").arg(k);
    const std::vector<int> plain = PagesOf(LayOutTextForPrint(*KeptParagraphs(lines), printer));
    const int perPage = static_cast<int>(std::count(plain.begin(), plain.end(), 0));
    ASSERT_GT(perPage, 2);
    // The heading ends the first page, and goes to the second.
    lines.insert(perPage - 1, "Heading+");
    const TextPrintLayout layout = LayOutTextForPrint(*KeptParagraphs(lines), printer);
    const std::vector<int> pages = PagesOf(layout);
    EXPECT_EQ(pages[static_cast<size_t>(perPage - 1)], 1);
    const int fromHeading = static_cast<int>(lines.size()) - (perPage - 1);
    const int expectedPages = 1 + (fromHeading + perPage - 1) / perPage;
    EXPECT_EQ(layout.PageCount(), expectedPages);
    EXPECT_EQ(pages.back(), expectedPages - 1);
    for (QTextBlock block = layout.document->begin(); block.isValid(); block = block.next())
        ASSERT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
}

// Without a printer each print command's job asks for its PDF file: the
// dialog says that it prints to a PDF file, offers the job's title as the
// name and starts beside the data file in force. Every job names its PDF
// after itself: a picture after its window, not after the table before it.
TEST_F(PrintToPdf, WithoutAPrinterEachJobAsksForItsFileByItsTitle) {
    PrintService& service = PrintService::Instance();
    if (service.HasPrinter())
        GTEST_SKIP() << "this system has a printer";
    LanguageTable table;
    for (int id = 1; id <= 2516; ++id)
        table.texts.push_back(id == 2516 ? "Print to a PDF file" : id == 2506 ? "PDF documents (*.pdf)" : "");
    SetLanguageTable(table, true);
    const std::string data = dir_ + "/data";
    fs::create_directory(data);
    SetDialogDataFile(data + "/week.vrx");
    QWidget window;
    window.setObjectName("Form_kvalita");
    window.setWindowTitle("Voltage quality");

    DialogOffer tableOffer;
    ASSERT_TRUE(service.ChoosePrinter(&window));
    AnswerNextFileDialog(tableOffer, "table.pdf");
    ASSERT_TRUE(PrintStringGrid("Quality: 7.12.2026 / 14.12.2026", Grid(5), PrintOrientation::Portrait));
    EXPECT_EQ(tableOffer.title, "Print to a PDF file");
    EXPECT_EQ(tableOffer.name, "Quality_ 7.12.2026 _ 14.12.2026.pdf");
    EXPECT_EQ(tableOffer.folder, data);
    EXPECT_EQ(PdfTitle(data + "/table.pdf"), "Quality: 7.12.2026 / 14.12.2026");

    // The picture goes elsewhere, under a name typed without ".pdf".
    const std::string other = dir_ + "/other";
    fs::create_directory(other);
    DialogOffer pictureOffer;
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(service.ChoosePrinter(&window));
    AnswerNextFileDialog(pictureOffer, QString::fromStdString(other + "/picture"));
    ASSERT_TRUE(PrintBitmap(100, image));
    EXPECT_EQ(pictureOffer.name, "Voltage quality.pdf");
    EXPECT_EQ(PdfTitle(other + "/picture.pdf"), "Voltage quality");

    // Cancelled: nothing is printed, not even into the last file. The data
    // file's folder comes before the one last chosen.
    const auto before = fs::last_write_time(other + "/picture.pdf");
    DialogOffer cancelled;
    ASSERT_TRUE(service.ChoosePrinter(&window));
    AnswerNextFileDialog(cancelled, QString());
    EXPECT_FALSE(PrintBitmap(100, image));
    EXPECT_EQ(cancelled.folder, data);
    EXPECT_EQ(fs::last_write_time(other + "/picture.pdf"), before);

    // Without a data file the dialog starts where the user last chose a file.
    SetDialogDataFile("");
    DialogOffer again;
    ASSERT_TRUE(service.ChoosePrinter(&window));
    AnswerNextFileDialog(again, QString());
    EXPECT_FALSE(PrintStringGrid("Spectrum", Grid(2), PrintOrientation::Portrait));
    EXPECT_EQ(again.folder, other);
    ClearLanguage();
}

// A picture printed straight after a table into PDF files names its own
// document, not the table's.
TEST_F(PrintToPdf, APictureAfterATableNamesItsOwnDocument) {
    ASSERT_TRUE(PrintStringGrid("File statistics", Grid(3), PrintOrientation::Landscape));
    EXPECT_EQ(PdfTitle(Pdf()), "File statistics");
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string picture = dir_ + "/picture.pdf";
    PrintService::Instance().PrintToPdf(picture);
    ASSERT_TRUE(PrintBitmap(100, image, "Time course"));
    EXPECT_EQ(PdfTitle(picture), "Time course");
    PrintService::Instance().PrintToPdf(Pdf());
    ASSERT_TRUE(PrintBitmap(100, image));
    EXPECT_NE(PdfTitle(Pdf()), "File statistics");
}

// A window's save dialog (the export for a database, the report's RTF ...)
// starts beside the data file in force, else where the user last saved from
// it, never in the working folder; an open dialog stays where its window
// puts it.
TEST_F(PrintToPdf, AWindowsSaveDialogStartsBesideTheDataFile) {
    const std::string data = dir_ + "/data", other = dir_ + "/other";
    fs::create_directory(data);
    fs::create_directory(other);
    QWidget window;
    window.setObjectName("Form1");
    LazyFileDialog save, open;
    save.PrepareSave(&window, "SaveDialog1", "csv");
    open.PrepareOpen(&window, "OpenDialog1");

    SetDialogDataFile(data + "/week.vrx");
    DialogOffer offer;
    AnswerNextFileDialog(offer, QString::fromStdString(other + "/export"));
    EXPECT_EQ(save.Choose(), other + "/export.csv");
    EXPECT_EQ(offer.folder, data);

    SetDialogDataFile("");
    AnswerNextFileDialog(offer, QString());
    EXPECT_EQ(save.Choose(), "");
    EXPECT_EQ(offer.folder, other);

    SetDialogDataFile(data + "/week.vrx");
    open->setDirectory(QString::fromStdString(dir_));
    AnswerNextFileDialog(offer, QString());
    EXPECT_EQ(open.Choose(), "");
    EXPECT_EQ(offer.folder, dir_);
    SetDialogDataFile("");
}

} // namespace
