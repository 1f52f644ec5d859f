/*
 * Builds the copy-progress pop-up, a fixed-size frameless dialog with a label, a 0..100 progress
 * bar and a hand-drawn CopyAnimation. The animation's timer steps frame_ every 60 ms and repaints.
 * paintEvent draws the two folders every time and the flying sheet only while the timer runs.
 * Activating the form resets the bar and plays the animation; hiding it, through hideEvent, resets
 * the bar and stops the animation.
 */
#include "shell/Procenta.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

namespace vrx {

TForm_procenta* Form_procenta = nullptr;

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(272, 60);
    timer_->setInterval(60);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Frame 19 wraps back to 0, so one pass takes 20 x 60 = 1200 ms and repeats until Stop.
        frame_ = (frame_ + 1) % StopFrame;
        update();
    });
}

void CopyAnimation::Play() {
    frame_ = 0;
    timer_->start();
    update();
}

void CopyAnimation::Stop() {
    timer_->stop();
    frame_ = 0;
    update();
}

bool CopyAnimation::Active() const {
    return timer_->isActive();
}

void CopyAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    auto folder = [&](int x) {
        p.setPen(QColor(150, 120, 30));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(x, 22, 44, 30);
        p.drawRect(x, 16, 18, 6);
    };
    folder(8);
    folder(width() - 52);
    if (!timer_->isActive())
        return;
    // The sheet flies on an arc from the left folder to the right one.
    double t = static_cast<double>(frame_) / (StopFrame - 1);
    double x = 40 + t * (width() - 100);
    double y = 26 - 22 * 4 * t * (1 - t);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, 16, 20));
    p.drawLine(QPointF(x + 3, y + 6), QPointF(x + 13, y + 6));
    p.drawLine(QPointF(x + 3, y + 11), QPointF(x + 13, y + 11));
}

TForm_procenta::TForm_procenta(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_procenta");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(304, 140);

    Label1 = new QLabel("Probíhá kopírování dat ...", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 10, 272, 20);
    Animate1 = new CopyAnimation(this);
    Animate1->setObjectName("Animate1");
    Animate1->move(16, 36);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(16, 106, 272, 18);
    ProgressBar1->setRange(0, 100);

    CentreOnScreen();
    ProgressBar1->setValue(0);
}

void TForm_procenta::FormActivate() {
    ProgressBar1->setValue(0);
    Animate1->Play();
}

void TForm_procenta::FormHide() {
    ProgressBar1->setValue(0);
    Animate1->Stop();
}

void TForm_procenta::hideEvent(QHideEvent* event) {
    // The timer is stopped whenever the form is hidden, whichever way it is hidden.
    FormHide();
    TFormBase::hideEvent(event);
}

} // namespace vrx
