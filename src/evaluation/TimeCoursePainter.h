#pragma once
// Paints the time-course picture that BuildTimeCoursePicture computed onto a
// QImage canvas, and writes the canvas as a BMP or JPEG file.
#include "evaluation/TimeCourseGeometry.h"

#include <QColor>
#include <QImage>

#include <string>

namespace vrx {

// A colour as the program stores it (0x00BBGGRR).
QColor ColourOf(uint32_t colour);
uint32_t ColourValue(const QColor& colour);

// Sizes the canvas (RGB32) and fills it white.
void PrepareGraphImage(QImage& canvas, int width, int height);
// Draws the picture onto a canvas that PrepareGraphImage made ready: the
// axes in the mask pen mode (ANDed with the pixels under them), then the
// curves, the status marks, the cursor lines and the texts.
void PaintTimeCourse(QImage& canvas, const TimeCoursePicture& picture);

// Saving the picture: the extension decides the format (".bmp" a Windows
// bitmap, ".jpg" a baseline JPEG of quality 90), upper or lower case.
enum class PictureSave { Written, UnknownExtension, Failed };
constexpr int PictureJpegQuality = 90;
PictureSave SaveGraphPicture(const QImage& canvas, const std::string& path, std::string* error = nullptr);

} // namespace vrx
