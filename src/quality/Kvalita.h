#pragma once
// The quality window: the voltage-quality evaluation of the loaded data file
// over a chosen date-time range, as a table of requirements, measured
// extremes and verdicts on its first page and as a picture of the 10-minute
// values on its second, with printing and copying.
#include "quality/VoltageQuality.h"
#include "shell/FormBase.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QWidget;

namespace vrx {

class TForm_kvalita : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_kvalita(QWidget* parent = nullptr);

    void FormCreate();
    // Texts, the whole file's range and one evaluation.
    void FormActivate() override;
    void FormResize();
    // One evaluation run: the table and the picture anew. A run asked for
    // while one is going on (a resize or a button handled while the run lets
    // events run) is made once the current run has ended.
    void EvaluateVoltageQuality();
    void ResetQualityRange();

    void SpeedButton1Click(); // start of the range := first record
    void SpeedButton2Click(); // the whole file
    void SpeedButton3Click(); // end of the range := last record
    void SpeedButton4Click(); // evaluate again (also SpeedButton5, 6, 7)
    void DateTimePicker1Change();
    void DateTimePicker3Change();
    void Nastavenparamtervyhodnocenkvality1Click(); // the limits dialog (also SpeedButton10)
    void Nastavenparametrvyhodnocenkvality1Click();
    void Vytisknoutobrzek1Click();     // print the picture (also SpeedButton9)
    void Uloitobrzekdoschrnky1Click(); // copy the picture (also SpeedButton8)
    void Vytisknouttabulku1Click();
    void Zkoprovatdoschrnky1Click();

    // The range the pickers show (days since 1899-12-30).
    double RangeStart() const;
    double RangeEnd() const;
    void SetRangeStart(double value);
    void SetRangeEnd(double value);
    // Title of the table and the picture: the range's dates in the system's
    // short format.
    QString TableTitle() const;
    // The table as the clipboard receives it.
    std::string TableCopyText() const;
    // The cells of the table, row by row.
    std::vector<std::vector<std::string>> TableRows() const;
    const QImage& Picture() const { return picture_; }
    const VoltageQualityResult& LastResult() const { return result_; }

    double QualityRangeFrom = 0; // first record of the loaded file
    double QualityRangeTo = 0;   // last record

    // The pages, made with the window's contents (see BuildContents); the
    // window's public methods make them first.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // data file
    QLabel* Label6 = nullptr; // measurement name
    QLabel* Label7 = nullptr; // operator
    QLabel* Label8 = nullptr; // note
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr; // marks of all values
    QToolButton* SpeedButton7 = nullptr; // marks of the retained values
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QTableWidget* Tabulka_kvalita = nullptr;
    QLabel* Image1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QMenu* PopupMenu1; // the picture's
    QAction* Vytisknoutobrzek1;
    QAction* Uloitobrzekdoschrnky1;
    QAction* Nastavenparamtervyhodnocenkvality1;
    QMenu* PopupMenu2; // the table's
    QAction* Zkoprovatdoschrnky1;
    QAction* Vytisknouttabulku1;
    QAction* Nastavenparametrvyhodnocenkvality1;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RunOnce();
    void SetProgress(int percent);
    void ShowPicture();
    void SetBusyCursor(bool busy);
    void FillTable(const QualityTableBody& cells, bool body);
    void ReportRefusal();
    void SizeColumns();

    QImage picture_;
    VoltageQualityResult result_;
    bool running_ = false;
    bool rerun_ = false;
    bool activated_ = false;
    bool reportRefusal_ = false;
    QSize lastRunSize_; // the window's size at the last run
};

extern TForm_kvalita* Form_kvalita;

} // namespace vrx
