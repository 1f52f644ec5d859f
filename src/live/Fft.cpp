/*
 * Shows the spectrum bar picture in a picture box that fills the window. PrepareSpectrumImage runs
 * on each resize and places the box and blanks it. ShowSpectrum later draws the spectra from the
 * meter at the box's present size. The pop-up menu prints the whole window, copies the picture to
 * the clipboard, or brings up the harmonic table window when that window exists.
 */
#include "live/Fft.h"

#include "live/Fft_tabulka.h"
#include "live/LivePainting.h"
#include "live/Meridlo.h"
#include "shell/PrintService.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace vrx {

TForm_fft* Form_fft = nullptr;

TForm_fft::TForm_fft(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_fft");
    setWindowTitle("FFT");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Image1 = new PictureBox(this, "Image1", 8, 8, 513, 305);
    PopupMenu1 = new QMenu(this);
    Tisk1 = PopupMenu1->addAction("Tisk");
    Koprovat1 = PopupMenu1->addAction(QString::fromUtf8("Kopírovat"));
    PopupMenu1->addSeparator();
    FFTtabulka1 = PopupMenu1->addAction("FFT tabulka");
    Image1->PopupMenu = PopupMenu1;
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(Koprovat1, &QAction::triggered, this, [this] { Koprovat1Click(); });
    connect(FFTtabulka1, &QAction::triggered, this, [this] { FFTtabulka1Click(); });
    // 537 x 356 outer pixels.
    resize(537 - 8, 356 - 27);
    FormCreate();
}

void TForm_fft::FormCreate() {
    CentreOnScreen();
}

// Activation starts the live meter's timer, which drives the later ShowSpectrum calls. It then
// puts the window's texts into the language.
void TForm_fft::FormActivate() {
    StartLiveMeterTimer();
    setWindowTitle(T(2623));
    ApplyCaptions({{Tisk1, 2621}, {Koprovat1, 2622}, {FFTtabulka1, 2631}});
}

void TForm_fft::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    FormResize();
}

void TForm_fft::FormResize() {
    PrepareSpectrumImage();
}

void TForm_fft::PrepareSpectrumImage() {
    QSize outer = FormOuterSize(this);
    // Outer less 10 and 34, at least 1 pixel. For example, an outer 537 x 356 gives a 527 x 322
    // picture.
    Image1->setGeometry(0, 0, std::max(outer.width() - 10, 1), std::max(outer.height() - 34, 1));
    QImage blank(Image1->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    Image1->SetImage(blank);
}

void TForm_fft::ShowSpectrum(const Spectra& spectra) {
    // Drawn at the picture's size at call time, so a resize before the next refresh is followed.
    Image1->SetImage(PaintPicture(SpectrumPicture(Image1->width(), Image1->height(), spectra)));
}

void TForm_fft::Tisk1Click() {
    // Nothing is printed when no printer is chosen. grab() takes the whole window, not just
    // Image1, printed at scale 100.
    if (PrintService::Instance().ChoosePrinter(this))
        PrintBitmap(100, grab().toImage());
}

void TForm_fft::Koprovat1Click() {
    QApplication::clipboard()->setImage(Image1->Image());
}

void TForm_fft::FFTtabulka1Click() {
    // When the table window has not been made, the menu item does nothing.
    if (Form_fft_tabulka)
        Form_fft_tabulka->Show();
}

} // namespace vrx
