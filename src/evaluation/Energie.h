#pragma once
// The energy window: the active and reactive energy of the loaded data file
// per phase over a chosen span, interval by interval (table page), as a
// balance of the span (balance page), and the current phasors of the span's
// records (picture page); with copying, a text export and printing.
#include "evaluation/EnergyEvaluation.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <QImage>

#include <string>
#include <vector>

class QAction;
class QDateEdit;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimeEdit;

namespace vrx {

class TextTableModel;

class TForm_energie : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_energie(QWidget* parent = nullptr);
    ~TForm_energie() override;

    void FormCreate();
    // Every showing starts from the whole file and the default interval.
    void FormActivate() override;
    void FormResize();
    void TabSheet1Resize();
    void TabSheet2Resize();
    void TabSheet5Resize();
    void BitBtn1Click(); // span := whole file
    void BitBtn2Click(); // span start := first record
    void BitBtn3Click(); // span end := last record
    void BitBtn4Click(); // compute and draw
    void DateTimePicker1Change();
    void DateTimePicker3Change();
    void CSpinEdit2Change();

    void ComputeEnergy();
    bool IntervalFitsPeriod() const;
    void SetWholeFileSpan();
    void LayoutBalanceTable();
    void ClearBalanceTable();
    void FillBalanceTable();
    void DrawEnergyPhasors();

    // Pop-up menu commands.
    void Zkoprovatdoschrnky1Click();    // copy the interval table
    void Zkoprovatvbrdoschrnky1Click(); // copy its selection
    void Exportdosouboru1Click();       // export it (asks for the file)
    void Tisk1Click();                  // print it
    void Zkoprovatdoschrnky4Click();    // copy the picture
    void Tisk2Click();                  // print the picture
    void Zkoprovat1Click();             // copy the balance table
    void Vytisknout1Click();            // print the balance table

    // The export into a named file; false when it failed (the user has been told).
    bool ExportIntervalTable(const std::string& path);
    bool PrintIntervalTable();
    bool PrintBalanceTable();
    bool PrintPicture();

    // What the window shows, as plain values.
    double SpanStart() const; // date of DateTimePicker1 + time of DateTimePicker2
    double SpanEnd() const;   // date of DateTimePicker3 + time of DateTimePicker4
    void SetSpanStart(double value);
    void SetSpanEnd(double value);
    EnergyInterval Interval() const;
    void SetInterval(const EnergyInterval& interval);
    const EnergyResult& Results() const { return result_; }
    // The interval table with its heading row, and the balance table.
    std::vector<TextRow> IntervalGrid() const;
    std::vector<TextRow> BalanceGrid() const;
    // "Energy from <date> <time> to <date> <time>" of the prints and the balance copy.
    std::string SpanTitle() const;
    const QImage& Picture() const { return picture_; }

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QProgressBar* Procenta = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QFrame* Bevel1 = nullptr;
    QSpinBox* CSpinEdit1 = nullptr;
    QSpinBox* CSpinEdit2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableView* Tabulka_energie = nullptr;
    QTableView* Tabulka_bilance = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Zkoprovatdoschrnky1 = nullptr;
    QAction* Zkoprovatvbrdoschrnky1 = nullptr;
    QAction* Exportdosouboru1 = nullptr;
    QAction* Tisk1 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* Zkoprovatdoschrnky4 = nullptr;
    QAction* Tisk2 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Zkoprovat1 = nullptr;
    QAction* Vytisknout1 = nullptr;
    LazyFileDialog SaveDialog1;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ShowInterval(const EnergyInterval& interval);
    void SetBusy(bool busy);
    void SizeEnergyColumns();

    TextTableModel* energyModel_ = nullptr;
    TextTableModel* balanceModel_ = nullptr;
    EnergyResult result_;
    bool hasTotals_ = false;
    bool computing_ = false;
    bool drawing_ = false;
    double spanStartLimit_ = 0; // EnergySpanStart
    double spanEndLimit_ = 0;   // EnergySpanEnd
    QImage picture_;
};

extern TForm_energie* Form_energie;

} // namespace vrx
