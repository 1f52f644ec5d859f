#pragma once
// The page arithmetic of printing tables and pictures, without
// Qt: rows per page, page count, column positions, the places of title,
// rules, footer and cells, and the scaling of a picture to the page. The
// print service (PrintService.h) only draws what these return.
#include <functional>
#include <string>
#include <vector>

namespace vrx {

enum class PrintOrientation { Portrait, Landscape };

// A table as printed: grid[row][column], row 0 the heading row. Rows may be
// shorter than the widest one; missing cells print nothing.
using StringGrid = std::vector<std::vector<std::string>>;

// All lengths of the table layout are in tenths of a millimetre, x to the
// right and y downward from the top left corner of the printable area.
constexpr int kDefaultPrintRowHeight = 36; // font height and line pitch of the cells
constexpr int kPrintTitleFontHeight = 48;
constexpr int kPrintFooterFontHeight = 36;
constexpr int kPrintRulePenWidth = 2;
constexpr int kPrintColumnGap = 40;

// One side of the page, counted in whole inches as the original does:
// floor((physicalPixels div dotsPerInch) x 25.4) x 10. An A4 width of 8.27
// inches counts as 8 inches, 2030.
int PrintPageSide(int physicalPixels, int dotsPerInch);
// (pageHeight - 300) div rowHeight, but at least 1 (mend: a row height
// taller than the page still prints one row per page). rowHeight 0 means the
// default 36.
int PrintRowsPerPage(int pageHeight, int rowHeight);
// Pages for rowCount rows: rowCount / rowsPerPage rounded up (0 rows, 0 pages).
int PrintPageCount(int rowCount, int rowsPerPage);

// Width of a text at a font height, both in tenths of a millimetre.
using PrintTextWidth = std::function<int(const std::string& text, int fontHeight)>;

struct PrintTextItem {
    int x = 0, y = 0;   // top left corner of the text cell
    int fontHeight = 0; // cell height
    std::string text;   // UTF-8
};
struct PrintRuleItem {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int penWidth = 0;
};
struct PrintPageItems {
    std::vector<PrintTextItem> texts;
    std::vector<PrintRuleItem> rules;
};

struct GridPrintPlan {
    int pageWidth = 0, pageHeight = 0; // as PrintPageSide gives them
    int rowHeight = 0;
    int rowsPerPage = 0;
    int pageCount = 0;
    std::vector<int> columnWidths; // widest cell of each column, heading row included
    std::vector<int> columnX;      // left edge of each column: sum of (width + 40) before it
    std::vector<PrintPageItems> pages;
};

// Lays out every page of a table: the title (font 48, centred, 2 mm from
// the top), a rule 10 mm from the top and one 18.5 mm above the page's
// bottom, the footer "text 63: p text 64 n" (font 36, centred, 15 mm above
// the bottom) and rowsPerPage rows from 11 mm down. The heading row prints
// once, on page 1.
GridPrintPlan PlanGridPrint(const std::string& title, const StringGrid& grid, int pageWidth, int pageHeight,
                            int rowHeight, const PrintTextWidth& textWidth);

struct BitmapPrintSize {
    int width = 0, height = 0; // device pixels
    bool print = false;        // false: nothing to print (an empty picture or page)
};
// A picture of w x h fitted to a page of pw x ph device pixels (fitted to
// the page width when the picture is relatively wider than the page, else to
// its height), then scaled by percent and rounded up. Mend: the ratios are
// compared exactly (the original compared integer quotients), and a width or
// height of 0 prints nothing instead of dividing by zero.
BitmapPrintSize FitBitmapToPage(int bitmapWidth, int bitmapHeight, int pageWidth, int pageHeight,
                                int percent);

// How a formatted text goes on its pages: its lines are never wrapped or
// cut, so a text whose widest line is wider than an upright page's text area
// is printed on its side, and scaled down as well when it is wider than that
// too (or scaled upright, on paper that is no wider on its side). All widths
// in one unit; a text area of no width leaves the text as it is.
struct TextPageFit {
    PrintOrientation orientation = PrintOrientation::Portrait;
    double scale = 1.0; // 1, or below 1 to bring the widest line into the landscape text area
};
TextPageFit FitTextToPage(double widestLine, double portraitTextWidth, double landscapeTextWidth);

} // namespace vrx
