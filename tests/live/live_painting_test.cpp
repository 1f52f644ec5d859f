// What the live windows paint, offscreen: a picture's shapes and texts in
// their order, the per-phase phasors' currents over the ring labels, the
// spectrum's harmonic labels within the picture, and a table's texts made
// smaller a whole column at a time.
#include "live/LiveHarmonics.h"
#include "live/LivePainting.h"
#include "live/LivePhasors.h"
#include "shell/WindowKit.h"
#include "support/Fixtures.h"

#include <QFontInfo>
#include <QRect>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace vrx::test {
namespace {

class LivePaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        InstallNumberedLanguage();
    }
};

bool Is(const QImage& image, int x, int y, uint32_t bgr) {
    return image.valid(x, y) && image.pixelColor(x, y) == BgrColour(bgr);
}

// The colour anywhere in the 3 x 3 pixels around (x, y).
bool Near(const QImage& image, int x, int y, uint32_t bgr) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (Is(image, x + dx, y + dy, bgr))
                return true;
    return false;
}

TEST_F(LivePaintingTest, ShapesAndTextsArePaintedInTheirOrder) {
    // A bar, a text over it, a line across the text, then a second text over
    // the line.
    Picture p;
    p.width = 200;
    p.height = 60;
    p.Add(PictureBar{0, 0, 200, 60, LiveColour::Lime});
    p.Add(PictureText{10, 10, "MMMM", LiveColour::Black, 20});
    p.Add(PictureLine{0, 20, 199, 20, LiveColour::Red, 3, false, false});
    p.Add(PictureText{120, 10, "MMMM", LiveColour::Black, 20});
    const QImage image = PaintPicture(p);

    EXPECT_TRUE(Is(image, 5, 50, LiveColour::Lime));    // the bar outside both texts
    EXPECT_TRUE(Is(image, 11, 11, LiveColour::White));  // the first text's box hides the bar
    EXPECT_TRUE(Is(image, 11, 20, LiveColour::Red));    // the line runs over the first text
    EXPECT_FALSE(Is(image, 121, 20, LiveColour::Red));  // ... and under the second
    EXPECT_TRUE(Is(image, 121, 11, LiveColour::White)); // the second text's box over the bar
}

TEST_F(LivePaintingTest, PerPhaseCurrentsShowOverTheRingLabels) {
    // I1 at 98 % of its nominal value, 60 degrees ahead of U1: the arrow
    // crosses the labels "25%" .. "100%" of the L1 diagram.
    PhasorInput in;
    in.fullScale = {299.0f, 130.0f, 130.0f, 130.0f, 130.0f};
    in.values[0] = 230.0f;
    in.values[4] = 98.0f;
    in.values[16] = 60.0f;
    const PhasorPicture phasors = PhasorsPerPhase(741, 285, in, {"0", "90", "180", "270"});
    const QImage image = PaintPicture(phasors.picture);

    PhasorArrow i1{};
    for (const auto& a : phasors.arrows)
        if (a.name == "I1")
            i1 = a;
    ASSERT_EQ(i1.name, "I1");
    const double length = std::hypot(i1.x1 - i1.x0, i1.y1 - i1.y0);
    ASSERT_GT(length, 40.0);
    // Along the shaft, leaving out the centre (axes) and the tip (barbs).
    int missing = 0;
    for (double t = 12.0; t < length - 12.0; t += 1.0) {
        const int x = static_cast<int>(i1.x0 + t * (i1.x1 - i1.x0) / length);
        const int y = static_cast<int>(i1.y0 + t * (i1.y1 - i1.y0) / length);
        if (!Near(image, x, y, LiveColour::Red))
            ++missing;
    }
    EXPECT_EQ(missing, 0) << "the current's red is missing along its shaft";
}

TEST_F(LivePaintingTest, TheSpectrumsLastHarmonicLabelIsWhole) {
    // The label "20" as it looks whole: its box cut out of a picture of it alone.
    Picture alone;
    alone.width = 100;
    alone.height = 40;
    alone.Add(PictureText{10, 1, "20", LiveColour::Yellow, 12, LiveColour::Blue});
    const QImage aloneImage = PaintPicture(alone);
    QRect box;
    for (int x = 0; x < aloneImage.width(); ++x)
        for (int y = 0; y < aloneImage.height(); ++y)
            if (!Is(aloneImage, x, y, LiveColour::White))
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    const QImage label = aloneImage.copy(box);

    // The designed picture (527 wide), and one whose columns of 21 pixels
    // leave a single pixel after the last: "20" stands somewhere in the
    // band, whole.
    for (int width : {527, 21 * 21 + 1}) {
        const QImage image = PaintPicture(SpectrumPicture(width, 305, Spectra{}));
        bool found = false;
        for (int x = width - 3 * label.width(); x + label.width() <= width && !found; ++x)
            found = image.copy(QRect(QPoint(x, box.top()), label.size())) == label;
        EXPECT_TRUE(found) << "\"20\" is not whole in a picture " << width << " wide";
    }
}

TEST_F(LivePaintingTest, AColumnsTextsShareOneSizeAndItsHeadingItsOwn) {
    QTableWidget table(4, 3);
    for (int c = 0; c < 3; ++c)
        table.setColumnWidth(c, 80);
    const char* cells[4][3] = {{"L1", "L2", "total of the three phases"},
                               {"230.00", "231.00", "232.00"},
                               {"9,959.29", "10,202,650.25", "10,447.73"},
                               {"-30.00", "-30.00", "-30.00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            SetCell(&table, r, c, QString::fromUtf8(cells[r][c]));
    FitTextsToColumns(&table, SmallestCellTextPixels, 1);

    auto pixels = [&table](int r, int c) {
        const QVariant font = table.item(r, c)->data(Qt::FontRole);
        return QFontInfo(font.isValid() ? font.value<QFont>() : table.font()).pixelSize();
    };
    const int base = QFontInfo(table.font()).pixelSize();
    EXPECT_LT(pixels(2, 1), base); // the long value is written smaller ...
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(pixels(r, 1), pixels(2, 1)) << r; // ... and its column with it
        EXPECT_EQ(pixels(r, 0), base) << r;         // the columns that fit keep their size
        EXPECT_EQ(pixels(r, 2), base) << r;
    }
    EXPECT_EQ(pixels(0, 1), base); // the heading of the smaller column fits as it is
    EXPECT_LT(pixels(0, 2), base); // a long heading is written smaller alone
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(CellTextWidth(&table, r, c), table.columnWidth(c)) << r << ", " << c;
}

} // namespace
} // namespace vrx::test
