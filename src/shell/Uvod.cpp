#include "shell/Uvod.h"

#include "shell/Jpeg.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrx {

TForm_splash* Form_splash = nullptr;

namespace {

// The maker's line along the bottom edge, in the language about to be loaded.
constexpr int SplashFooterText = 2507;
// Where the splash shows the monitor: larger on the right, small to its left.
constexpr QRectF DeviceOnSplash[2] = {QRectF(SplashWidth - 96, 10, 82, 96),
                                      QRectF(SplashWidth - 146, 52, 44, 52)};

void DrawSineWave(QPainter& p, const QRectF& area, double phaseDegrees, const QColor& colour, double width) {
    QPainterPath path;
    constexpr int Steps = 120;
    for (int i = 0; i <= Steps; ++i) {
        double x = area.left() + area.width() * i / Steps;
        // One and a half periods across the area.
        double angle = 3.0 * std::numbers::pi * i / Steps + phaseDegrees * std::numbers::pi / 180.0;
        double y = area.center().y() - std::sin(angle) * area.height() / 2;
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

QImage DrawSplashBackground(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    sky.setColorAt(1.0, QColor(0xD4, 0xE2, 0xF4));
    p.fillRect(image.rect(), sky);

    // Measuring grid behind the waves.
    QRectF plot(12, h * 0.34, w - 24, h * 0.42);
    p.setPen(QPen(QColor(0xC2, 0xD0, 0xE4), 1));
    for (int i = 0; i <= 12; ++i) {
        double x = plot.left() + plot.width() * i / 12;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int i = 0; i <= 4; ++i) {
        double y = plot.top() + plot.height() * i / 4;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(QColor(0x8C, 0xA0, 0xBE), 1.2));
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));

    QRectF waves = plot.adjusted(0, 6, 0, -6);
    DrawSineWave(p, waves, 0, QColor(0xC0, 0x39, 0x2B), 2.2);
    DrawSineWave(p, waves, -120, QColor(0xD4, 0x9A, 0x1E), 2.2);
    DrawSineWave(p, waves, 120, QColor(0x1F, 0x5F, 0xAE), 2.2);

    // A band at the bottom for the maker's line.
    p.fillRect(QRectF(0, h - 28, w, 28), QColor(0xE8, 0xEE, 0xF8));
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xAE), 1));
    p.drawLine(QPointF(0, h - 28.5), QPointF(w, h - 28.5));
    return image;
}

namespace {

// The monitor as DrawDevicePicture draws it, in its own colours or, with
// `grey`, in their grey values, into `area` of the painter's device.
void PaintDevice(QPainter& p, const QRectF& area, int version, bool grey) {
    const auto tone = [grey](const QColor& c) {
        if (!grey)
            return c;
        const int g = qGray(c.rgb());
        return QColor(g, g, g, c.alpha());
    };
    static const QColor Bodies[] = {QColor(0x4A, 0x4F, 0x57), QColor(0x2F, 0x4E, 0x7A),
                                    QColor(0x3C, 0x5E, 0x48)};
    const QColor body = Bodies[version >= 0 && version < 3 ? version : 0];
    p.save();
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const double w = area.width(), h = area.height();

    // Four input terminals on top: L1, L2, L3 and N.
    static const QColor Terminals[] = {QColor(0xC0, 0x39, 0x2B), QColor(0xD4, 0x9A, 0x1E),
                                       QColor(0x1F, 0x5F, 0xAE), QColor(0x30, 0x30, 0x30)};
    for (int i = 0; i < 4; ++i) {
        QRectF t(w * (0.18 + 0.18 * i), 0, w * 0.1, h * 0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(tone(Terminals[i]));
        p.drawRoundedRect(t, 2, 2);
    }
    QRectF box(w * 0.04, h * 0.12, w * 0.92, h * 0.86);
    p.setPen(QPen(tone(body.darker(160)), 1.5));
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, tone(body.lighter(135)));
    shade.setColorAt(1, tone(body));
    p.setBrush(shade);
    p.drawRoundedRect(box, w * 0.06, w * 0.06);

    // Display with one period of a waveform.
    QRectF display(box.left() + box.width() * 0.1, box.top() + box.height() * 0.14, box.width() * 0.8,
                   box.height() * 0.44);
    p.setPen(QPen(tone(QColor(0x10, 0x20, 0x18)), 1));
    p.setBrush(tone(QColor(0xB8, 0xE0, 0xB0)));
    p.drawRect(display);
    QPainterPath wave;
    for (int i = 0; i <= 40; ++i) {
        double x = display.left() + 3 + (display.width() - 6) * i / 40;
        double y = display.center().y() - std::sin(2 * std::numbers::pi * i / 40) * display.height() * 0.32;
        i == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
    }
    p.setPen(QPen(tone(QColor(0x10, 0x40, 0x20)), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);

    // Three keys below the display.
    p.setPen(QPen(tone(body.darker(170)), 1));
    p.setBrush(tone(QColor(0xE6, 0xE6, 0xE6)));
    for (int i = 0; i < 3; ++i) {
        double d = box.width() * 0.14;
        p.drawEllipse(
            QRectF(box.left() + box.width() * (0.2 + 0.25 * i), box.top() + box.height() * 0.7, d, d));
    }
    p.restore();
}

QImage DrawDevice(int version, QSize size, bool grey) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintDevice(p, QRectF(QPointF(), size), version, grey);
    return image;
}

} // namespace

