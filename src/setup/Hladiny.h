#pragma once
// The voltage level editor: a table of up to 29 named levels (name, voltage,
// presentation) that the user may edit once "edit" is ticked; every edit is
// checked, the table can be sorted by voltage, and OK writes layers.r20 (the
// previous file kept as layers.bak).
#include "setup/LevelTable.h"
#include "shell/FormBase.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_hladiny : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_hladiny(QWidget* parent = nullptr);

    void FormCreate();
    // Texts, editing state, and the table loaded from layers.r20 (the
    // built-in levels while there is none).
    void FormActivate() override;
    void CheckBox1Click();
    // After every change of an edited cell: the table's checks.
    void Tabulka_hladinySetEditText();
    void BitBtn3Click(); // sort
    void BitBtn1Click(); // save and close
    void UpdateLevelTableEditing();

    // The table as plain cells, and back.
    LevelTable Table() const;
    void SetTable(const LevelTable& table);

    // Made with the window's contents (see BuildContents).
    QTableWidget* Tabulka_hladiny = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void BuildContents() override;

private:
    std::string lineText_, phaseText_;
};

extern TForm_hladiny* Form_hladiny;

} // namespace vrx
