#pragma once
// Paints the time-course picture that BuildTimeCoursePicture computed onto a
// QImage canvas, and writes the canvas as a BMP or JPEG file.
#include "evaluation/TimeCourseGeometry.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace vrx {

// A colour as the program stores it (0x00BBGGRR).
QColor ColourOf(uint32_t colour);
uint32_t ColourValue(const QColor& colour);

// The width in pixels of a text as PaintTimeCourse writes it in `points`
// points (the measure BuildTimeCoursePicture takes to keep labels apart).
int GraphTextWidth(const std::string& text, int points);

// Sizes the canvas (RGB32) and fills it white.
void PrepareGraphImage(QImage& canvas, int width, int height);
// Draws the picture onto a canvas that PrepareGraphImage made ready: the
// axes in the mask pen mode (ANDed with the pixels under them), then the
// curves, the status marks, the cursor lines and the texts.
void PaintTimeCourse(QImage& canvas, const TimeCoursePicture& picture);

// A picture kept packed: each row as runs of one colour. A graph is mostly
// white with thin lines and a few texts, so it packs to a small part of its
// pixels (a window-sized graph of 1.5 MB to some tens of kilobytes; the
// densest graphs to a third), and unpacking a row is a few fills. The window keeps its graph so and unpacks
// what it paints, saves, copies or prints.
class PackedPicture {
public:
    PackedPicture() = default;
    // Packs an RGB32 image (another format is converted first).
    explicit PackedPicture(const QImage& image);
    // A picture of one colour, packed without being drawn first.
    static PackedPicture Filled(QSize size, QRgb colour);

    bool isNull() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return {width_, height_}; }
    // The pixels of `area`, clipped to the picture, as an RGB32 image; a
    // null image when nothing of it is in the picture.
    QImage Unpack(const QRect& area) const;
    QImage Unpack() const { return Unpack(QRect(0, 0, width_, height_)); }
    // The bytes the packed form holds.
    size_t PackedBytes() const;

private:
    // Four bytes a run: the colour's place in the picture's palette and the
    // run's length (a longer run is stored as several).
    struct Run {
        uint16_t colour;
        uint16_t length;
    };
    static constexpr int LongestRun = 65535;
    int width_ = 0, height_ = 0;
    std::vector<QRgb> palette_;
    std::vector<uint32_t> rowStart_; // each row's first run, and the end
    std::vector<Run> runs_;
    QImage unpacked_; // a picture of more colours than the palette holds
};

// Saving the picture: the extension decides the format (".bmp" a Windows
// bitmap, ".jpg" a baseline JPEG of quality 90), upper or lower case.
enum class PictureSave { Written, UnknownExtension, Failed };
constexpr int PictureJpegQuality = 90;
PictureSave SaveGraphPicture(const QImage& canvas, const std::string& path, std::string* error = nullptr);

} // namespace vrx
