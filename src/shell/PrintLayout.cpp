/*
 * Turns table and picture sizes into page positions for printing, all in integer arithmetic except
 * the text fit. PlanGridPrint is the main path: it measures every cell through the supplied width
 * function, derives the column edges, gets the split from PrintRowsPerPage and PrintPageCount,
 * then builds each page's title, two rules, footer and slice of rows. FitBitmapToPage and
 * FitTextToPage fit a picture or a text to the page independently. No state is kept between calls.
 */
#include "shell/PrintLayout.h"

#include "shell/Language.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vrx {
namespace {

constexpr int kPageTextId = 63; // "Page"
constexpr int kOfTextId = 64;   // "of"
// Distances in tenths of a millimetre; the original's MM_LOMETRIC y values
// with their sign turned (y grows downward here).
constexpr int kTitleTop = 20;
constexpr int kTopRule = 100;
constexpr int kBottomRuleAboveEnd = 185;
constexpr int kFooterAboveEnd = 150;
constexpr int kFirstRowTop = 110;
constexpr int kPageReserve = 300; // title, rules and footer

// Windows' MulDiv: a x b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so a x b cannot overflow; half of |c| is added before the
    // truncating division and the sign is restored after it, so 3 x 5 / 2 = 7.5 gives 8 and -3 x 5
    // / 2 gives -8.
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t q = (p >= 0) == (c >= 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                           : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
    return static_cast<int>(q);
}

int CeilPercent(int size, int percent) {
    // Adding 99 before dividing rounds a non-negative product up: 1001 at 50 percent is (50050 +
    // 99) / 100 = 501.
    const int64_t p = static_cast<int64_t>(size) * percent;
    return static_cast<int>((p + 99) / 100);
}

} // namespace

int PrintPageSide(int physicalPixels, int dotsPerInch) {
    if (dotsPerInch <= 0 || physicalPixels <= 0)
        return 0;
    // The fractional inch is dropped before conversion: 3300 pixels at 300 dpi are 11 inches,
    // 279.4 mm, floored to 279, giving 2790.
    const int inches = physicalPixels / dotsPerInch;
    return static_cast<int>(std::floor(inches * 25.4)) * 10;
}

int PrintRowsPerPage(int pageHeight, int rowHeight) {
    if (rowHeight <= 0)
        rowHeight = kDefaultPrintRowHeight;
    // A page 2790 high with rows of 36 gives 2490 / 36 = 69 rows.
    return std::max(1, (pageHeight - kPageReserve) / rowHeight);
}

int PrintPageCount(int rowCount, int rowsPerPage) {
    if (rowCount <= 0 || rowsPerPage <= 0)
        return 0;
    // Ceiling division: 140 rows at 69 per page make 208 / 69 = 3 pages.
    return (rowCount + rowsPerPage - 1) / rowsPerPage;
}