QImage DrawDevicePicture(int version, QSize size) {
    return DrawDevice(version, size, false);
}

QImage DrawNoDevicePicture(QSize size) {
    // The monitor drawn in grey at once (no colour copy converted pixel by
    // pixel), faded as a whole, then crossed out.
    const QImage device = DrawDevice(0, size, true);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setOpacity(0.35);
    p.drawImage(0, 0, device);
    p.setOpacity(1.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0x20, 0x20), size.width() * 0.07, Qt::SolidLine, Qt::RoundCap));
    const double m = size.width() * 0.2;
    p.drawLine(QPointF(m, m), QPointF(size.width() - m, size.height() - m));
    p.drawLine(QPointF(size.width() - m, m), QPointF(m, size.height() - m));
    return image;
}

TForm_splash::TForm_splash(QWidget* parent) : TFormBase(parent) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("VRX20"));
    setFixedSize(SplashWidth, SplashHeight);
    std::string path = FindDataFile(SplashPictureFile);
    if (!path.empty())
        background_ = ReadJpeg(path);
    // A missing or damaged picture file must not stop the start: draw it.
    if (background_.isNull())
        background_ = DrawSplashBackground();
    // Kept in the window's own pixel format: drawn as it is, the picture is
    // copied row by row, where a picture of another format is converted span
    // by span on worker threads that Qt starts for the purpose.
    background_ = std::move(background_).convertToFormat(QImage::Format_RGB32);
    footer_ = QString::fromStdString(PeekLanguageText(SplashFooterText));
    FormCreate();
}

void TForm_splash::FormCreate() {
    CentreOnScreen();
}

void TForm_splash::paintEvent(QPaintEvent*) {
    painted_ = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), background_);
    // The monitor twice, small on the left, larger on the right, drawn
    // where it is shown: a picture of it blended onto the window (scaled or
    // not) is blended on worker threads that Qt starts for the purpose.
    for (const QRectF& area : DeviceOnSplash)
        PaintDevice(p, area, 0, false);

    // Both texts use one font engine, the window font in bold, which the
    // main window's list header loads for its measurements anyway: the title
    // is that font magnified, so no engine is set up for its size alone.
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const double magnified = 32.0 / std::max(1, QFontInfo(bold).pixelSize());
    // Silver copy 8 pixels right and down behind the blue one: a shadow.
    for (const auto& [at, colour] : {std::pair{QPointF(20 + 8, 48 + 8), QColor(0xC0, 0xC0, 0xC0)},
                                     std::pair{QPointF(20, 48), QColor(0x00, 0x00, 0xFF)}}) {
        p.save();
        p.translate(at);
        p.scale(magnified, magnified);
        p.setPen(colour);
        p.drawText(QPointF(0, 0), QStringLiteral("VRX20"));
        p.restore();
    }

    p.setPen(QColor(0x00, 0x00, 0xFF));
    p.drawText(QRect(0, height() - 28, width(), 28), Qt::AlignCenter, footer_);
    p.setPen(QColor(0x1F, 0x5F, 0xAE));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vrx
