#pragma once
// The interval table: every record of the current data file as one row (its
// time, one column per recorded quantity, its events), read from the file
// itself, in percent of the range or in absolute values, with phase angles
// or power factors; exported as text and copied to the clipboard.
#include "evaluation/IntervalTable.h"
#include "shell/FormBase.h"

#include <functional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace vrx {

class CellGrid;

class TForm_intervaly : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_intervaly(QWidget* parent = nullptr);
    ~TForm_intervaly() override;

    void FormCreate();
    // Captions, relative values and phase angles, then the table.
    void FormActivate() override;
    void FormResize();
    void Btn_zavritClick();
    void Btn_exportClick();
    void Btn_grafClick();
    void Export1Click();
    void Koprovatvbrdoschrnky1Click();
    void Hodnotyvprocentech1Click();
    void Absolutnhodnoty1Click();
    void Fzovposunyo1Click();
    void inkcosF1Click();

    // Reads the current data file again and builds the table.
    void LoadIntervalTable();
    void LayoutIntervalForm();
    // Asks for a file name and writes the whole table into it.
    void ExportIntervalTable();

    // True while the table loads or exports (the pop-up menu is off then).
    bool Busy() const { return busy_; }
    const IntervalTable& Table() const { return table_; }
    // The grid's selected block in grid coordinates (row 0 the headings);
    // false when nothing is selected.
    bool SelectedBlock(int& left, int& right, int& top, int& bottom) const;

    // The save dialog; tests replace it. Returns the chosen path or "".
    std::function<std::string()> RunSaveDialog;

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr; // progress text
    QProgressBar* ProgressBar1 = nullptr;
    CellGrid* Tabulka_intervaly = nullptr;
    QPushButton* Btn_export = nullptr;
    QPushButton* Btn_graf = nullptr;
    QPushButton* Btn_zavrit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Hodnotyvprocentech1 = nullptr;
    QAction* Absolutnhodnoty1 = nullptr;
    QAction* Fzovposunyo1 = nullptr;
    QAction* inkcosF1 = nullptr;
    QAction* Export1 = nullptr;
    QAction* Koprovatvbrdoschrnky1 = nullptr;

    // Set by the close button; the load stops at its next step.
    bool IntervalLoadCancel = false;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void SetBusy(bool busy);
    // Shows a table (null: the time heading over one empty row); a file of
    // the statistics alone shows the headings over one empty row.
    void ShowTable(const IntervalTable* table, bool statisticsOnly = false);
    void FitColumnWidths();
    std::string ChooseExportFile();

    IntervalTable table_;
    bool busy_ = false;
};

extern TForm_intervaly* Form_intervaly;

} // namespace vrx
