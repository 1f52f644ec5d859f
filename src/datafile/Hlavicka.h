#pragma once
// The header window: the header of the current data file as 19 rows of a
// label and a value, read from the file itself, with copying to the
// clipboard and printing of the window.
#include "datafile/HeaderRows.h"
#include "shell/FormBase.h"

class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_hlavicka : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_hlavicka(QWidget* parent = nullptr);

    void FormCreate();
    // Fills the table from the current data file at every activation.
    void FormActivate() override;
    void ShowFileHeader();
    void BitBtn2Click(); // copy the table to the clipboard
    void BitBtn3Click(); // print the window

    // Made with the window's contents (see BuildContents).
    QTableWidget* Tabulka_hlavicka = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK: closes the window
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void BuildContents() override;

private:
    void SetValues(const HeaderRowTexts& values);
    // Widens the columns (and the window with them) to their texts.
    void FitColumns();
};

extern TForm_hlavicka* Form_hlavicka;

} // namespace vrx
