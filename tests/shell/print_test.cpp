// printing tables and pictures, through the print service into
// a PDF file (the page arithmetic on its own is print_layout_test.cpp).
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
