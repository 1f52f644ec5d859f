// JPEG pictures through libjpeg: round trip, damaged input, failed writes,
// and the shipped splash picture.
#include "shell/Jpeg.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/Uvod.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace vrx;
namespace fs = std::filesystem;

namespace {

// Each test works in a folder named after the process id; TearDown removes it, so the next test
// starts with an empty one.
class JpegTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vrx20-jpeg-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Mean absolute difference per channel, 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
    // Converting both images to RGB888 lets the RGB32, greyscale and JPEG images be compared pixel
    // by pixel; the loops use the size of a, so both images must be the same size.
    QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The sum covers three channels per pixel, so it is divided by 3 × width × height. For
    // example, a red difference of 30 in one pixel of a 10-pixel image gives 30 / 30 = 1.
    return sum / (3.0 * x.width() * x.height());
}

QImage TestPicture() {
    // Odd sizes: rows are not multiples of 4 bytes, nor of the 8x8 blocks.
    QImage image(101, 37, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient runs left to right, from red to blue, across the full width.
    QLinearGradient g(0, 0, 101, 0);
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    p.fillRect(image.rect(), g);
    // The yellow block covers x 20 to 49 and y 10 to 24, which the round trip checks at (35, 17).
    p.fillRect(QRect(20, 10, 30, 15), Qt::yellow);
    return image;
}

TEST_F(JpegTest, ColourAndGreyPicturesSurviveARoundTrip) {
    QImage colour = TestPicture();
    std::string error;
    ASSERT_TRUE(WriteJpeg(colour, Path("colour.jpg"), 95, &error)) << error;
    QImage back = ReadJpeg(Path("colour.jpg"), &error);
    ASSERT_FALSE(back.isNull()) << error;
    EXPECT_EQ(back.size(), colour.size());
    EXPECT_EQ(back.format(), QImage::Format_RGB888);
    EXPECT_LT(MeanDifference(colour, back), 4.0);
    // Yellow has both red and green high, so values over 200 survive the compression at quality 95
    // but would not occur in the gradient.
    EXPECT_EQ(back.pixelColor(35, 17).red() > 200 && back.pixelColor(35, 17).green() > 200, true);

    QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_TRUE(WriteJpeg(grey, Path("grey.jpg"), 95, &error)) << error;
    QImage greyBack = ReadJpeg(Path("grey.jpg"), &error);
    // A greyscale picture comes back as greyscale and is not widened to RGB.
    EXPECT_EQ(greyBack.format(), QImage::Format_Grayscale8);
    EXPECT_LT(MeanDifference(grey, greyBack), 4.0);

    // Quality steers the size; out-of-range qualities are clamped, not refused.
    std::string low, high;
    ASSERT_TRUE(EncodeJpeg(colour, 0, low));
    ASSERT_TRUE(EncodeJpeg(colour, 250, high));
    EXPECT_LT(low.size(), high.size());
    // Baseline: the frame marker is SOF0 (FF C0), never a progressive SOF2.
    EXPECT_NE(high.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(high.find("\xFF\xC2"), std::string::npos);
}

TEST_F(JpegTest, DamagedFilesGiveAReasonInsteadOfAPicture) {
    std::string good;
    ASSERT_TRUE(EncodeJpeg(TestPicture(), 90, good));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Four damaged inputs: nothing at all, 200 bytes that are not a JPEG, only the first 20 bytes,
    // and the first half of a valid file.
    for (const Case& c :
         {Case{"empty", ""}, Case{"not a picture", std::string(200, 'x')},
          Case{"header only", good.substr(0, 20)}, Case{"cut in half", good.substr(0, good.size() / 2)}}) {
        std::string error;
        EXPECT_TRUE(DecodeJpeg(c.bytes, &error).isNull()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    // For a file that cannot be opened, the error names the file.
    EXPECT_TRUE(ReadJpeg(Path("missing.jpg"), &error).isNull());
    EXPECT_NE(error.find("missing.jpg"), std::string::npos);
}

TEST_F(JpegTest, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(WriteFileAtomic(Path("old.jpg"), "old content"));
    std::string error;
    // A null image cannot be encoded, so the write fails before old.jpg is touched.
    EXPECT_FALSE(WriteJpeg(QImage(), Path("old.jpg"), 90, &error));
    EXPECT_FALSE(error.empty());
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(Path("old.jpg"), kept));
    EXPECT_EQ(kept, "old content");

    // The write does not create missing folders.
    EXPECT_FALSE(WriteJpeg(TestPicture(), Path("no/such/folder/x.jpg"), 90, &error));
    EXPECT_FALSE(fs::exists(Path("no")));
    // Nothing half-written is left beside the target.
    for (auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "old.jpg");
}

TEST_F(JpegTest, ShippedSplashPictureIsReadable) {
    std::string error;
    QImage splash = ReadJpeg(FindDataFile(SplashPictureFile), &error);
    ASSERT_FALSE(splash.isNull()) << error;
    EXPECT_EQ(splash.size(), QSize(SplashWidth, SplashHeight));
    // It is the drawn background (up to the JPEG's losses).
    EXPECT_LT(MeanDifference(splash, DrawSplashBackground()), 3.0);
}

} // namespace
