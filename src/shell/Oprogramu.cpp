/*
 * Draws the about window's picture and texts, points four of its labels at the maker's links, and
 * moves the maker's name along the animation's path ten times a second while the window shows. The
 * labels are made only by BuildContents, so every handler that touches them calls EnsureContents
 * first. Mouse moves and releases reach the handlers through eventFilter, installed on the picture
 * and the four links. OpenShellTarget sends each link to a test's opener when one is installed,
 * else to the desktop.
 */
#include "shell/Oprogramu.h"

#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace vrx {

TForm_oprogramu* Form_oprogramu = nullptr;

namespace {

// Empty until SetShellOpener installs one; while empty, OpenShellTarget falls back to
// QDesktopServices.
std::function<bool(const std::string&)> shellOpener;

const QColor LinkBlue(0, 0, 255);
// The highlight of a link under the mouse (window colour value 0x4248B3).
const QColor HighlightColour(179, 72, 66);
const QColor Navy(0, 0, 128);

// The background picture: a pale panel with a sketch of the monitor and a
// supply wave running under the texts.
QPixmap AboutPicture(int w, int h) {
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(250, 252, 255));
    sky.setColorAt(1, QColor(205, 222, 240));
    p.fillRect(pm.rect(), sky);

    // Three phase waves along the bottom.
    const QColor phases[3] = {QColor(200, 60, 50, 150), QColor(40, 40, 40, 130), QColor(60, 90, 200, 150)};
    // Each wave is shifted 2.0944 radians from the one before, so the three spread evenly over one
    // period of 2π·28 ≈ 176 pixels, and swing 16 pixels about 42 pixels above the bottom edge.
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        for (int x = 0; x <= w; x += 2) {
            double y = h - 42 + 16 * std::sin(x / 28.0 + k * 2.0944);
            if (x == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        p.setPen(QPen(phases[k], 2));
        p.drawPath(wave);
    }

    // The monitor: a grey case with a display and four terminals.
    QRectF box(w - 150, 70, 118, 150);
    p.setPen(QPen(QColor(70, 70, 80), 2));
    p.setBrush(QColor(226, 226, 230));
    p.drawRoundedRect(box, 10, 10);
    QRectF display(box.left() + 14, box.top() + 16, box.width() - 28, 46);
    p.setBrush(QColor(40, 70, 50));
    p.drawRoundedRect(display, 3, 3);
    p.setPen(QPen(QColor(150, 240, 160), 1.5));
    QPainterPath trace;
    // The 81 points span the display less 4 pixels each side, covering two full sine periods
    // (i/80·4π runs from 0 to 4π).
    for (int i = 0; i <= 80; ++i) {
        double x = display.left() + 4 + i * (display.width() - 8) / 80.0;
        double y = display.center().y() + 14 * std::sin(i / 80.0 * 4 * M_PI);
        if (i == 0)
            trace.moveTo(x, y);
        else
            trace.lineTo(x, y);
    }
    p.drawPath(trace);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? QColor(30, 30, 30) : QColor(180, 40, 40));
        p.drawEllipse(QPointF(box.left() + 22 + i * 25, box.bottom() - 22), 7, 7);
    }
    p.setPen(QColor(70, 70, 80));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRectF(box.left(), box.top() + 70, box.width(), 30), Qt::AlignCenter, "VRX20");
    return pm;
}

} // namespace

void SetShellOpener(std::function<bool(const std::string&)> opener) {
    shellOpener = std::move(opener);
}

bool OpenShellTarget(const std::string& target) {
    if (shellOpener)
        return shellOpener(target);
    QString t = QString::fromStdString(target);
    QUrl url = t.startsWith('/') ? QUrl::fromLocalFile(t) : QUrl(t);
    return QDesktopServices::openUrl(url);
}

// Only the frame is set here; the labels and picture stay null until BuildContents runs.
TForm_oprogramu::TForm_oprogramu(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_oprogramu");
    setWindowTitle("O programu");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const int w = 470, h = 330;
    setFixedSize(w, h);

    Timer1 = new QTimer(this);
    // At 100 ms the name takes ten animation steps a second.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm_oprogramu::Timer1Timer);

    // FormCreate: centre, keep the base position of the moving name.
    CentreOnScreen();
    // Timer1Timer places Label2 at this base plus the animation's offset on each tick, so offsets
    // never add up and the name cannot drift.
    label2Base_ = Label2Home;
}

