#pragma once
// The file statistics: the class histograms (minutes or percent) and the
// recorded extremes that the header of the current data file carries, read
// from the file itself; copied, printed, and shown as a bar graph.
#include "evaluation/FileStatistics.h"
#include "shell/FormBase.h"

#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_statistika : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_statistika(QWidget* parent = nullptr);

    void FormCreate();
    // Colours, captions, then the statistics of the current data file.
    void FormActivate() override;
    void FormResize();
    void Btn_zavritClick();
    void Btn_grafClick();
    void Zobrazitgraf1Click();
    void Hodnotyvminutch1Click();
    void Hodnotyvprocentech1Click();
    void Zkoprovattabulkudoschrnky1Click(); // histogram table to the clipboard
    void Zkoprovattabulkudoschrnky2Click(); // extremes table to the clipboard
    void Tisk1Click();                      // prints the histogram table
    void Tisk2Click();                      // prints the extremes table

    void SetupStatisticsHeaders(bool minutes);
    void LoadFileStatistics();
    void ShowHistogramGraph();

    // A table's cells as text rows (row 0 first).
    static TextGrid GridTexts(const QTableWidget* table);

    // Made with the window's contents (see BuildContents).
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* Tabulka_histogramy = nullptr;
    QTableWidget* Tabulka_extremy = nullptr;
    QPushButton* Btn_graf = nullptr;
    QPushButton* Btn_zavrit = nullptr;
    QMenu* PopupMenu_histogramy;
    QAction* Hodnotyvminutch1;
    QAction* Hodnotyvprocentech1;
    QAction* Zkoprovattabulkudoschrnky1;
    QAction* Zobrazitgraf1;
    QAction* Tisk1;
    QMenu* PopupMenu_extremy;
    QAction* Zkoprovattabulkudoschrnky2;
    QAction* Tisk2;

    // The last successful reading.
    FileHistogramTable FileHistogramCounts{};
    FileHistogramShares FileHistogramPercent{};
    std::string MeasurementFromText;
    std::string MeasurementToText;
    int StatisticsHeaderRow = 0;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CopyTable(const QTableWidget* table);
    void PrintTable(const QLabel* title, const QTableWidget* table);

    uint8_t i0InputType_ = 0; // of the file last read
    int histogramHeight_ = 187;
    std::string graphTitle_;
};

extern TForm_statistika* Form_statistika;

} // namespace vrx
