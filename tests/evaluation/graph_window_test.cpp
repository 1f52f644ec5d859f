// The graph windows on a week of data: the picture drawn offscreen against
// a stored reference, the mouse work, the axis-range dialog, the quantity
// choice and the saved pictures (BMP; JPEG read back by ImageMagick).
#include "datafile/DataFileLoader.h"
#include "evaluation/Prubehy.h"
#include "evaluation/Rozsahy.h"
#include "evaluation/TimeCoursePainter.h"
#include "evaluation/Veliciny.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vrx {
namespace {

const std::string ReferencePicture = std::string(VRX20_SOURCE_DIR) + "/tests/evaluation/data/graph_week.png";

class GraphWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::App();
        test::InstallShippedEnglish();
        SetNumberLocale({".", ","});
        settings_ = new test::TempSettingsFolder;
        // A week of ten-minute records with an overload, a missing value
        // and a gap of two hours.
        vrxsim::Measurement m;
        m.quantities = {2, 5, 8, 14, 17, 20, 23, 26, 29};
        m.intervalSeconds = 600;
        m.start = {2009, 3, 2, 0, 0, 0};
        m.recordCount = 7 * 144;
        m.overloadEvery = 211;
        m.missingEvery = 307;
        m.jumps = {{500, 120}};
        weekFile_ = settings_->File("week.vrx");
        ASSERT_TRUE(vrxsim::WriteDataFile(weekFile_, m));
        ASSERT_EQ(OpenDataFile(weekFile_).status, LoadStatus::Loaded);
        Form_prubehy = new TForm_prubehy;
        Form_veliciny = new TForm_veliciny;
        Form_rozsahy = new TForm_rozsahy;
    }
    static void TearDownTestSuite() {
        delete Form_prubehy;
        delete Form_veliciny;
        delete Form_rozsahy;
        Form_prubehy = nullptr;
        Form_veliciny = nullptr;
        Form_rozsahy = nullptr;
        delete settings_;
    }

    // Opens the graph with the boxes ticked (1-based numbers).
    static void OpenWith(std::vector<int> boxes) {
        QTimer::singleShot(0, [boxes] {
            for (QCheckBox* b : Form_veliciny->CheckBox)
                b->setChecked(false);
            for (int n : boxes)
                Form_veliciny->CheckBox[n - 1]->setChecked(true);
            Form_veliciny->BitBtn1->click();
        });
        Form_prubehy->resize(992, 633);
        Form_prubehy->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (Form_prubehy->isVisible())
            Form_prubehy->close();
    }

    static test::TempSettingsFolder* settings_;
    static std::string weekFile_;
};
test::TempSettingsFolder* GraphWindow::settings_ = nullptr;
std::string GraphWindow::weekFile_;

