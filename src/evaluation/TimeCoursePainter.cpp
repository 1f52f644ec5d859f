/*
 * Paints a computed time-course picture onto a white RGB32 canvas and saves the canvas as a BMP or
 * JPEG file. It also keeps a finished picture packed as runs of one colour per row.
 * PrepareGraphImage must size and clear the canvas before PaintTimeCourse runs. PaintTimeCourse
 * draws through QPainter for lines and texts and writes curve pixels straight into the image bits,
 * so the two kinds of drawing never overlap in time. A PackedPicture is built once from the
 * painted canvas and unpacked by area as often as needed; a picture with too many colours is kept
 * unpacked instead.
 */
#include "evaluation/TimeCoursePainter.h"

#include "shell/Jpeg.h"
#include "shell/SafeFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_map>

namespace vrx {

// Red sits in the low byte, so 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives pure blue.
QColor ColourOf(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The inverse of ColourOf: QColor(255, 0, 0) gives 0x0000FF. The alpha channel is dropped.
uint32_t ColourValue(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

// A zero or negative size becomes 1. The image is reallocated only when its size or format
// differs, and it is refilled white every time.
void PrepareGraphImage(QImage& canvas, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (canvas.width() != width || canvas.height() != height || canvas.format() != QImage::Format_RGB32)
        canvas = QImage(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
}

namespace {

// Point sizes as a 96-dpi screen shows them, whatever the canvas's own
// resolution.
QFont GraphFont(int points) {
    QFont f;
    // Adding 36 before dividing by 72 rounds to the nearest pixel: 10 points gives (960 + 36) / 72
    // = 13 pixels. The result is at least 1 pixel.
    f.setPixelSize(std::max(1, (points * 96 + 36) / 72));
    return f;
}

void DrawLines(QPainter& p, const std::vector<GraphLine>& lines) {
    for (const GraphLine& l : lines) {
        // A masked line is ANDed into the pixels, so a dark axis darkens whatever lies under it
        // and white leaves the pixels unchanged.
        p.setCompositionMode(l.mask ? QPainter::RasterOp_SourceAndDestination
                                    : QPainter::CompositionMode_SourceOver);
        QPen pen(ColourOf(l.colour), l.width, l.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    // Restores the normal mode so that later QPainter calls do not inherit the raster operation.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawTexts(QPainter& p, const std::vector<GraphText>& texts) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Texts are written on a white box, as the canvas's white brush gives them.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    // Starts at -1, which no text has, so the first text always sets a font. After that the font
    // is rebuilt only when the size changes.
    int points = -1;
    for (const GraphText& t : texts) {
        if (t.text.empty())
            continue;
        if (t.points != points) {
            points = t.points;
            p.setFont(GraphFont(points));
        }
        p.setPen(ColourOf(t.colour));
        // The 2000 by 200 box with TextDontClip only anchors the top-left corner; a text is never
        // cut off by it.
        p.drawText(QRect(t.x, t.y, 2000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::fromStdString(t.text));
    }
    // Opaque mode would otherwise give a white box to whatever the painter draws next.
    p.setBackgroundMode(Qt::TransparentMode);
}

// The curves go straight into the canvas's pixels: one pixel for the
// average and one vertical run per column.
void DrawCurves(QImage& canvas, const std::vector<CurveDrawing>& curves) {
    const int w = canvas.width(), h = canvas.height();
    // Writing through bits() relies on the canvas being RGB32, which PrepareGraphImage guarantees.
    // The stride is counted in pixels, not bytes.
    auto* bits = reinterpret_cast<QRgb*>(canvas.bits());
    const qsizetype stride = canvas.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (const CurveDrawing& c : curves) {
        const QRgb rgb = ColourOf(c.colour).rgb();
        for (const CurveColumn& col : c.columns) {
            // Pixels outside the canvas are skipped one by one instead of being clipped with the
            // column.
            if (col.x >= 0 && col.x < w && col.yAverage >= 0 && col.yAverage < h)
                bits[col.yAverage * stride + col.x] = rgb;
            // The vertical min–max run is drawn one column to the right of the average pixel.
            const int x = col.x + 1;
            if (col.top > col.bottom || x < 0 || x >= w)
                continue;
            // Clips the run to the canvas rows. A column with top greater than bottom has no run
            // and draws only its average pixel.
            const int top = std::max(col.top, 0), bottom = std::min(col.bottom, h - 1);
            for (int y = top; y <= bottom; ++y)
                bits[y * stride + x] = rgb;
        }
    }
}

} // namespace

// Uses the same font as DrawTexts, so the width matches the drawn text.
int GraphTextWidth(const std::string& text, int points) {
    return QFontMetrics(GraphFont(points)).horizontalAdvance(QString::fromStdString(text));
}

// Drawing order: lines and texts first, then the raw curve pixels, then the marks, overlay lines
// and readouts on top.
void PaintTimeCourse(QImage& canvas, const TimeCoursePicture& pic) {
    {
        // The painter is scoped so it ends before DrawCurves touches the bits directly.
        QPainter p(&canvas);
        DrawLines(p, pic.lines);
        DrawTexts(p, pic.texts);
    }
    DrawCurves(canvas, pic.curves);
    QPainter p(&canvas);
    for (const StatusMark& m : pic.marks)
        p.fillRect(m.x, m.y - 1, 2, 2, ColourOf(m.colour));
    DrawLines(p, pic.overlay);
    DrawTexts(p, pic.readouts);
}

namespace {

// Where the run of the colour at `x` ends: four pixels compared at a time
// where the processor can.
int RunEnd(const QRgb* pixel, int x, int width) {
    const QRgb colour = pixel[x];
    int end = x + 1;
#if defined(__SSE2__)
    // Compares four pixels per step. The movemask has one bit per lane, and 0xF means all four
    // match. The count of trailing zeros of the inverted mask gives the first lane that differs,
    // so the result is the exact end of the run.
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; end + 4 <= width; end += 4) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + end));
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(next, four)));
        if (same != 0xF)
            return end + __builtin_ctz(static_cast<unsigned>(~same));
    }
#endif
    // Finishes the last pixels that did not fill a group of four, or the whole row when SSE2 is
    // not available.
    while (end < width && pixel[end] == colour)
        ++end;
    return end;
}

} // namespace

PackedPicture::PackedPicture(const QImage& image) {
    if (image.isNull())
        return;
    const QImage source =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    width_ = source.width();
    height_ = source.height();
    constexpr size_t PaletteSize = 65536;
    // The palette's places by colour, looked up through a small table of
    // the colours met last (a graph has few colours besides its texts' edges).
    std::unordered_map<QRgb, uint16_t> places;
    struct Recent {
        QRgb colour = 0;
        int place = -1;
    };
    std::array<Recent, 256> recent{};
    auto place = [&](QRgb colour) -> int {
        // Multiplying by 2654435761 and keeping the top 8 bits spreads the colours over the 256
        // cache slots.
        Recent& r = recent[(colour * 2654435761u) >> 24];
        if (r.place >= 0 && r.colour == colour)
            return r.place;
        // A new colour takes the next palette index. The 16-bit colour field of a run limits the
        // palette to 65536 entries.
        auto [it, added] = places.try_emplace(colour, static_cast<uint16_t>(palette_.size()));
        if (added) {
            if (palette_.size() == PaletteSize)
                return -1;
            palette_.push_back(colour);
        }
        r = {colour, it->second};
        return r.place;
    };
    rowStart_.reserve(static_cast<size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const auto* pixel = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width_;) {
            const QRgb colour = pixel[x];
            const int end = RunEnd(pixel, x, width_);
            const int at = place(colour);
            // The partly built runs are discarded and PackedBytes then counts the whole image.
            if (at < 0) { // too many colours: the picture is kept as it is
                palette_ = {};
                rowStart_ = {};
                runs_ = {};
                unpacked_ = source;
                return;
            }
            // A run longer than the 16-bit length limit is split: 70000 pixels become runs of
            // 65535 and 4465.
            for (int length = end - x; length > 0; length -= LongestRun)
                runs_.push_back(
                    {static_cast<uint16_t>(at), static_cast<uint16_t>(std::min(length, LongestRun))});
            x = end;
        }
    }
    // The extra final entry lets Unpack read row y's runs as rowStart_[y] up to rowStart_[y + 1]
    // for every row, including the last.
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
    runs_.shrink_to_fit();
    palette_.shrink_to_fit();
}

