#pragma once
// The spectrum window beside the live meter: the bar picture of harmonics
// 0 .. 20 of every ticked channel, drawn from the spectra each meter refresh
// hands it.
#include "live/LiveHarmonics.h"
#include "shell/FormBase.h"

class QAction;
class QMenu;

namespace vrx {

class PictureBox;

class TForm_fft : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_fft(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormResize();
    void Tisk1Click();
    void Koprovat1Click();
    void FFTtabulka1Click();
    // Places the picture over the window and blanks it.
    void PrepareSpectrumImage();
    // Draws the spectra in the picture's present size.
    void ShowSpectrum(const Spectra& spectra);

    PictureBox* Image1;
    QMenu* PopupMenu1;
    QAction* Tisk1;
    QAction* Koprovat1;
    QAction* FFTtabulka1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm_fft* Form_fft;

} // namespace vrx
