#include "evaluation/TimeCoursePainter.h"

#include "shell/Jpeg.h"
#include "shell/SafeFile.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cctype>

namespace vrx {

QColor ColourOf(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

uint32_t ColourValue(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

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
    f.setPixelSize(std::max(1, (points * 96 + 36) / 72));
    return f;
}

void DrawLines(QPainter& p, const std::vector<GraphLine>& lines) {
    for (const GraphLine& l : lines) {
        p.setCompositionMode(l.mask ? QPainter::RasterOp_SourceAndDestination
                                    : QPainter::CompositionMode_SourceOver);
        QPen pen(ColourOf(l.colour), l.width, l.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawTexts(QPainter& p, const std::vector<GraphText>& texts) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Texts are written on a white box, as the canvas's white brush gives them.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    int points = -1;
    for (const GraphText& t : texts) {
        if (t.text.empty())
            continue;
        if (t.points != points) {
            points = t.points;
            p.setFont(GraphFont(points));
        }
        p.setPen(ColourOf(t.colour));
        p.drawText(QRect(t.x, t.y, 2000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::fromStdString(t.text));
    }
    p.setBackgroundMode(Qt::TransparentMode);
}

// The curves go straight into the canvas's pixels: one pixel for the
// average and one vertical run per column.
void DrawCurves(QImage& canvas, const std::vector<CurveDrawing>& curves) {
    const int w = canvas.width(), h = canvas.height();
    auto* bits = reinterpret_cast<QRgb*>(canvas.bits());
    const qsizetype stride = canvas.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (const CurveDrawing& c : curves) {
        const QRgb rgb = ColourOf(c.colour).rgb();
        for (const CurveColumn& col : c.columns) {
            if (col.x >= 0 && col.x < w && col.yAverage >= 0 && col.yAverage < h)
                bits[col.yAverage * stride + col.x] = rgb;
            const int x = col.x + 1;
            if (col.top > col.bottom || x < 0 || x >= w)
                continue;
            const int top = std::max(col.top, 0), bottom = std::min(col.bottom, h - 1);
            for (int y = top; y <= bottom; ++y)
                bits[y * stride + x] = rgb;
        }
    }
}

} // namespace

void PaintTimeCourse(QImage& canvas, const TimeCoursePicture& pic) {
    {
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

PictureSave SaveGraphPicture(const QImage& canvas, const std::string& path, std::string* error) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (ext == ".JPG")
        return WriteJpeg(canvas, path, PictureJpegQuality, error) ? PictureSave::Written
                                                                  : PictureSave::Failed;
    if (ext != ".BMP")
        return PictureSave::UnknownExtension;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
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
