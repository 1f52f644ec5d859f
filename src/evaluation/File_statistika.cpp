/*
 * Shows the statistics of the current data file in two tables. They are read again from the file's
 * header on each activation and on each switch between minutes and percent. LoadFileStatistics
 * drives the flow: it reads the header, remembers the I0 input type and lays the headings over the
 * grid. On success it fills both grids through MakeFileStatistics and keeps the counts, stamps and
 * graph title. A failed read shows a message and leaves the earlier data cells under the new
 * headings. Widgets are made on first use, so each entry point calls EnsureContents before
 * touching them. Graph, copy and print work from the last good reading or from the grids' current
 * texts.
 */
#include "evaluation/File_statistika.h"

#include "datafile/DataFileLoader.h"
#include "evaluation/Hist_graf.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/TableText.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace vrx {

TForm_statistika* Form_statistika = nullptr;

namespace {

constexpr int RowHeight = 22;
constexpr int TextMargin = 8; // pixels beside a cell's text
// Height of the extremes grid before FitColumns adds a scroll bar's extent; unlike the histogram's
// height, it is a constant.
constexpr int ExtremesHeight = 120;

// Every column starts 48 pixels wide until FitColumns sets the widths. The custom menu policy
// makes the grid emit customContextMenuRequested, which BuildContents ties to a popup menu.
QTableWidget* MakeStatisticsGrid(QWidget* parent, const char* name, int rows, int columns, int x, int y,
                                 int w, int h) {
    QTableWidget* grid =
        MakeInfoTable(parent, name, rows, std::vector<int>(static_cast<size_t>(columns), 48), x, y, w, h);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    QFont font = grid->font();
    font.setPixelSize(11);
    grid->setFont(font);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// Fills a grid with texts; the fixed rows and the fixed column look like
// headings and cannot be selected.
void FillGrid(QTableWidget* grid, const TextGrid& cells, int fixedRows, int fixedColumns) {
    // The row count follows the texts, while the column count stays as the grid was made. Missing
    // items are created on demand, and a text row shorter than the grid leaves its other cells
    // empty.
    grid->setRowCount(static_cast<int>(cells.size()));
    const QBrush heading = grid->palette().button();
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem* item = grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem();
                grid->setItem(r, c, item);
            }
            const auto& row = cells[static_cast<size_t>(r)];
            item->setText(static_cast<size_t>(c) < row.size() ? Q(row[static_cast<size_t>(c)]) : QString());
            const bool fixed = r < fixedRows || c < fixedColumns;
            // Fixed cells cannot be selected and take the palette's button brush, as headings do;
            // data cells stay selectable with the default background.
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(fixed ? heading : QBrush());
        }
}

// Columns get the window's share of the width, or more where a text would
// be cut; a grid whose columns are then wider than the grid grows by its
// scroll bar, so that no row is hidden under it.
void FitColumns(QTableWidget* grid, int share, int height) {
    const QFontMetrics metrics = grid->fontMetrics();
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Each column takes the larger of the share and its widest text plus TextMargin: a share
        // of 52 with a text 60 pixels wide gives 68.
        int width = share;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                width = std::max(width, metrics.horizontalAdvance(item->text()) + TextMargin);
        grid->setColumnWidth(c, width);
        total += width;
    }
    // The frame is taken off both sides before comparing, since only the inner width shows
    // columns.
    if (total > grid->width() - 2 * grid->frameWidth())
        height += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid->resize(grid->width(), height);
}

} // namespace