// Mean absolute difference of two pictures reduced to 80 x 50 grey cells.
double CoarseDifference(const QImage& a, const QImage& b) {
    const QImage sa = a.convertToFormat(QImage::Format_Grayscale8)
                          .scaled(80, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.convertToFormat(QImage::Format_Grayscale8)
                          .scaled(80, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            sum += std::abs(qGray(sa.pixel(x, y)) - qGray(sb.pixel(x, y)));
    return sum / (80 * 50);
}

int CountColour(const QImage& image, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

TEST_F(GraphWindow, WeekPictureMatchesReference) {
    OpenWith({1, 2, 3, 4});
    ASSERT_EQ(TimeCourse().GraphShown, 1);
    EXPECT_EQ(TimeCourse().ViewLength, 7 * 144);
    const QImage& pic = Form_prubehy->Picture();
    EXPECT_EQ(pic.width(), FormOuterSize(Form_prubehy).width() - 10);
    EXPECT_GT(CountColour(pic, ColourOf(0xFF0000).rgb()), 500); // U1 in blue
    EXPECT_GT(CountColour(pic, ColourOf(0x0000FF).rgb()), 500); // U3 in red
    test::SaveScreenshot(*Form_prubehy, "graph_week");
    if (std::getenv("VRX20_UPDATE_REFERENCE"))
        pic.save(QString::fromStdString(ReferencePicture));
    const QImage reference(QString::fromStdString(ReferencePicture));
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(reference.size(), pic.size());
    EXPECT_LT(CoarseDifference(pic, reference), 6.0);
}

TEST_F(GraphWindow, ZoomCursorsAndBack) {
    test::RecordingUi ui;
    OpenWith({1, 4, 8});
    TimeCourseState& st = TimeCourse();
    const PlotRect plot = Form_prubehy->Plot();
    const int mid = (plot.PlotLeft + plot.PlotRight) / 2;
    // A band of a third of the plot.
    Form_prubehy->Image1MouseDown(Qt::LeftButton, {}, mid, 100);
    Form_prubehy->Image1MouseMove({}, mid + (plot.PlotRight - plot.PlotLeft) / 3, 150);
    Form_prubehy->Image1MouseUp(Qt::LeftButton, {}, mid + (plot.PlotRight - plot.PlotLeft) / 3, 150);
    EXPECT_EQ(st.ZoomDepth, 1);
    EXPECT_GT(st.ViewLength, 250);
    EXPECT_LT(st.ViewLength, 450);
    // A band of a few pixels is refused with a beep.
    const int32_t length = st.ViewLength;
    Form_prubehy->Image1MouseDown(Qt::LeftButton, {}, mid, 100);
    Form_prubehy->Image1MouseUp(Qt::LeftButton, {}, mid + 2, 100);
    EXPECT_EQ(st.ViewLength, length);
    EXPECT_EQ(ui.beeps, 1);
    // Cursors: Ctrl+click twice; the read-out rows appear below the plot.
    Form_prubehy->Image1MouseDown(Qt::LeftButton, Qt::ControlModifier, mid - 100, 100);
    Form_prubehy->Image1MouseDown(Qt::LeftButton, Qt::ControlModifier, mid + 150, 100);
    EXPECT_TRUE(Form_prubehy->SpeedButton[18]->isChecked());
    EXPECT_TRUE(Form_prubehy->SpeedButton[19]->isChecked());
    EXPECT_GE(st.CursorOne, 0);
    EXPECT_GT(st.CursorTwo, st.CursorOne);
    EXPECT_GT(CountColour(Form_prubehy->Picture(), qRgb(255, 0, 0)), 100); // cursor 1's red line
    // What the window paints from its packed picture is the picture that is
    // saved, copied and printed, pixel for pixel, and it keeps a small part
    // of the picture's pixels.
    {
        const QImage drawn = Form_prubehy->Picture();
        QApplication::processEvents(); // the picture is packed when the events are done
        ASSERT_TRUE(Form_prubehy->Image1->Packed());
        const QImage saved = Form_prubehy->Picture();
        EXPECT_EQ(saved, drawn);
        QImage shown(saved.size(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        Form_prubehy->Image1->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_EQ(shown, saved);
        EXPECT_LT(Form_prubehy->Image1->PackedForm().PackedBytes(),
                  static_cast<size_t>(saved.sizeInBytes()) / 8);
    }
    // The read-out follows the pointer with Ctrl held.
    Form_prubehy->SpeedButton[16]->setChecked(true);
    Form_prubehy->Image1MouseMove(Qt::ControlModifier, mid, 200);
    EXPECT_TRUE(Form_prubehy->Labels[0]->text().startsWith("U1avg:  "));
    EXPECT_FALSE(Form_prubehy->Labels[9]->text().isEmpty());
    test::SaveScreenshot(*Form_prubehy, "graph_cursors");
    // Right click: back is refused at level 1.
    Form_prubehy->Image1MouseUp(Qt::RightButton, {}, mid, 100);
    EXPECT_EQ(ui.beeps, 2);
    // Wheel and arrow keys move the view.
    const int32_t first = st.First();
    Form_prubehy->ScrollViewForward(0.05f);
    EXPECT_EQ(st.First(), first + st.ViewLength / 20);
}

TEST_F(GraphWindow, AxisRangesDialog) {
    test::RecordingUi ui;
    OpenWith({1, 4});
    QTimer::singleShot(0, [] {
        QTableWidget* t = Form_rozsahy->Tabulka_rozsahy;
        EXPECT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->height(), 82);
        EXPECT_EQ(t->item(1, 0)->text(), " [V]");
        EXPECT_EQ(t->item(2, 0)->text(), " [A]");
        t->item(1, 1)->setText("250");
        t->item(1, 2)->setText("200"); // min above max: swapped on OK
        test::SaveScreenshot(*Form_rozsahy, "graph_ranges");
        Form_rozsahy->BitBtn1->click();
    });
    Form_prubehy->SpeedButton11Click();
    EXPECT_FALSE(Form_prubehy->SpeedButton[15]->isChecked());
    EXPECT_EQ(TimeCourse().AxisMin[0], 200.0f);
    EXPECT_EQ(TimeCourse().AxisMax[0], 250.0f);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1237}));

    // Cancel: automatic ranges again.
    QTimer::singleShot(0, [] { Form_rozsahy->BitBtn2->click(); });
    Form_prubehy->SpeedButton11Click();
    EXPECT_TRUE(Form_prubehy->SpeedButton[15]->isChecked());
    EXPECT_NE(TimeCourse().AxisMin[0], 200.0f);
}

// An axis labelled in kilowatts has its range shown and typed in kilowatts.
TEST_F(GraphWindow, AxisRangesAreShownInTheUnitOfTheirAxis) {
    test::RecordingUi ui;
    OpenWith({1, 31}); // U1 mean and the active power of L1
    TimeCourse().AxisMin[1] = 0;
    TimeCourse().AxisMax[1] = 26300;
    QTimer::singleShot(0, [] {
        QTableWidget* t = Form_rozsahy->Tabulka_rozsahy;
        EXPECT_EQ(t->item(1, 0)->text(), " [V]");
        EXPECT_EQ(t->item(2, 0)->text(), " [kW]");
        EXPECT_EQ(t->item(2, 2)->text().toStdString(), FormatValue(26300.0f / 1000.0f));
        t->item(2, 2)->setText("30");
        Form_rozsahy->BitBtn1->click();
    });
    Form_prubehy->SpeedButton11Click();
    EXPECT_EQ(TimeCourse().AxisMin[1], 0.0f);
    EXPECT_EQ(TimeCourse().AxisMax[1], 30000.0f);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(GraphWindow, QuantityChoiceLimitAndColoursFile) {
    Form_veliciny->FormActivate();
    for (QCheckBox* b : Form_veliciny->CheckBox)
        b->setChecked(false);
    int ticked = 0;
    for (int k = 0; k < 42 && ticked < 10; ++k)
        if (Form_veliciny->CheckBox[k]->isEnabled()) {
            Form_veliciny->CheckBox[k]->setChecked(true);
            ++ticked;
        }
    EXPECT_EQ(ticked, 10);
    EXPECT_EQ(Form_veliciny->CountTickedQuantities(), 9);
    // Quantities not recorded are disabled (the week file has no maxima).
    EXPECT_FALSE(Form_veliciny->CheckBox[10]->isEnabled());
    test::SaveScreenshot(*Form_veliciny, "graph_quantities");
    QTimer::singleShot(0, [] { Form_veliciny->BitBtn1->click(); });
    Form_veliciny->ShowModal();
    EXPECT_EQ(TimeCourse().curveSlots.UsedSlots(), 9);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(ColoursFilePath(), bytes));
    EXPECT_EQ(bytes.size(), 168u);
}

// The luminance quantisation table of a JPEG file (the first DQT table, in
// the file's zigzag order).
std::vector<int> LuminanceTable(const std::string& jpeg) {
    const size_t at = jpeg.find("\xFF\xDB");
    std::vector<int> table;
    if (at == std::string::npos || at + 5 + 64 > jpeg.size())
        return table;
    for (size_t k = 0; k < 64; ++k)
        table.push_back(static_cast<uint8_t>(jpeg[at + 5 + k]));
    return table;
}

// The standard luminance table scaled as libjpeg does for a quality.
std::vector<int> ScaledLuminanceTable(int quality) {
    static const int base[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> t;
    for (int v : base)
        t.push_back(std::clamp((v * scale + 50) / 100, 1, 255));
    return t;
}

// Decodes with djpeg where it is installed, else with Qt's own JPEG reader;
// both are independent of the program's writer.
QImage DecodeIndependently(const std::string& path) {
    if (std::system("command -v djpeg >/dev/null 2>&1") == 0) {
        const std::string ppm = path + ".ppm";
        if (std::system(("djpeg -outfile '" + ppm + "' '" + path + "'").c_str()) == 0)
            return QImage(QString::fromStdString(ppm));
    }
    return QImage(QString::fromStdString(path), "JPG");
}

TEST_F(GraphWindow, SavedPictures) {
    test::RecordingUi ui;
    OpenWith({1, 2, 3});
    const QImage& pic = Form_prubehy->Picture();
    // JPEG: baseline (SOF0, no progressive SOF2), quality 90, close to the picture.
    const std::string jpg = settings_->File("graph.JPG");
    ASSERT_TRUE(Form_prubehy->SavePictureTo(jpg));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(jpg, bytes));
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(bytes.find("\xFF\xC2"), std::string::npos);
    std::vector<int> table = LuminanceTable(bytes), expected = ScaledLuminanceTable(90);
    std::sort(table.begin(), table.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(table, expected); // quality 90
    const QImage decoded = DecodeIndependently(jpg);
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), pic.size());
    EXPECT_LT(CoarseDifference(decoded, pic), 2.0);
    // BMP: exactly the picture.
    const std::string bmp = settings_->File("graph.Bmp");
    ASSERT_TRUE(Form_prubehy->SavePictureTo(bmp));
    ASSERT_TRUE(ReadWholeFile(bmp, bytes));
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(QImage(QString::fromStdString(bmp)).convertToFormat(QImage::Format_RGB32), pic);
    // Another extension: a message and nothing written.
    EXPECT_FALSE(Form_prubehy->SavePictureTo(settings_->File("graph.png")));
    EXPECT_FALSE(FileExists(settings_->File("graph.png")));
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1248}));
    // A folder that does not exist: the failure is reported.
    EXPECT_FALSE(Form_prubehy->SavePictureTo(settings_->File("none/graph.bmp")));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown.back().text.rfind(GetText(1247), 0), 0u);
}

