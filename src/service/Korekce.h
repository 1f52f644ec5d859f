#pragma once
// The correction window: the monitor's 32 correction coefficients in a grid,
// read from the monitor, filled with defaults, checked, written back and kept
// in correction files (*.c20).
#include "service/CorrectionFile.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_korekce : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_korekce(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void CheckBox1Click() { UpdateCorrectionGridEditing(); }
    // White and editable while CheckBox1 is ticked, pale yellow and read-only otherwise.
    void UpdateCorrectionGridEditing();
    void BitBtn1Click(); // load a file
    void BitBtn2Click(); // save a file
    void BitBtn3Click(); // read the monitor
    void BitBtn4Click(); // write the monitor (the window then closes)
    void BitBtn6Click(); // defaults
    // 0, -1 (a cell is not a number) or -2 (out of range), with its message.
    int8_t ValidateCorrectionGrid();
    // The checked table of the last ValidateCorrectionGrid that returned 0.
    const CorrectionTable& CheckedTable() const { return checked_; }

    // Shows a table in the value cells, in table order.
    void ShowTable(const CorrectionTable& table);
    CorrectionTexts GridTexts() const;

    // The file names chosen in the open and save dialogs; tests set them.
    std::function<std::string()> ChooseOpenFile, ChooseSaveFile;

    // Made with the window's contents (see BuildContents).
    QTableWidget* Tabulka_korekce = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr;

protected:
    void BuildContents() override;

private:
    std::string FileFilter() const;
    // Correction files; the filter is set in the language shown when used.
    LazyFileDialog OpenDialog1, SaveDialog1;
    CorrectionTable checked_{};
};

extern TForm_korekce* Form_korekce;

} // namespace vrx