// The background picture and the texts over it, made before the window is
// first shown: their fonts are loaded only then.
void TForm_oprogramu::BuildContents() {
    const int w = width(), h = height();
    // Made before the labels so that, as later siblings, the labels are stacked above the
    // full-window picture.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, w, h);

    Label1 = MakeLabel(this, "Label1", "Ovládací program VRX20", 20, 16);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPixelSize(18);
    Label1->setFont(big);
    Label1->setStyleSheet("color: #000080;");
    Label1->adjustSize();

    Label15 = MakeLabel(this, "Label15", "Verze:", 20, 46);
    Label16 = MakeLabel(this, "Label16", ProgramVersion, 80, 46);

    Label2 = MakeLabel(this, "Label2", MakerInfo::Name, Label2Home.x(), Label2Home.y());
    QFont maker = Label2->font();
    maker.setBold(true);
    maker.setPixelSize(16);
    Label2->setFont(maker);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setToolTip(MakerInfo::WebSite);

    Label4 = MakeLabel(this, "Label4", MakerInfo::Street, 32, 122);
    Label5 = MakeLabel(this, "Label5", MakerInfo::Town, 32, 140);
    Label7 = MakeLabel(this, "Label7", "tel.:", 32, 164);
    Label9 = MakeLabel(this, "Label9", MakerInfo::Phone, 90, 164);
    Label10 = MakeLabel(this, "Label10", "fax:", 32, 182);
    Label11 = MakeLabel(this, "Label11", MakerInfo::Fax, 90, 182);
    Label8 = MakeLabel(this, "Label8", "web.:", 32, 200);
    Label3 = MakeLabel(this, "Label3", "www.example.com/vrx20", 90, 200);
    Label3->setToolTip(MakerInfo::ProductPage);
    Label6 = MakeLabel(this, "Label6", "e-mail:", 32, 218);
    Label12 = MakeLabel(this, "Label12", MakerInfo::ServiceMail, 90, 218);
    Label12->setToolTip(QString("mailto:") + MakerInfo::ServiceMail);
    Label13 = MakeLabel(this, "Label13", "Aktuální verze softwaru a firmwaru", 32, 246);
    Label13->setToolTip(MakerInfo::SupportPage);

    // The event filter sends these labels' mouse moves and releases to eventFilter;
    // SetLinkLook(false) gives them the plain blue look.
    for (QLabel* link : {Label2, Label3, Label12, Label13}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
        SetLinkLook(link, false);
    }
    // Label2 starts bold and loses it at the first reset.
    Label2->setFont(maker);
    // The bold font is wider than the look SetLinkLook sized the label for, so the label is sized
    // again.
    Label2->adjustSize();
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
    Image1->setPixmap(AboutPicture(w, h));
}

// The labels must exist before their texts are set. The texts come from the loaded language (ids
// 1940 to 1945), so they are set at each activation and follow a change of language.
void TForm_oprogramu::FormActivate() {
    EnsureContents();
    setWindowTitle(QString::fromStdString(GetText(1940)));
    Label1->setText(QString::fromStdString(GetText(1941)));
    Label3->setText(QString::fromStdString(GetText(1945)));
    Label15->setText(QString::fromStdString(GetText(1942)));
    Label16->setText(QString::fromStdString(GetText(1943)) + ProgramVersion);
    Label13->setText(QString::fromStdString(GetText(1944)));
    for (QLabel* l : {Label1, Label3, Label15, Label16, Label13})
        l->adjustSize();
    // The translated "Verze:" varies in width, so the version is placed 6 pixels to the right of
    // wherever Label15 now ends.
    Label16->move(Label15->x() + Label15->width() + 6, Label16->y());
    Timer1->start();
    animation_.Restart();
}

void TForm_oprogramu::FormClose() {
    Timer1->stop();
}

void TForm_oprogramu::Timer1Timer() {
    EnsureContents();
    animation_.Step();
    // An absolute position, base plus offset, rather than a move relative to the label's current
    // place.
    Label2->move(label2Base_.x() + animation_.Dx(), label2Base_.y() + animation_.Dy());
    ProcessPendingEvents();
}

void TForm_oprogramu::Label2Click() {
    OpenShellTarget(MakerInfo::WebSite);
}
void TForm_oprogramu::Label3Click() {
    OpenShellTarget(MakerInfo::ProductPage);
}
void TForm_oprogramu::Label12Click() {
    OpenShellTarget(std::string("mailto:") + MakerInfo::ServiceMail);
}
void TForm_oprogramu::Label13Click() {
    OpenShellTarget(MakerInfo::SupportPage);
}

// Bold text is wider, so adjustSize is needed for a highlighted link to show whole.
void TForm_oprogramu::SetLinkLook(QLabel* link, bool highlighted) {
    QFont f = link->font();
    f.setBold(highlighted);
    link->setFont(f);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, highlighted ? HighlightColour : LinkBlue);
    link->setPalette(pal);
    link->adjustSize();
}

void TForm_oprogramu::LinkMouseMove(QLabel* link) {
    EnsureContents();
    SetLinkLook(link, true);
}

// The picture covers the whole window, so leaving a link onto the background resets all four
// links, Label2's starting bold included.
void TForm_oprogramu::Image1MouseMove() {
    EnsureContents();
    for (QLabel* link : {Label2, Label3, Label12, Label13})
        SetLinkLook(link, false);
}

bool TForm_oprogramu::eventFilter(QObject* watched, QEvent* event) {
    // A move over any filtered label other than the picture highlights it; only the four links
    // carry the filter. A link opens on release, not on press.
    if (event->type() == QEvent::MouseMove) {
        if (watched == Image1)
            Image1MouseMove();
        else if (auto* l = qobject_cast<QLabel*>(watched))
            LinkMouseMove(l);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label2)
            Label2Click();
        else if (watched == Label3)
            Label3Click();
        else if (watched == Label12)
            Label12Click();
        else if (watched == Label13)
            Label13Click();
    }
    // Always passes the event on, so no event is consumed here.
    return TFormBase::eventFilter(watched, event);
}

// Stops the timer whenever the window hides, so the name does not move while it is not seen.
void TForm_oprogramu::hideEvent(QHideEvent* event) {
    FormClose();
    TFormBase::hideEvent(event);
}

} // namespace vrx
