#pragma once
// The live statistics window: the monitor's class histograms and extremes,
// its last fifteen quarter-hour values and floating averages in four tables,
// the live histogram and the quarter-hour graph, on four pages. It reads them
// when it comes to the front, on every refresh command and every 60 s while
// automatic refresh is ticked; tables and pictures are copied and printed.
#include "live/LiveStatistics.h"
#include "live/LiveStatisticsPictures.h"
#include "shell/FormBase.h"

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace vrx {

class PictureBox;

// The two pictures.
enum class StatisticsPicture { Histogram, QuarterHours };

class TForm_histogramy : public TFormBase, private LiveStatisticsView {
    Q_OBJECT
public:
    explicit TForm_histogramy(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void FormHide();
    void CheckBox15Click();
    void Timer1Timer();
    // Every refresh command (buttons, double clicks, quantity boxes, bar
    // styles) and the timer come here. Skipped while another refresh, an
    // exchange or a modal box over this window runs; the timer is paused
    // while it runs, so that ticks cannot pile up.
    LiveStatisticsOutcome RefreshLiveHistograms();
    bool RefreshMayStart() const;

    // Copies and printouts. A printout refreshes first and prints nothing
    // when that fails (it would show old values under today's date).
    void CopySelection(StatisticsPart table);
    void CopyWholeTable(StatisticsPart table);
    void PrintTable(StatisticsPart table);
    void CopyPicture(StatisticsPicture picture);
    void PrintPicture(StatisticsPicture picture);
    // The printouts after the print dialog: refresh, then print. False when
    // the refresh or the printout failed.
    bool PrintTableRefreshed(StatisticsPart table);
    bool PrintPictureRefreshed(StatisticsPicture picture);
    // The heading of a table's printout: its label and the print title.
    std::string TablePrintTitle(StatisticsPart table) const;

    const LiveStatistics& Statistics() const { return stats_; }
    const QImage& PictureImage(StatisticsPicture picture) const;
    QTableWidget* Table(StatisticsPart table) const;
    BarStyle ChosenBarStyle() const;

    QTabWidget* Zalozky;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet1;
    QWidget* TabSheet4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QTableWidget* Tabulka_histogramy;
    QTableWidget* Tabulka_extremy;
    QTableWidget* Tabulka_15min;
    QTableWidget* Tabulka_prumery;
    PictureBox* Image1;
    PictureBox* Image2;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    std::array<QCheckBox*, StatisticsQuantities> HistogramBoxes; // CheckBox1 .. CheckBox7
    std::array<QCheckBox*, StatisticsQuantities> GraphBoxes;     // CheckBox8 .. CheckBox14
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QCheckBox* CheckBox15;
    QPushButton* Button_aktualizovat;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn9;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QTimer* Timer1;
    // PopupMenu1 .. PopupMenu4 of the tables, 5 and 6 of the pictures.
    std::array<QMenu*, 6> PopupMenus{};
    std::array<QAction*, 3> SelectionItems{};  // Vbrdoschrnky1 .. 3
    std::array<QAction*, 4> WholeTableItems{}; // Celtabulkadoschrnky1 .. 4
    std::array<QAction*, 6> PrintItems{};      // Tisk1 .. Tisk6
    std::array<QAction*, 2> PictureItems{};    // Kopieobrzkudoschrnky1, Zkoprovatobrzekdoschrnky1

protected:
    void BuildContents() override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RefreshDeviceStatus() override;
    void ShowPart(const LiveStatistics& statistics, StatisticsPart part) override;
    void ShowTable(StatisticsPart part);
    void DrawPicture(StatisticsPicture picture);
    void ResumeTimer();
    void ApplyTexts();
    QTableWidget* MakeGrid(QWidget* page, const char* name, int rows, std::vector<int> widths, int x, int y,
                           int w, int h, StatisticsPart part);
    const TextGrid& Cells(StatisticsPart table) const;

    LiveStatistics stats_;
    bool refreshing_ = false;
};

extern TForm_histogramy* Form_histogramy;

} // namespace vrx
