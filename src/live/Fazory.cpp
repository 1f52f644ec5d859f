/*
 * Shows the phasor picture that the live meter hands over, either per phase or as the complete
 * diagram, in a picture box that fills the window. ShowPhasorsPerPhase and ShowPhasorDiagram both
 * build the picture at the box's present size and pass it to Present. Present keeps the picture's
 * arrows for Arrows() and paints the picture into the box. Each resize and each activation
 * replaces the drawing with a white image, so a stale picture never stays at the wrong size until
 * the next refresh draws. The pop-up menu copies the shown image to the clipboard.
 */
#include "live/Fazory.h"

#include "live/LivePainting.h"
#include "live/Meridlo.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace vrx {

// Null until it is assigned.
TForm_fazory* Form_fazory = nullptr;

namespace {

// The outer frame the window sizes of the layouts count (FormOuterSize).
constexpr int FrameWidth = 8, FrameHeight = 27;

} // namespace

TForm_fazory::TForm_fazory(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_fazory");
    setWindowTitle(QString::fromUtf8("Fázorový diagram"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Image1 = new PictureBox(this, "Image1", 0, 0, 100, 100);
    PopupMenu1 = new QMenu(this);
    Doschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Do schránky"));
    Image1->PopupMenu = PopupMenu1;
    connect(Doschrnky1, &QAction::triggered, this, [this] { Doschrnky1Click(); });
    // The window is sized before FormCreate, so CentreOnScreen centres the per-phase size.
    ResizeForView(PhasorViewPerPhase);
    FormCreate();
}

void TForm_fazory::FormCreate() {
    CentreOnScreen();
}

// FrameWidth and FrameHeight are taken off the outer size to get the client size. The complete
// view becomes resize(442, 423). Any other view value takes the 750 x 320 outer size.
void TForm_fazory::ResizeForView(int view) {
    if (view == PhasorViewComplete)
        resize(450 - FrameWidth, 450 - FrameHeight);
    else
        resize(750 - FrameWidth, 320 - FrameHeight);
}

void TForm_fazory::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    FormResize();
}

void TForm_fazory::FormResize() {
    QSize outer = FormOuterSize(this);
    // Outer less 9 and 35, but at least 1 pixel so a very small window still gives a valid image.
    // For example, an outer 750 x 320 gives a 741 x 285 picture.
    Image1->setGeometry(0, 0, std::max(outer.width() - 9, 1), std::max(outer.height() - 35, 1));
    QImage blank(Image1->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    Image1->SetImage(blank);
}

void TForm_fazory::FormActivate() {
    setWindowTitle(T(2044));
    ApplyCaptions({{Doschrnky1, 643}});
    // The meter's timer is started, and the picture stays white until the next refresh draws.
    StartLiveMeterTimer();
    QImage blank(Image1->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    Image1->SetImage(blank);
}

void TForm_fazory::Doschrnky1Click() {
    QApplication::clipboard()->setImage(Image1->Image());
}

void TForm_fazory::Present(const PhasorPicture& picture) {
    arrows_ = picture.arrows;
    Image1->SetImage(PaintPicture(picture.picture));
}

void TForm_fazory::ShowPhasorsPerPhase(const PhasorInput& in) {
    // The box's width and height are read when drawing, so the picture always fits the window's
    // present size.
    Present(PhasorsPerPhase(Image1->width(), Image1->height(), in, PhasorAxisTextsFromLanguage()));
}

void TForm_fazory::ShowPhasorDiagram(const PhasorInput& in) {
    Present(PhasorDiagram(Image1->width(), Image1->height(), in));
}

} // namespace vrx