TForm_statistika::TForm_statistika(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_statistika");
    setWindowTitle(QString::fromUtf8("Statistické údaje ze souboru VRX20"));
    // 840 x 507 with the frame: wide enough for the extremes' dates and
    // units in twelve columns.
    resize(832, 480);
    setSizeGripEnabled(true);
    setMinimumSize(500, 480);

    PopupMenu_histogramy = new QMenu(this);
    PopupMenu_histogramy->setObjectName("PopupMenu_histogramy");
    PopupMenu_extremy = new QMenu(this);
    PopupMenu_extremy->setObjectName("PopupMenu_extremy");
    auto item = [](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        return a;
    };
    Hodnotyvminutch1 = item(PopupMenu_histogramy, "Hodnotyvminutch1", "Hodnoty v minutách");
    Hodnotyvprocentech1 = item(PopupMenu_histogramy, "Hodnotyvprocentech1", "Hodnoty v procentech");
    Hodnotyvminutch1->setCheckable(true);
    Hodnotyvprocentech1->setCheckable(true);
    // Minutes is the starting view. The two checkable actions are not grouped, so each click
    // handler unticks the other one.
    Hodnotyvminutch1->setChecked(true);
    PopupMenu_histogramy->addSeparator();
    Zkoprovattabulkudoschrnky1 =
        item(PopupMenu_histogramy, "Zkoprovattabulkudoschrnky1", "Zkopírovat tabulku do schránky");
    Zobrazitgraf1 = item(PopupMenu_histogramy, "Zobrazitgraf1", "Zobrazit graf");
    Tisk1 = item(PopupMenu_histogramy, "Tisk1", "Tisk");
    Zkoprovattabulkudoschrnky2 =
        item(PopupMenu_extremy, "Zkoprovattabulkudoschrnky2", "Zkopírovat tabulku do schránky");
    Tisk2 = item(PopupMenu_extremy, "Tisk2", "Tisk");

    connect(Zobrazitgraf1, &QAction::triggered, this, [this] { Zobrazitgraf1Click(); });
    connect(Hodnotyvminutch1, &QAction::triggered, this, [this] { Hodnotyvminutch1Click(); });
    connect(Hodnotyvprocentech1, &QAction::triggered, this, [this] { Hodnotyvprocentech1Click(); });
    connect(Zkoprovattabulkudoschrnky1, &QAction::triggered, this,
            [this] { Zkoprovattabulkudoschrnky1Click(); });
    connect(Zkoprovattabulkudoschrnky2, &QAction::triggered, this,
            [this] { Zkoprovattabulkudoschrnky2Click(); });
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(Tisk2, &QAction::triggered, this, [this] { Tisk2Click(); });
    FormCreate();
}

// The tables, their titles and the buttons, made when the window is first
// shown or used.
void TForm_statistika::BuildContents() {
    // The histogram grid starts with eight rows, the frame without a temperature input;
    // SetupStatisticsHeaders changes the row count when the file's I0 is one.
    Label2 = MakeLabel(this, "Label2", QString::fromUtf8("Tabulka statistického rozložení napětí a proudů"),
                       15, 25, 738);
    Tabulka_histogramy =
        MakeStatisticsGrid(this, "Tabulka_histogramy", 8, StatisticsColumnCount, 15, 46, 738, 187);
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Tabulka zaznamenaných extrémů"), 15, 281, 738);
    Tabulka_extremy =
        MakeStatisticsGrid(this, "Tabulka_extremy", ExtremesRowCount, ExtremesColumnCount, 15, 305, 738, 120);
    Btn_graf = MakeButton(this, "Btn_graf", "&Graf", 584, 432);
    Btn_zavrit = MakeButton(this, "Btn_zavrit", QString::fromUtf8("Zavřít"), 680, 432);
    // A table reports the menu position in viewport coordinates, so the position is mapped to the
    // screen from the viewport.
    connect(Tabulka_histogramy, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu_histogramy->popup(Tabulka_histogramy->viewport()->mapToGlobal(at));
    });
    connect(Tabulka_extremy, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu_extremy->popup(Tabulka_extremy->viewport()->mapToGlobal(at));
    });
    connect(Btn_zavrit, &QPushButton::clicked, this, [this] { Btn_zavritClick(); });
    connect(Btn_graf, &QPushButton::clicked, this, [this] { Btn_grafClick(); });
}