PackedPicture PackedPicture::Filled(QSize size, QRgb colour) {
    PackedPicture picture;
    if (size.isEmpty())
        return picture;
    picture.width_ = size.width();
    picture.height_ = size.height();
    picture.palette_ = {colour};
    // Rounds up, so a width of 70000 needs 2 runs per row, and row y starts at run 2·y.
    const int runsPerRow = (picture.width_ + LongestRun - 1) / LongestRun;
    picture.rowStart_.reserve(static_cast<size_t>(picture.height_) + 1);
    for (int y = 0; y <= picture.height_; ++y)
        picture.rowStart_.push_back(static_cast<uint32_t>(y * runsPerRow));
    for (int x = 0; x < picture.width_; x += LongestRun)
        picture.runs_.push_back({0, static_cast<uint16_t>(std::min(picture.width_ - x, LongestRun))});
    // Every row holds the same runs.
    const std::vector<Run> row = picture.runs_;
    for (int y = 1; y < picture.height_; ++y)
        picture.runs_.insert(picture.runs_.end(), row.begin(), row.end());
    return picture;
}

QImage PackedPicture::Unpack(const QRect& area) const {
    // The area is clipped to the picture. A region outside it gives a null image.
    const QRect part = area & QRect(0, 0, width_, height_);
    if (part.isEmpty())
        return {};
    if (!unpacked_.isNull())
        return unpacked_.copy(part);
    QImage image(part.size(), QImage::Format_RGB32);
    const int left = part.left(), right = part.right() + 1;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y - part.top()));
        int x = 0;
        const uint32_t last = rowStart_[static_cast<size_t>(y) + 1];
        // Walks the row's runs, adding up their lengths to find x. It stops once it is past the
        // area's right edge.
        for (uint32_t k = rowStart_[static_cast<size_t>(y)]; k < last && x < right; ++k) {
            const Run run = runs_[k];
            const int end = x + run.length;
            // Copies only the overlap with [left, right). For example, a run over 0..100 with left
            // 40 and right 60 fills output pixels 0..19.
            if (end > left)
                std::fill(out + (std::max(x, left) - left), out + (std::min(end, right) - left),
                          palette_[run.colour]);
            x = end;
        }
    }
    return image;
}

size_t PackedPicture::PackedBytes() const {
    // Counts allocated capacity rather than used size, plus the whole unpacked image when the
    // picture fell back to one.
    return runs_.capacity() * sizeof(Run) + rowStart_.capacity() * sizeof(uint32_t) +
           palette_.capacity() * sizeof(QRgb) + static_cast<size_t>(unpacked_.sizeInBytes());
}

PictureSave SaveGraphPicture(const QImage& canvas, const std::string& path, std::string* error) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
    // Upper-casing makes ".jpg", ".Jpg" and ".JPG" all match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (ext == ".JPG")
        return WriteJpeg(canvas, path, PictureJpegQuality, error) ? PictureSave::Written
                                                                  : PictureSave::Failed;
    if (ext != ".BMP")
        return PictureSave::UnknownExtension;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The BMP is encoded into memory as 24-bit RGB, then written in one step by WriteFileAtomic.
    // An encoding failure never touches the file.
    if (!canvas.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        if (error)
            *error = "the picture could not be encoded";
        return PictureSave::Failed;
    }
    return WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                           error)
               ? PictureSave::Written
               : PictureSave::Failed;
}

} // namespace vrx
