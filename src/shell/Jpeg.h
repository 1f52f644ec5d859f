#pragma once
// JPEG pictures through libjpeg: reading into a QImage and writing a QImage as
// a baseline JPEG. Writing goes to a temporary file that is renamed into place
// only when complete.
#include <QImage>

#include <string>

namespace vrx {

// Reads a JPEG file. Returns a null image (and the reason in `error`) when the
// file cannot be read, is not a JPEG picture, or its data end too early.
// Grey pictures come back as Format_Grayscale8, colour ones as Format_RGB888.
QImage ReadJpeg(const std::string& path, std::string* error = nullptr);
// Decodes a JPEG held in memory; same results as ReadJpeg.
QImage DecodeJpeg(const std::string& bytes, std::string* error = nullptr);

// Writes `image` as a baseline JPEG of the given quality (1 to 100; values
// outside are clamped). False, with the reason in `error`, when the picture is
// empty or the file cannot be written; an existing file is then left as it was.
bool WriteJpeg(const QImage& image, const std::string& path, int quality, std::string* error = nullptr);
// Encodes `image` into `out`; false for an empty picture.
bool EncodeJpeg(const QImage& image, int quality, std::string& out, std::string* error = nullptr);

} // namespace vrx