void TForm_statistika::FormCreate() {
    CentreOnScreen();
}

// Colours and captions are applied again on each activation, and the title names the current data
// file. Only then are the statistics read again from that file.
void TForm_statistika::FormActivate() {
    EnsureContents();
    SetInfoPalette(Tabulka_histogramy);
    SetInfoPalette(Tabulka_extremy);
    setWindowTitle(T(920) + ": " + Q(CurrentDataFile()));
    ApplyCaptions({{Btn_graf, 923},
                   {Btn_zavrit, 924},
                   {Label2, 921},
                   {Label1, 922},
                   {Hodnotyvminutch1, 958},
                   {Hodnotyvprocentech1, 959},
                   {Zkoprovattabulkudoschrnky1, 960},
                   {Zkoprovattabulkudoschrnky2, 960},
                   {Zobrazitgraf1, 961},
                   {Tisk1, 62},
                   {Tisk2, 62}});
    LoadFileStatistics();
}

void TForm_statistika::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    FormResize();
}

// Stretches the tables and labels to the outer width less 35. Each column gets an even share of
// its table's width less 20: at an outer width of 840, a table is 805 wide and a histogram share
// is 52. The histogram keeps the height its frame asked for, and both buttons sit 70 pixels above
// the bottom edge.
void TForm_statistika::FormResize() {
    EnsureContents();
    const QSize outer = FormOuterSize(this);
    const int W = outer.width(), H = outer.height();
    for (QWidget* control :
         std::initializer_list<QWidget*>{Tabulka_histogramy, Tabulka_extremy, Label1, Label2})
        control->resize(W - 35, control->height());
    FitColumns(Tabulka_histogramy, (Tabulka_histogramy->width() - 20) / StatisticsColumnCount,
               histogramHeight_);
    FitColumns(Tabulka_extremy, (Tabulka_extremy->width() - 20) / ExtremesColumnCount, ExtremesHeight);
    Btn_zavrit->move(W - 120, H - 70);
    Btn_graf->move(Btn_zavrit->x() - 100, H - 70);
}

// Rewrites only the heading rows and the name column from the file's I0 type, keeping whatever the
// other cells hold. The texts are first padded to the new row count and to 15 columns, so the
// indices into h.cells stay within its rows.
void TForm_statistika::SetupStatisticsHeaders(bool minutes) {
    EnsureContents();
    const StatisticsHeadings h = vrx::SetupStatisticsHeaders(minutes, i0InputType_);
    StatisticsHeaderRow = h.headerRow;
    // Only the headings and the row names change; the counts stay.
    TextGrid cells = GridTexts(Tabulka_histogramy);
    cells.resize(static_cast<size_t>(h.rowCount), std::vector<std::string>(StatisticsColumnCount));
    for (size_t r = 0; r < cells.size(); ++r) {
        cells[r].resize(StatisticsColumnCount);
        for (size_t c = 0; c < cells[r].size(); ++c)
            if (static_cast<int>(r) < h.fixedRows || c == 0)
                cells[r][c] = h.cells[r][c];
    }
    FillGrid(Tabulka_histogramy, cells, h.fixedRows, 1);
    // Stored so that FormResize refits the grid to this height rather than to the starting one.
    histogramHeight_ = h.gridHeight;
    Tabulka_histogramy->resize(Tabulka_histogramy->width(), h.gridHeight);
}