TEST_F(GraphWindow, NoQuantityLeavesAWhitePicture) {
    test::RecordingUi ui;
    OpenWith({});
    EXPECT_EQ(TimeCourse().GraphShown, 0);
    const QImage& pic = Form_prubehy->Picture();
    EXPECT_EQ(CountColour(pic, qRgb(255, 255, 255)), pic.width() * pic.height());
    Form_prubehy->Image1MouseUp(Qt::LeftButton, {}, 100, 100);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1232}));
}

// Packing keeps every pixel: the whole picture and any part of it, at its
// edges and partly outside, come back as they were, whatever the runs.
TEST(PackedPicture, UnpacksEveryPartAsItWas) {
    QImage image(53, 17, QImage::Format_RGB32);
    image.fill(Qt::white);
    uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            if (y % 3 == 0 || (seed >> 16) % 5 == 0) // rows of single pixels, rows of long runs
                image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    const PackedPicture packed(image);
    EXPECT_EQ(packed.size(), image.size());
    EXPECT_EQ(packed.Unpack(), image);
    const QRect areas[] = {{0, 0, 1, 1},    {52, 16, 1, 1},   {10, 3, 20, 7},
                           {-5, -5, 12, 9}, {40, 10, 30, 30}, {0, 8, 53, 1}};
    for (const QRect& area : areas) {
        SCOPED_TRACE(area.x() * 1000 + area.y());
        EXPECT_EQ(packed.Unpack(area), image.copy(area & image.rect()));
    }
    EXPECT_TRUE(packed.Unpack(QRect(60, 0, 5, 5)).isNull());
    // A row longer than one run can hold.
    QImage wide(70000, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    wide.setPixel(69990, 1, qRgb(1, 2, 3));
    EXPECT_EQ(PackedPicture(wide).Unpack(), wide);
    EXPECT_TRUE(PackedPicture().Unpack().isNull());
    // Another format is taken as its RGB32 form.
    EXPECT_EQ(PackedPicture(image.convertToFormat(QImage::Format_ARGB32)).Unpack(), image);
    // A picture of one colour packed without being drawn is that picture
    // packed, rows longer than a run included.
    for (const QSize size : {QSize(53, 17), QSize(70000, 2), QSize(1, 1)}) {
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(qRgb(10, 20, 30));
        const PackedPicture filled = PackedPicture::Filled(size, qRgb(10, 20, 30));
        EXPECT_EQ(filled.Unpack(), plain) << size.width();
        EXPECT_EQ(filled.Unpack(QRect(0, 0, 5, 1)), plain.copy(QRect(0, 0, 5, 1) & plain.rect()))
            << size.width();
    }
    EXPECT_TRUE(PackedPicture::Filled(QSize(0, 5), qRgb(1, 1, 1)).isNull());
}

} // namespace
} // namespace vrx