GridPrintPlan PlanGridPrint(const std::string& title, const StringGrid& grid, int pageWidth, int pageHeight,
                            int rowHeight, const PrintTextWidth& textWidth) {
    GridPrintPlan plan;
    plan.pageWidth = pageWidth;
    plan.pageHeight = pageHeight;
    plan.rowHeight = rowHeight > 0 ? rowHeight : kDefaultPrintRowHeight;

    size_t columns = 0;
    for (const auto& row : grid)
        columns = std::max(columns, row.size());
    plan.columnWidths.assign(columns, 0);
    for (const auto& row : grid)
        for (size_t c = 0; c < row.size(); ++c)
            plan.columnWidths[c] = std::max(plan.columnWidths[c], textWidth(row[c], plan.rowHeight));
    plan.columnX.assign(columns, 0);
    // Each column starts after the previous column's width plus the gap: widths 100 and 250 give
    // edges 0, 140 and 430.
    for (size_t c = 1; c < columns; ++c)
        plan.columnX[c] = plan.columnX[c - 1] + plan.columnWidths[c - 1] + kPrintColumnGap;

    const int rowCount = static_cast<int>(grid.size());
    plan.rowsPerPage = PrintRowsPerPage(pageHeight, plan.rowHeight);
    plan.pageCount = PrintPageCount(rowCount, plan.rowsPerPage);

    const std::string pageWord = GetText(kPageTextId);
    const std::string ofWord = GetText(kOfTextId);
    auto centred = [&](const std::string& text, int fontHeight, int y) {
        return PrintTextItem{pageWidth / 2 - textWidth(text, fontHeight) / 2, y, fontHeight, text};
    };
    // An empty grid gives zero pages, so pages stays empty.
    for (int p = 1; p <= plan.pageCount; ++p) {
        PrintPageItems page;
        page.texts.push_back(centred(title, kPrintTitleFontHeight, kTitleTop));
        page.rules.push_back({0, kTopRule, pageWidth, kTopRule, kPrintRulePenWidth});
        page.rules.push_back({0, pageHeight - kBottomRuleAboveEnd, pageWidth,
                              pageHeight - kBottomRuleAboveEnd, kPrintRulePenWidth});
        const std::string footer =
            pageWord + ": " + std::to_string(p) + " " + ofWord + " " + std::to_string(plan.pageCount);
        page.texts.push_back(centred(footer, kPrintFooterFontHeight, pageHeight - kFooterAboveEnd));
        int d = kFirstRowTop;
        for (int i = 1; i <= plan.rowsPerPage; ++i) {
            // r is the zero-based grid row: page 2 at 69 rows per page starts at row 69, and the
            // last page stops at rowCount.
            const int r = (p - 1) * plan.rowsPerPage + i - 1;
            if (r >= rowCount)
                break;
            const auto& row = grid[static_cast<size_t>(r)];
            for (size_t c = 0; c < row.size(); ++c)
                page.texts.push_back({plan.columnX[c], d, plan.rowHeight, row[c]});
            d += plan.rowHeight;
        }
        plan.pages.push_back(std::move(page));
    }
    return plan;
}

BitmapPrintSize FitBitmapToPage(int bitmapWidth, int bitmapHeight, int pageWidth, int pageHeight,
                                int percent) {
    BitmapPrintSize out;
    if (bitmapWidth <= 0 || bitmapHeight <= 0 || pageWidth <= 0 || pageHeight <= 0 || percent <= 0)
        return out;
    // W / H > PW / PH without a division.
    const bool wider =
        static_cast<int64_t>(bitmapWidth) * pageHeight > static_cast<int64_t>(pageWidth) * bitmapHeight;
    int w, h;
    if (wider) {
        w = pageWidth;
        // A 1000 x 500 picture on a 4000 x 6000 page is wider (6,000,000 > 2,000,000), so it takes
        // width 4000 and height MulDiv(500, 4000, 1000) = 2000, which is 2000 x 1000 at 50
        // percent.
        h = MulDiv(bitmapHeight, pageWidth, bitmapWidth);
    } else {
        h = pageHeight;
        w = MulDiv(bitmapWidth, pageHeight, bitmapHeight);
    }
    out.width = CeilPercent(w, percent);
    out.height = CeilPercent(h, percent);
    // A very thin picture can round one side to 0, which prints nothing.
    out.print = out.width > 0 && out.height > 0;
    return out;
}

TextPageFit FitTextToPage(double widestLine, double portraitTextWidth, double landscapeTextWidth) {
    TextPageFit fit;
    if (widestLine <= portraitTextWidth || portraitTextWidth <= 0)
        return fit;
    // On its side only where that gives more room (it does on any paper
    // higher than wide).
    double width = portraitTextWidth;
    if (landscapeTextWidth > portraitTextWidth) {
        fit.orientation = PrintOrientation::Landscape;
        width = landscapeTextWidth;
    }
    // With portrait 1000 and landscape 1500, a 1200 line turns at scale 1 and a 2000 line at 0.75;
    // with landscape no wider, a 2000 line stays upright at 0.5.
    if (widestLine > width)
        fit.scale = width / widestLine;
    return fit;
}

} // namespace vrx
