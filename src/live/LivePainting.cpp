#include "live/LivePainting.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace vrx {

QColor BgrColour(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

void Fill(QPainter& painter, const PictureBar& b) {
    painter.fillRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)).normalized(),
                     BgrColour(b.colour));
}

// Everything of the picture but its texts, on a white canvas.
QImage PaintShapes(const Picture& p) {
    QImage image(std::max(p.width, 1), std::max(p.height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto& b : p.bars)
        Fill(painter, b);
    // Lines, circles and traces in mask mode: new pixel = old pixel AND colour.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const auto& l : p.lines) {
        QPen pen(BgrColour(l.colour), l.width, l.dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    painter.setBrush(Qt::NoBrush);
    for (const auto& c : p.circles) {
        painter.setPen(QPen(BgrColour(c.colour), 1, c.dotted ? Qt::DotLine : Qt::SolidLine));
        painter.drawEllipse(QRect(QPoint(c.left, c.top), QPoint(c.right, c.bottom)));
    }
    for (const auto& t : p.polylines) {
        painter.setPen(QPen(BgrColour(t.colour), 1));
        QPolygon polygon;
        for (size_t i = 0; i < t.xs.size(); ++i)
            polygon << QPoint(t.xs[i], t.ys[i]);
        painter.drawPolyline(polygon);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const auto& b : p.topBars)
        Fill(painter, b);
    return image;
}

// PaintShapes on a thread of Qt's global thread pool, the calling thread
// waiting. Qt's raster engine splits a fill of many spans (a line in mask
// mode is a span for every row it crosses) into pieces that it hands to
// that pool's threads, and waits for them: hundreds of thread wake-ups for
// every refresh of the live pictures. On a thread of the pool itself it
// fills every piece at once, so the picture costs one hand-off.
QImage PaintShapesInPool(const Picture& p) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread()))
        return PaintShapes(p);
    QImage image;
    QSemaphore painted;
    pool->start([&] {
        image = PaintShapes(p);
        painted.release();
    });
    painted.acquire();
    return image;
}

} // namespace

QImage PaintPicture(const Picture& p) {
    QImage image = PaintShapesInPool(p);
    if (p.texts.empty())
        return image;
    // The texts on the calling thread: the fonts and their caches stay there.
    QPainter painter(&image);
    for (const auto& t : p.texts) {
        QFont font = painter.font();
        font.setPointSize(t.pointSize);
        painter.setFont(font);
        QString text = QString::fromStdString(t.text);
        QRect box = painter.fontMetrics().boundingRect(text);
        box.moveTopLeft(QPoint(t.x, t.y));
        painter.fillRect(box, BgrColour(t.background));
        painter.setPen(BgrColour(t.colour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    }
    return image;
}

PictureBox::PictureBox(QWidget* parent, const char* name, int x, int y, int w, int h) : QWidget(parent) {
    setObjectName(name);
    setGeometry(x, y, w, h);
    canvas_ = QSize(w, h);
}

const QImage& PictureBox::Image() const {
    // The white canvas of the control's size is made when it is first
    // needed, not with every window at start-up.
    if (image_.isNull()) {
        image_ = QImage(canvas_, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
    return image_;
}

void PictureBox::SetImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, Image());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {
    if (DoubleClicked)
        DoubleClicked();
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event) {
    if (PopupMenu)
        PopupMenu->exec(event->globalPos());
}

} // namespace vrx
