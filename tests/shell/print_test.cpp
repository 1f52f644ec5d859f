// printing tables and pictures, through the print service into
// a PDF file; the page arithmetic on its own.
#include "shell/Language.h"
#include "shell/PrintLayout.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPrinter>

#include <filesystem>
#include <regex>
#include <unistd.h>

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

// Widths for the pure layout tests: every character is half the font
// height wide.
int HalfWidth(const std::string& text, int fontHeight) {
    return static_cast<int>(text.size()) * fontHeight / 2;
}

TEST(PrintLayout, PagesCountInWholeInches) {
    EXPECT_EQ(PrintPageSide(9924, 1200), 2030);  // A4 width 8.27 in counts as 8 in
    EXPECT_EQ(PrintPageSide(14034, 1200), 2790); // 11.69 in counts as 11 in
    EXPECT_EQ(PrintPageSide(100, 0), 0);
}

TEST(PrintLayout, RowsPerPageAndPages) {
    EXPECT_EQ(PrintRowsPerPage(2790, 36), 69);
    EXPECT_EQ(PrintRowsPerPage(2790, 0), 69); // 0 is the default 36
    EXPECT_EQ(PrintRowsPerPage(2030, 16), 108);
    EXPECT_EQ(PrintRowsPerPage(2030, 5000), 1); // mend: at least one row per page
    EXPECT_EQ(PrintRowsPerPage(200, 36), 1);
    EXPECT_EQ(PrintPageCount(30, 20), 2);
    EXPECT_EQ(PrintPageCount(40, 20), 2);
    EXPECT_EQ(PrintPageCount(41, 20), 3);
    EXPECT_EQ(PrintPageCount(0, 20), 0);
}

TEST(PrintLayout, TablePagesHoldTitleRulesFooterAndRows) {
    LanguageTable t;
    for (int id = 1; id <= 64; ++id)
        t.texts.push_back(id == 63 ? "Page" : id == 64 ? "of" : "");
    SetLanguageTable(t, true);
    StringGrid grid = {{"U1", "Value"}};
    for (int r = 1; r < 30; ++r)
        grid.push_back({"row" + std::to_string(r), std::to_string(r * 10)});
    // A page height that gives 20 rows: (20 * 36 + 300).
    const GridPrintPlan plan = PlanGridPrint("Title", grid, 2000, 1020, 36, HalfWidth);
    EXPECT_EQ(plan.rowsPerPage, 20);
    ASSERT_EQ(plan.pageCount, 2);
    EXPECT_EQ(plan.columnWidths, (std::vector<int>{90, 90})); // "row10" and "Value" at 18 per character
    EXPECT_EQ(plan.columnX, (std::vector<int>{0, 130}));

    const auto& p1 = plan.pages[0];
    EXPECT_EQ(p1.texts[0].text, "Title");
    EXPECT_EQ(p1.texts[0].x, 1000 - 120 / 2); // 5 characters at font 48
    EXPECT_EQ(p1.texts[0].y, 20);
    EXPECT_EQ(p1.texts[1].text, "Page: 1 of 2");
    EXPECT_EQ(p1.texts[1].y, 1020 - 150);
    ASSERT_EQ(p1.rules.size(), 2u);
    EXPECT_EQ(p1.rules[0].y1, 100);
    EXPECT_EQ(p1.rules[1].y1, 1020 - 185);
    EXPECT_EQ(p1.rules[1].x2, 2000);
    EXPECT_EQ(p1.texts.size(), 2u + 20 * 2);
    EXPECT_EQ(p1.texts[2].text, "U1"); // the heading row once, first on page 1
    EXPECT_EQ(p1.texts[2].y, 110);
    EXPECT_EQ(p1.texts[5].y, 146);
    const auto& p2 = plan.pages[1];
    EXPECT_EQ(p2.texts.size(), 2u + 10 * 2);
    EXPECT_EQ(p2.texts[2].text, "row20");
    EXPECT_EQ(p2.texts[1].text, "Page: 2 of 2");
    ClearLanguage();
}

TEST(PrintLayout, PicturesFitThePage) {
    // 800 x 600 on a portrait page: fitted to the width.
    auto s = FitBitmapToPage(800, 600, 4000, 6000, 100);
    EXPECT_TRUE(s.print);
    EXPECT_EQ(s.width, 4000);
    EXPECT_EQ(s.height, 3000);
    // 1000 x 600 on a landscape page of ratio 1.41: relatively wider, so
    // fitted to the width (the original's whole ratios 1 and 1 fitted it to
    // the height and let it run off the page).
    s = FitBitmapToPage(1000, 600, 7016, 4961, 100);
    EXPECT_EQ(s.width, 7016);
    EXPECT_EQ(s.height, 4210);
    EXPECT_LE(s.height, 4961);
    // A tall picture is fitted to the height.
    s = FitBitmapToPage(300, 900, 4000, 6000, 100);
    EXPECT_EQ(s.width, 2000);
    EXPECT_EQ(s.height, 6000);
    // percent 50 halves both sizes, rounding up.
    s = FitBitmapToPage(801, 601, 4001, 6000, 50);
    EXPECT_EQ(s.width, 2001);
    EXPECT_EQ(s.height, 1501); // 601 x 4001 / 801 = 3001.999 rounds to 3002
    // A picture or page without pixels prints nothing.
    EXPECT_FALSE(FitBitmapToPage(0, 600, 4000, 6000, 100).print);
    EXPECT_FALSE(FitBitmapToPage(800, 0, 4000, 6000, 100).print);
    EXPECT_FALSE(FitBitmapToPage(800, 600, 0, 0, 100).print);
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

} // namespace
