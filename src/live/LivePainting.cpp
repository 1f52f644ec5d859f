#include "live/LivePainting.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <tuple>

namespace vrx {

QColor BgrColour(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// A text as it is painted: its box filled with the background and the text
// in it, made on the calling thread (fonts and their caches stay there).
struct TextStamp {
    QPoint at;
    QImage image;
};

struct StampKey {
    std::string text;
    int pointSize;
    uint32_t colour, background;
    bool operator<(const StampKey& o) const {
        return std::tie(text, pointSize, colour, background) <
               std::tie(o.text, o.pointSize, o.colour, o.background);
    }
};

// The live pictures repeat the same few dozen texts every refresh (ring
// labels, harmonic numbers, legends): each is drawn once and kept, while the
// application's font stays the same.
struct KeptStamps {
    QString font; // the application's font they were drawn in
    std::map<StampKey, QImage> images;
};
constexpr size_t MostKeptStamps = 512;

KeptStamps& StampsOfThisThread() {
    thread_local KeptStamps kept;
    const QString font = QGuiApplication::font().toString();
    if (font != kept.font) {
        kept.images.clear();
        kept.font = font;
    }
    return kept;
}

const QImage& StampImage(KeptStamps& kept, const PictureText& t) {
    StampKey key{t.text, t.pointSize, t.colour, t.background};
    auto found = kept.images.find(key);
    if (found != kept.images.end())
        return found->second;
    if (kept.images.size() >= MostKeptStamps)
        kept.images.clear();
    // Measured and drawn as on the picture's own canvas: an image's font
    // and resolution.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter measure(&probe);
    QFont font = measure.font();
    font.setPointSize(t.pointSize);
    measure.setFont(font);
    const QString text = QString::fromStdString(t.text);
    const QRect box = measure.fontMetrics().boundingRect(text);
    measure.end();
    QImage image; // none for an empty text: nothing is painted
    if (!box.isEmpty()) {
        image = QImage(box.size(), QImage::Format_RGB32);
        image.fill(BgrColour(t.background));
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(BgrColour(t.colour));
        painter.drawText(QRect(QPoint(0, 0), box.size()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    return kept.images.emplace(std::move(key), std::move(image)).first->second;
}

TextStamp StampOf(KeptStamps& kept, const PictureText& t, int pictureWidth) {
    TextStamp stamp{QPoint(t.x, t.y), StampImage(kept, t)};
    if (t.centred) {
        const int width = stamp.image.width();
        stamp.at.setX(std::max(0, std::min(t.x - width / 2, pictureWidth - width)));
    }
    return stamp;
}

void Fill(QPainter& painter, const PictureBar& b) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)).normalized(),
                     BgrColour(b.colour));
}

// Lines, circles and traces in mask mode (new pixel = old pixel AND
// colour); a line that does not mask is painted over what is there.
void SetPenMode(QPainter& painter, bool masking) {
    painter.setCompositionMode(masking ? QPainter::RasterOp_SourceAndDestination
                                       : QPainter::CompositionMode_SourceOver);
}

// The whole picture in its order on a white canvas, the texts from their
// stamps.
QImage PaintItems(const Picture& p, const std::vector<TextStamp>& stamps) {
    QImage image(std::max(p.width, 1), std::max(p.height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    auto stamp = stamps.begin();
    for (const PictureItem& item : p.items) {
        if (const auto* b = std::get_if<PictureBar>(&item)) {
            Fill(painter, *b);
        } else if (const auto* l = std::get_if<PictureLine>(&item)) {
            SetPenMode(painter, l->masking);
            painter.setPen(QPen(BgrColour(l->colour), l->width, l->dotted ? Qt::DotLine : Qt::SolidLine));
            painter.drawLine(l->x1, l->y1, l->x2, l->y2);
        } else if (const auto* c = std::get_if<PictureCircle>(&item)) {
            SetPenMode(painter, true);
            painter.setPen(QPen(BgrColour(c->colour), 1, c->dotted ? Qt::DotLine : Qt::SolidLine));
            painter.drawEllipse(QRect(QPoint(c->left, c->top), QPoint(c->right, c->bottom)));
        } else if (const auto* t = std::get_if<PicturePolyline>(&item)) {
            SetPenMode(painter, true);
            painter.setPen(QPen(BgrColour(t->colour), 1));
            QPolygon polygon;
            for (size_t i = 0; i < t->xs.size(); ++i)
                polygon << QPoint(t->xs[i], t->ys[i]);
            painter.drawPolyline(polygon);
        } else if (std::holds_alternative<PictureText>(item)) {
            if (!stamp->image.isNull()) {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(stamp->at, stamp->image);
            }
            ++stamp;
        }
    }
    return image;
}

// PaintItems on a thread of Qt's global thread pool, the calling thread
// waiting. Qt's raster engine splits a fill of many spans (a line in mask
// mode is a span for every row it crosses) into pieces that it hands to
// that pool's threads, and waits for them: hundreds of thread wake-ups for
// every refresh of the live pictures. On a thread of the pool itself it
// fills every piece at once, so the picture costs one hand-off.
QImage PaintItemsInPool(const Picture& p, const std::vector<TextStamp>& stamps) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread()))
        return PaintItems(p, stamps);
    QImage image;
    QSemaphore painted;
    pool->start([&] {
        image = PaintItems(p, stamps);
        painted.release();
    });
    painted.acquire();
    return image;
}

} // namespace

QImage PaintPicture(const Picture& p) {
    // The texts are drawn here, each into a small image of its box, and the
    // pool's thread puts them in their places between the shapes.
    KeptStamps& kept = StampsOfThisThread();
    std::vector<TextStamp> stamps;
    for (const PictureItem& item : p.items)
        if (const auto* t = std::get_if<PictureText>(&item))
            stamps.push_back(StampOf(kept, *t, p.width));
    return PaintItemsInPool(p, stamps);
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