void TForm_statistika::LoadFileStatistics() {
    EnsureContents();
    const bool minutes = Hodnotyvminutch1->isChecked();
    const std::string path = CurrentDataFile();
    DataFileHeader header;
    const StatisticsReadStatus status = ReadStatisticsHeader(path, header);
    // The type changes only on a good read, so a failed read keeps the headings of the file last
    // read.
    if (status == StatisticsReadStatus::Ok)
        i0InputType_ = header.ProbeCodeI0();
    // Headings are set before the status is checked, so a switch between minutes and percent
    // relabels the table even when the file cannot be read.
    SetupStatisticsHeaders(minutes);
    switch (status) {
    case StatisticsReadStatus::Ok:
        break;
    case StatisticsReadStatus::CannotOpen:
        ShowMessage(953, 952, MsgIcon::Error);
        return;
    case StatisticsReadStatus::TooShort:
        ShowHeaderProblem(HeaderStatus::TooShort);
        return;
    case StatisticsReadStatus::NotDataFile:
        ShowHeaderProblem(HeaderStatus::NotDataFile);
        return;
    }
    const FileStatisticsView view = MakeFileStatistics(header, minutes);
    // A good read overwrites every cell, the fixed ones included, with the freshly built view.
    FillGrid(Tabulka_histogramy, view.histogram.cells, view.histogram.fixedRows, 1);
    FillGrid(Tabulka_extremy, view.extremes, 1, 1);
    FileHistogramCounts = view.counts;
    MeasurementFromText = view.texts.from;
    MeasurementToText = view.texts.to;
    graphTitle_ = view.texts.graphTitle;
    // Runs after the fill so the column widths fit the new texts.
    FormResize();
    Label2->setText(Q(view.texts.histogramLabel));
    Label1->setText(Q(view.texts.extremesLabel));
}

void TForm_statistika::ShowHistogramGraph() {
    // Percentages come from the counts of the last good reading, not from the grid, so they are
    // the same in either view. Without a graph window the shares are still stored, but nothing is
    // shown.
    FileHistogramPercent = HistogramPercentages(FileHistogramCounts);
    if (!Form_hgraf)
        return;
    Form_hgraf->SetHistogramGraphData(FileHistogramPercent, graphTitle_,
                                      i0InputType_ == TemperatureProbeCode);
    Form_hgraf->ShowModal();
}

void TForm_statistika::Btn_zavritClick() {
    accept();
}

void TForm_statistika::Btn_grafClick() {
    ShowHistogramGraph();
}

void TForm_statistika::Zobrazitgraf1Click() {
    ShowHistogramGraph();
}

// Ticks minutes, unticks percent and reads the file again rather than converting the texts already
// in the grid.
void TForm_statistika::Hodnotyvminutch1Click() {
    Hodnotyvminutch1->setChecked(true);
    Hodnotyvprocentech1->setChecked(false);
    LoadFileStatistics();
}

void TForm_statistika::Hodnotyvprocentech1Click() {
    Hodnotyvprocentech1->setChecked(true);
    Hodnotyvminutch1->setChecked(false);
    LoadFileStatistics();
}

// Every row gets one entry per column; a cell without an item reads as empty.
TextGrid TForm_statistika::GridTexts(const QTableWidget* table) {
    TextGrid rows(static_cast<size_t>(table->rowCount()));
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            rows[static_cast<size_t>(r)].push_back(item ? S(item->text()) : std::string());
        }
    return rows;
}

void TForm_statistika::CopyTable(const QTableWidget* table) {
    QApplication::clipboard()->setText(Q(ClipboardText(GridTexts(table))));
}

void TForm_statistika::Zkoprovattabulkudoschrnky1Click() {
    EnsureContents();
    CopyTable(Tabulka_histogramy);
}

void TForm_statistika::Zkoprovattabulkudoschrnky2Click() {
    EnsureContents();
    CopyTable(Tabulka_extremy);
}

// Nothing is printed unless a printer is chosen; the table goes out in landscape under its label's
// current text.
void TForm_statistika::PrintTable(const QLabel* title, const QTableWidget* table) {
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    PrintStringGrid(S(title->text()), GridTexts(table), PrintOrientation::Landscape, 0);
}

void TForm_statistika::Tisk1Click() {
    EnsureContents();
    PrintTable(Label2, Tabulka_histogramy);
}

void TForm_statistika::Tisk2Click() {
    EnsureContents();
    PrintTable(Label1, Tabulka_extremy);
}

} // namespace vrx
