// The page arithmetic of printing on its own: page sides in whole inches,
// rows per page, the plan of a table's pages and the fitting of a picture.
#include "shell/Language.h"
#include "shell/PrintLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace vrx;

namespace {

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

TEST(PrintLayout, TextsTurnOnTheirSideOrShrinkRatherThanLoseTheirRightEnd) {
    // Text areas of A4 with 2 cm margins, in points: 475 upright, 728 on its side.
    struct Case {
        double widest, portrait, landscape;
        PrintOrientation orientation;
        double scale;
    };
    const Case cases[] = {
        {400, 475, 728, PrintOrientation::Portrait, 1.0},
        {475, 475, 728, PrintOrientation::Portrait, 1.0},  // exactly the width
        {630, 475, 728, PrintOrientation::Landscape, 1.0}, // the summary report's tables
        {1456, 475, 728, PrintOrientation::Landscape, 0.5},
        {950, 475, 475, PrintOrientation::Portrait, 0.5}, // square paper: no room gained on its side
        {950, 0, 0, PrintOrientation::Portrait, 1.0},     // no text area: left as it is
    };
    for (const Case& c : cases) {
        const TextPageFit fit = FitTextToPage(c.widest, c.portrait, c.landscape);
        EXPECT_EQ(fit.orientation, c.orientation) << c.widest << " in " << c.portrait << "/" << c.landscape;
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.widest << " in " << c.portrait << "/" << c.landscape;
    }
}

} // namespace
