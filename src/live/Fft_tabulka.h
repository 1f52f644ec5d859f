#pragma once
// The harmonic table beside the live meter: harmonics 0 .. 20 of the seven
// channels, magnitude and angle, from the spectra each meter refresh hands it.
#include "shell/FormBase.h"
#include "shell/TableText.h"

#include <vector>

class QAction;
class QMenu;
class QTableWidget;

namespace vrx {

class TForm_fft_tabulka : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_fft_tabulka(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormResize();
    void Koprovat1Click();
    void Tisk1Click();
    void fftobrzek1Click();
    // Sizes the grid to the window and its columns to the texts.
    void FitFftTableColumns();
    // The harmonic cells (rows 1 .. 21, columns 1 .. 7 of `rows`).
    void ShowHarmonics(const std::vector<TextRow>& rows);
    // The grid as text rows, heads included.
    std::vector<TextRow> Rows() const;

    QTableWidget* Tabulka_fft = nullptr; // made by BuildContents
    QMenu* PopupMenu1;
    QAction* Koprovat1;
    QAction* Tisk1;
    QAction* fftobrzek1;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm_fft_tabulka* Form_fft_tabulka;

} // namespace vrx
