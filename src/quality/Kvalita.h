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

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5; // data file
    QLabel* Label6; // measurement name
    QLabel* Label7; // operator
    QLabel* Label8; // note
    QLabel* Label9;
    QLabel* Label10;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QDateEdit* DateTimePicker3;
    QTimeEdit* DateTimePicker4;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6; // marks of all values
    QToolButton* SpeedButton7; // marks of the retained values
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QTableWidget* Tabulka_kvalita;
    QLabel* Image1;
    QProgressBar* ProgressBar1;
    QMenu* PopupMenu1; // the picture's
    QAction* Vytisknoutobrzek1;
    QAction* Uloitobrzekdoschrnky1;
    QAction* Nastavenparamtervyhodnocenkvality1;
    QMenu* PopupMenu2; // the table's
    QAction* Zkoprovatdoschrnky1;
    QAction* Vytisknouttabulku1;
    QAction* Nastavenparametrvyhodnocenkvality1;

protected:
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
