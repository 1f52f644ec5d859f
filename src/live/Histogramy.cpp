/*
 * A statistics dialog with four pages: tables of minute histograms and extremes, the last
 * quarter-hour values with floating averages, a histogram picture, and a quarter-hour graph. All
 * the data live in stats_. RefreshLiveStatistics fills stats_ and calls back into the window
 * (ShowPart, RefreshDeviceStatus) as each part arrives. Refreshes come from the buttons, boxes,
 * double clicks, a one-minute timer, activation and printing. RefreshMayStart and the refreshing_
 * flag keep one refresh from starting inside another, and the timer is stopped while a refresh or
 * a print runs. Widgets are built only through EnsureContents, and ApplyTexts puts every caption
 * into the language.
 */
#include "live/Histogramy.h"

#include "link/DeviceStatus.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/RangeCommands.h"
#include "live/LivePainting.h"
#include "shell/Clock.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/ShellEvents.h"
#include "shell/SystemNumberLocale.h"
#include "shell/TableText.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace vrx {

TForm_histogramy* Form_histogramy = nullptr;

namespace {

// One automatic refresh per minute, while CheckBox15 is ticked and the window is visible.
constexpr int RefreshIntervalMs = 60000;
// The pictures: page width less 90 pixels, heights as laid out.
constexpr int PictureWidth = 671;
constexpr int HistogramHeight = 457;
constexpr int GraphHeight = 473;
constexpr int GridRowHeight = 24;
// Message of a printout that was not made because the refresh failed.
constexpr int PrintCaptionId = 700;
constexpr int PrintNotRefreshedId = 818;

// Box captions until ApplyTexts replaces them, in the order U1, U2, U3, I0, I1, I2, I3 that the
// quantity index i follows everywhere.
const char* const QuantityDefaults[StatisticsQuantities] = {"U1", "U2", "U3", "I0", "I1", "I2", "I3"};
// Text ids per quantity. For index 3, ApplyTexts uses 815 instead when stats_.temperature is set.
const int QuantityTexts[StatisticsQuantities] = {713, 714, 715, 716, 717, 718, 719};
// The labels over the tables, whose captions head their printouts.
const int TableLabelTexts[StatisticsPartCount] = {706, 711, 712, 804};

// The enum's order must match the order of the arrays in Table and Cells: histograms, extremes,
// quarter hours, averages.
int Index(StatisticsPart part) {
    return static_cast<int>(part);
}

// Both Window and Button are set, so the box's whole background takes the colour. `colour` is in
// BGR order, which BgrColour converts.
void ColourBox(QCheckBox* box, uint32_t colour, bool whiteText) {
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, BgrColour(colour));
    p.setColor(QPalette::Button, BgrColour(colour));
    p.setColor(QPalette::WindowText, whiteText ? Qt::white : Qt::black);
    box->setPalette(p);
}

QPushButton* PictureButton(QWidget* page, const char* name, int x, int y, int w, const QIcon& icon,
                           const char* hint) {
    // A 25-pixel-high button that shows only an icon, with a Czech hint until ApplyTexts.
    QPushButton* b = MakeButton(page, name, QString(), x, y, w, 25);
    b->setIcon(icon);
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

TForm_histogramy::TForm_histogramy(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_histogramy");
    setWindowTitle(QString::fromUtf8("Histogramy"));
    // A dialog with a title and a close button only, at a fixed size, so the page layout never has
    // to adapt.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(785, 536);
}

// The pages with their tables, pictures, boxes and menus: built before the
// window is first shown or used.
void TForm_histogramy::BuildContents() {
    Zalozky = MakePageControl(this, "Zalozky", 8, 8, 769, 521);
    // Pages are added in the order Tables, 15 min, Histogram, Graf 15 min, which differs from the
    // sheet numbers.
    auto page = [this](QWidget*& sheet, const char* name, const char* text) {
        sheet = new QWidget;
        sheet->setObjectName(name);
        Zalozky->addTab(sheet, QString::fromUtf8(text));
    };
    page(TabSheet2, "TabSheet2", "Tabulky");
    page(TabSheet3, "TabSheet3", "15 min");
    page(TabSheet1, "TabSheet1", "Histogram");
    page(TabSheet4, "TabSheet4", "Graf 15 min");

    // Tables page.
    QFont large = font();
    large.setPixelSize(16);
    QFont medium = font();
    medium.setPixelSize(13);
    Label1 =
        MakeLabel(TabSheet2, "Label1", QString::fromUtf8("Histogramy minutových hodnot"), 8, 16, 600, 22);
    Label1->setFont(large);
    // 8 rows and 15 columns: the heading column is 53 pixels and the value columns are 48.
    Tabulka_histogramy = MakeGrid(TabSheet2, "Tabulka_histogramy", 8,
                                  {53, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48}, 8, 48, 745,
                                  205, StatisticsPart::Histograms);
    Label2 = MakeLabel(TabSheet2, "Label2", QString::fromUtf8("Extrémy"), 8, 296, 600, 22);
    Label2->setFont(large);
    // 4 rows and 12 columns.
    Tabulka_extremy =
        MakeGrid(TabSheet2, "Tabulka_extremy", 4, {50, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62, 62}, 8, 328,
                 749, 105, StatisticsPart::Extremes);
    Label3 = MakeLabel(TabSheet2, "Label3", QString::fromUtf8("Čas přístroje:"), 8, 456, 150);
    Label4 = MakeLabel(TabSheet2, "Label4", QString(), 160, 456, 340);
    Button_aktualizovat = MakeButton(TabSheet2, "Button_aktualizovat", "&Aktualizovat", 512, 456, 105, 25);
    BitBtn7 = MakeButton(TabSheet2, "BitBtn7", QString::fromUtf8("Zrušit"), 632, 456, 113, 25);

    // Quarter-hour values page.
    Label5 = MakeLabel(TabSheet3, "Label5", QString::fromUtf8("Posledních 15 čtvrthodinových hodnot"), 16, 16,
                       600, 18);
    Label5->setFont(medium);
    Label8 = MakeLabel(TabSheet3, "Label8", QString(), 560, 16, 190, 18);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // 16 columns of 45 pixels, with a 42-pixel first column, over 11 rows.
    std::vector<int> quarterWidths(16, 45);
    quarterWidths[0] = 42;
    Tabulka_15min = MakeGrid(TabSheet3, "Tabulka_15min", 11, quarterWidths, 16, 40, 737, 279,
                             StatisticsPart::QuarterHours);
    Label6 =
        MakeLabel(TabSheet3, "Label6", QString::fromUtf8("Plovoucí čtvrthodinové průměry"), 16, 352, 600, 18);
    Label6->setFont(medium);
    // 2 rows and 14 columns. Averages have no heading column, only a heading row (see MakeGrid).
    Tabulka_prumery =
        MakeGrid(TabSheet3, "Tabulka_prumery", 2, {51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 52, 52, 52, 52},
                 16, 376, 737, 54, StatisticsPart::Averages);
    BitBtn8 = MakeButton(TabSheet3, "BitBtn8", "&Aktualizovat", 512, 456, 105, 25);
    BitBtn9 = MakeButton(TabSheet3, "BitBtn9", QString::fromUtf8("Zrušit"), 632, 456, 113, 25);
    for (QPushButton* b : {Button_aktualizovat, BitBtn8})
        b->setIcon(StandardIcon(QStyle::SP_BrowserReload));
    for (QPushButton* b : {BitBtn7, BitBtn9}) {
        b->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
        // Cancel rejects the dialog. The hide that follows is not spontaneous, so FormHide stops
        // the timer.
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
    for (QPushButton* b : {Button_aktualizovat, BitBtn8})
        connect(b, &QPushButton::clicked, this, [this] { RefreshLiveHistograms(); });

    // Histogram page.
    Image1 = new PictureBox(TabSheet1, "Image1", 8, 16, PictureWidth, HistogramHeight);
    Label7 = MakeLabel(TabSheet1, "Label7", QString::fromUtf8("Čas přístroje:"), 8, 480, 100);
    Label9 = MakeLabel(TabSheet1, "Label9", QString(), 112, 480, 400);
    GroupBox1 = MakeGroupBox(TabSheet1, "GroupBox1", QString::fromUtf8("Zobrazit"), 688, 8, 65, 201);
    GroupBox3 = MakeGroupBox(TabSheet1, "GroupBox3", "Styl", 688, 216, 70, 97);
    RadioButton1 = MakeRadioButton(GroupBox3, "RadioButton1", "Obrys", 4, 20, 65);
    RadioButton2 = MakeRadioButton(GroupBox3, "RadioButton2", QString::fromUtf8("Výplň"), 4, 44, 65);
    RadioButton3 = MakeRadioButton(GroupBox3, "RadioButton3", "Vedle", 4, 68, 65);
    // When neither of the first two is checked, ChosenBarStyle returns SideBySide, so this is the
    // starting style.
    RadioButton3->setChecked(true);
    QFont small = font();
    small.setPixelSize(11);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        r->setFont(small);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, [this] { RefreshLiveHistograms(); });
    BitBtn3 = PictureButton(TabSheet1, "BitBtn3", 696, 400, 49, StandardIcon(QStyle::SP_BrowserReload),
                            "Znovu načíst a zobrazit graf");
    BitBtn1 = PictureButton(TabSheet1, "BitBtn1", 696, 424, 49, CopyIcon(), "Zkopírovat obrázek do schránky");
    BitBtn2 = PictureButton(TabSheet1, "BitBtn2", 696, 448, 49, PrintIcon(), "Vytisknout obrázek");

    // Quarter-hour graph page.
    Image2 = new PictureBox(TabSheet4, "Image2", 8, 16, PictureWidth, GraphHeight);
    GroupBox2 = MakeGroupBox(TabSheet4, "GroupBox2", QString::fromUtf8("Zobrazit"), 696, 8, 57, 201);
    BitBtn4 = PictureButton(TabSheet4, "BitBtn4", 704, 400, 41, StandardIcon(QStyle::SP_BrowserReload),
                            "Znovu načíst a zobrazit graf");
    BitBtn5 = PictureButton(TabSheet4, "BitBtn5", 704, 424, 41, CopyIcon(), "Zkopírovat obrázek do schránky");
    BitBtn6 = PictureButton(TabSheet4, "BitBtn6", 704, 448, 41, PrintIcon(), "Vytisknout obrázek");
    for (QPushButton* b : {BitBtn3, BitBtn4})
        connect(b, &QPushButton::clicked, this, [this] { RefreshLiveHistograms(); });
    // Each copy button copies the picture of its own page.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { CopyPicture(StatisticsPicture::Histogram); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { CopyPicture(StatisticsPicture::QuarterHours); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PrintPicture(StatisticsPicture::Histogram); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PrintPicture(StatisticsPicture::QuarterHours); });

    // Quantity boxes; in the graph's group the I0 box stands last.
    const int graphSlot[StatisticsQuantities] = {0, 1, 2, 6, 3, 4, 5};
    for (int i = 0; i < StatisticsQuantities; ++i) {
        const std::string h = "CheckBox" + std::to_string(i + 1);
        // Histogram boxes are named CheckBox1 to CheckBox7 and graph boxes CheckBox8 to
        // CheckBox14. CheckBox15 is the automatic refresh box.
        const std::string g = "CheckBox" + std::to_string(i + 8);
        HistogramBoxes[i] = MakeCheckBox(GroupBox1, h.c_str(), QuantityDefaults[i], 8, 24 + 24 * i, 50);
        GraphBoxes[i] =
            MakeCheckBox(GroupBox2, g.c_str(), QuantityDefaults[i], 8, 24 + 24 * graphSlot[i], 42);
        for (QCheckBox* box : {HistogramBoxes[i], GraphBoxes[i]}) {
            box->setChecked(true);
            // Indices 0 to 3 (U1, U2, U3, I0) get white text, and the rest get black text on their
            // colour.
            ColourBox(box, StatisticsColour[i], i <= 3);
            // Ticking or unticking a quantity runs a full refresh, which redraws the pictures with
            // the new choice.
            connect(box, &QCheckBox::clicked, this, [this] { RefreshLiveHistograms(); });
        }
    }

    CheckBox15 = MakeCheckBox(this, "CheckBox15", "Automaticky aktualizovat", 624, 8, 155);
    CheckBox15->setChecked(true);
    connect(CheckBox15, &QCheckBox::toggled, this, [this] { CheckBox15Click(); });

    // Not started here. CheckBox15Click starts it only when the box is ticked and the window is
    // visible.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(RefreshIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Pop-up menus: tables 1-4, pictures 5 and 6.
    QWidget* owners[6] = {Tabulka_histogramy, Tabulka_extremy, Tabulka_15min,
                          Tabulka_prumery,    Image1,          Image2};
    for (int m = 0; m < 6; ++m)
        PopupMenus[m] = new QMenu(this);
    // Menus 0 to 3 belong to the tables. Only the first three get a selection item, so Averages
    // has none. PrintItems holds entries 0 to 3 for the tables and 4 and 5 for the pictures.
    for (int t = 0; t < StatisticsPartCount; ++t) {
        const auto part = static_cast<StatisticsPart>(t);
        if (t < 3) {
            SelectionItems[t] = PopupMenus[t]->addAction(QString::fromUtf8("Výběr do schránky"));
            connect(SelectionItems[t], &QAction::triggered, this, [this, part] { CopySelection(part); });
        }
        WholeTableItems[t] = PopupMenus[t]->addAction(QString::fromUtf8("Celá tabulka do schránky"));
        connect(WholeTableItems[t], &QAction::triggered, this, [this, part] { CopyWholeTable(part); });
        PrintItems[t] = PopupMenus[t]->addAction("Tisk");
        connect(PrintItems[t], &QAction::triggered, this, [this, part] { PrintTable(part); });
        // owners[0] to owners[3] are the tables made by MakeGrid, so the cast matches.
        auto* table = static_cast<QTableWidget*>(owners[t]);
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu* menu = PopupMenus[t];
        connect(table, &QWidget::customContextMenuRequested, this,
                [table, menu](const QPoint& at) { menu->exec(table->viewport()->mapToGlobal(at)); });
    }
    PictureItems[0] = PopupMenus[4]->addAction(QString::fromUtf8("Kopie obrázku do schránky"));
    PictureItems[1] = PopupMenus[5]->addAction(QString::fromUtf8("Zkopírovat obrázek do schránky"));
    for (int p = 0; p < 2; ++p) {
        const auto picture = static_cast<StatisticsPicture>(p);
        PrintItems[4 + p] = PopupMenus[4 + p]->addAction("Tisk");
        connect(PictureItems[p], &QAction::triggered, this, [this, picture] { CopyPicture(picture); });
        connect(PrintItems[4 + p], &QAction::triggered, this, [this, picture] { PrintPicture(picture); });
        auto* box = static_cast<PictureBox*>(owners[4 + p]);
        box->PopupMenu = PopupMenus[4 + p];
        // A double click on either picture refreshes, just as on the tables and on the window.
        box->DoubleClicked = [this] { RefreshLiveHistograms(); };
    }

    // The dialog opens on the histogram picture page, even though that page is third in the tab
    // order.
    Zalozky->setCurrentWidget(TabSheet1);
    FormCreate();
}

QTableWidget* TForm_histogramy::MakeGrid(QWidget* page, const char* name, int rows, std::vector<int> widths,
                                         int x, int y, int w, int h, StatisticsPart part) {
    QTableWidget* table = MakeInfoTable(page, name, rows, std::move(widths), x, y, w, h);
    table->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    table->setShowGrid(true);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideNone);
    // The small font of the laid-out column widths.
    QFont cellFont = table->font();
    cellFont.setPixelSize(11);
    table->setFont(cellFont);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this] { RefreshLiveHistograms(); });
    // Averages have no heading column, so only their row 0 is styled as a heading.
    const bool headingColumn = part != StatisticsPart::Averages;
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            const bool heading = r == 0 || (headingColumn && c == 0);
            // Heading cells take the button colour and cannot be selected, so a selection covers
            // values only. The other cells take InfoColour.
            item->setBackground(heading ? QApplication::palette().color(QPalette::Button) : InfoColour);
            if (heading)
                item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        }
    return table;
}

void TForm_histogramy::FormCreate() {
    CentreOnScreen();
    // The timer does not run until activation calls CheckBox15Click.
    Timer1->stop();
}

void TForm_histogramy::hideEvent(QHideEvent* event) {
    TFormBase::hideEvent(event);
    // Only a hide made by the program (such as reject) stops the timer. A hide from the window
    // system, such as minimising, leaves it running.
    if (!event->spontaneous())
        FormHide();
}

// A double click anywhere on the dialog refreshes.
void TForm_histogramy::mouseDoubleClickEvent(QMouseEvent*) {
    RefreshLiveHistograms();
}

// Timer1 is made in BuildContents, so EnsureContents must come first.
void TForm_histogramy::FormHide() {
    EnsureContents();
    Timer1->stop();
}

void TForm_histogramy::ApplyTexts() {
    setWindowTitle(T(700));
    Zalozky->setTabText(Zalozky->indexOf(TabSheet2), T(701));
    Zalozky->setTabText(Zalozky->indexOf(TabSheet3), T(702));
    Zalozky->setTabText(Zalozky->indexOf(TabSheet1), T(703));
    Zalozky->setTabText(Zalozky->indexOf(TabSheet4), T(704));
    // The picture buttons' hints in the language: refresh, copy, print.
    for (auto [button, id] : {std::pair{BitBtn3, 606},
                              {BitBtn4, 606},
                              {BitBtn1, 2304},
                              {BitBtn5, 2304},
                              {BitBtn2, 2303},
                              {BitBtn6, 2303}})
        button->setToolTip(T(id));
    ApplyCaptions({{CheckBox15, 705},
                   {Label1, 706},
                   {Label3, 707},
                   {Label7, 707},
                   {Button_aktualizovat, 709},
                   {BitBtn7, 710},
                   {BitBtn8, 709},
                   {BitBtn9, 710},
                   {Label2, 711},
                   {Label5, 712},
                   {Label6, 804},
                   {GroupBox3, 805},
                   {RadioButton1, 806},
                   {RadioButton2, 807},
                   {RadioButton3, 808},
                   {GroupBox1, 809},
                   {GroupBox2, 809},
                   {PictureItems[0], 812},
                   {PictureItems[1], 812}});
    for (QAction* a : SelectionItems)
        a->setText(T(810));
    for (QAction* a : WholeTableItems)
        a->setText(T(811));
    for (QAction* a : PrintItems)
        a->setText(T(62));
    for (int i = 0; i < StatisticsQuantities; ++i) {
        // The fourth quantity is shown as temperature when stats_.temperature is set. Otherwise
        // each index takes its own text.
        const int id = i == 3 && stats_.temperature ? 815 : QuantityTexts[i];
        HistogramBoxes[i]->setText(T(id));
        GraphBoxes[i]->setText(T(id));
    }
    // Headings depend on the language and on temperature, so they are rebuilt and every table is
    // rewritten.
    FillStatisticsHeadings(stats_.tables, stats_.temperature);
    for (int t = 0; t < StatisticsPartCount; ++t)
        ShowTable(static_cast<StatisticsPart>(t));
}

void TForm_histogramy::FormActivate() {
    EnsureContents();
    // Activated again from inside a running refresh (its message box closed):
    // that refresh goes on, nothing is read here.
    if (refreshing_) {
        ApplyTexts();
        return;
    }
    // stats_.temperature is updated only when the link may be used and the query succeeds. It
    // follows whether the fourth input's probe code equals 13. Otherwise the last value stays.
    if (RefreshMayStart()) {
        InputRanges ranges;
        if (QueryRecordingConstants(ranges) == 0)
            stats_.temperature = ranges.probeCodes[FourthInput] == 13;
    }
    ApplyTexts();
    for (QLabel* l : {Label4, Label8, Label9})
        l->setText(T(708));
    // Starts the timer when CheckBox15 is ticked and the window is visible.
    CheckBox15Click();
    RefreshLiveHistograms();
}

void TForm_histogramy::CheckBox15Click() {
    EnsureContents();
    // isVisible keeps the timer off while the window is hidden, even with the box ticked.
    if (CheckBox15->isChecked() && isVisible())
        Timer1->start();
    else
        Timer1->stop();
}

void TForm_histogramy::Timer1Timer() {
    RefreshLiveHistograms();
}

bool TForm_histogramy::RefreshMayStart() const {
    // Refused during a running refresh (a message box's event loop can call back in), while the
    // link is busy, or while a modal widget other than this dialog is active.
    if (refreshing_ || LinkBusy())
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == this;
}

// Only starts the timer and never stops it. Callers have already stopped it.
void TForm_histogramy::ResumeTimer() {
    if (CheckBox15->isChecked() && isVisible())
        Timer1->start();
}

LiveStatisticsOutcome TForm_histogramy::RefreshLiveHistograms() {
    EnsureContents();
    if (!RefreshMayStart()) {
        // A refresh that did not start reports result −1 with `skipped` set, and nothing in stats_
        // changes.
        LiveStatisticsOutcome skipped;
        skipped.result = -1;
        skipped.skipped = true;
        return skipped;
    }
    refreshing_ = true;
    // Paused while the refresh and its message boxes run: the next tick comes
    // a full interval after this refresh.
    Timer1->stop();
    // The window is passed as the target that receives each part through ShowPart as it arrives.
    LiveStatisticsOutcome outcome = RefreshLiveStatistics(stats_, *this);
    // Cleared before ResumeTimer, so a tick that follows finds the way open.
    refreshing_ = false;
    ResumeTimer();
    return outcome;
}

void TForm_histogramy::RefreshDeviceStatus() {
    Shell().RefreshDeviceStatus();
}

void TForm_histogramy::ShowPart(const LiveStatistics& s, StatisticsPart part) {
    ShowTable(part);
    if (part == StatisticsPart::Histograms)
        DrawPicture(StatisticsPicture::Histogram);
    // The clock labels change only when the quarter-hour part is current. With an older part they
    // keep their last text.
    if (part == StatisticsPart::QuarterHours) {
        if (s.Current(part))
            for (QLabel* l : {Label4, Label8, Label9})
                l->setText(Q(s.clock));
        DrawPicture(StatisticsPicture::QuarterHours);
    }
    // Pending events are handled, so each part appears before the refresh goes on.
    ProcessPendingEvents();
}

void TForm_histogramy::ShowTable(StatisticsPart part) {
    QTableWidget* table = Table(part);
    const TextGrid& cells = Cells(part);
    const bool current = stats_.Current(part);
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            SetCell(table, r, c, Q(cells[r][c]));
            // Values kept from an earlier refresh are grey.
            const bool heading = r == 0 || (part != StatisticsPart::Averages && c == 0);
            // Headings stay black. Values are black when the part came from this refresh and grey
            // when kept from an earlier one.
            table->item(r, c)->setForeground(heading || current ? Qt::black : Qt::gray);
        }
    // A column's values share one size; the heading row is fitted on its own.
    FitTextsToColumns(table, SmallestCellTextPixels, 1);
    // The tooltip with text 817 is shown only on a table whose values are not current.
    table->setToolTip(current ? QString() : T(817));
}

void TForm_histogramy::DrawPicture(StatisticsPicture picture) {
    StatisticsPictureOptions o;
    o.temperature = stats_.temperature;
    // Each picture follows its own page's boxes, so unticking a quantity on one page leaves the
    // other picture as it was.
    if (picture == StatisticsPicture::Histogram) {
        for (int i = 0; i < StatisticsQuantities; ++i)
            o.ticked[i] = HistogramBoxes[i]->isChecked();
        o.current = stats_.Current(StatisticsPart::Histograms);
        Image1->SetImage(PaintPicture(
            LiveHistogramPicture(Image1->width(), Image1->height(), stats_.counts, ChosenBarStyle(), o)));
    } else {
        for (int i = 0; i < StatisticsQuantities; ++i)
            o.ticked[i] = GraphBoxes[i]->isChecked();
        o.current = stats_.Current(StatisticsPart::QuarterHours);
        Image2->SetImage(
            PaintPicture(QuarterHourPicture(Image2->width(), Image2->height(), stats_.quarterHours, o)));
    }
}

BarStyle TForm_histogramy::ChosenBarStyle() const {
    EnsureContents();
    if (RadioButton1->isChecked())
        return BarStyle::Outline;
    return RadioButton2->isChecked() ? BarStyle::Filled : BarStyle::SideBySide;
}

QTableWidget* TForm_histogramy::Table(StatisticsPart table) const {
    EnsureContents();
    // The order matches StatisticsPart, which Index relies on.
    QTableWidget* const tables[StatisticsPartCount] = {Tabulka_histogramy, Tabulka_extremy, Tabulka_15min,
                                                       Tabulka_prumery};
    return tables[Index(table)];
}

const TextGrid& TForm_histogramy::Cells(StatisticsPart table) const {
    const TextGrid* const grids[StatisticsPartCount] = {&stats_.tables.histograms, &stats_.tables.extremes,
                                                        &stats_.tables.quarterHours, &stats_.tables.averages};
    return *grids[Index(table)];
}

const QImage& TForm_histogramy::PictureImage(StatisticsPicture picture) const {
    EnsureContents();
    return picture == StatisticsPicture::Histogram ? Image1->Image() : Image2->Image();
}

void TForm_histogramy::CopySelection(StatisticsPart table) {
    EnsureContents();
    const auto ranges = Table(table)->selectedRanges();
    if (ranges.isEmpty())
        return;
    const auto& r = ranges.first();
    // The selection mode is contiguous, so the first range is the whole selection. Texts come from
    // stats_, not from the table items.
    TextGrid rows = SelectionRows(Cells(table), r.leftColumn(), r.rightColumn(), r.topRow(), r.bottomRow());
    if (!rows.empty())
        QApplication::clipboard()->setText(Q(ClipboardText(rows)));
}

void TForm_histogramy::CopyWholeTable(StatisticsPart table) {
    EnsureContents();
    QApplication::clipboard()->setText(Q(ClipboardText(Cells(table))));
}

void TForm_histogramy::CopyPicture(StatisticsPicture picture) {
    EnsureContents();
    QApplication::clipboard()->setImage(PictureImage(picture));
}

std::string TForm_histogramy::TablePrintTitle(StatisticsPart table) const {
    EnsureContents();
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    std::optional<uint16_t> serialNumber;
    // The monitor is asked for its serial over the link. When that fails, the title has no serial.
    if (IdentifyDevice(serial, state, further, text, 0) == 0)
        serialNumber = serial;
    const double now = GetClock().Now();
    // The title is the table's label text followed by the serial, then the system's short date and
    // long time of now.
    return GetText(TableLabelTexts[Index(table)]) + BuildPrintTitle(serialNumber,
                                                                    S(SystemShortDate(DateOfDays(now))),
                                                                    S(SystemLongTime(TimeOfDays(now))));
}

namespace {

// Stops the refresh timer while a print dialog or a printout runs.
class TimerPause {
public:
    explicit TimerPause(QTimer* timer, std::function<void()> resume)
        : timer_(timer), resume_(std::move(resume)) {
        timer_->stop();
    }
    // The timer is restarted through `resume`, so it runs again only when CheckBox15 is ticked and
    // the window is visible.
    ~TimerPause() { resume_(); }

private:
    QTimer* timer_;
    std::function<void()> resume_;
};

} // namespace

void TForm_histogramy::PrintTable(StatisticsPart table) {
    EnsureContents();
    // The pause lasts through the printer dialog and the printout, and the timer is resumed on
    // every return path.
    TimerPause pause(Timer1, [this] { ResumeTimer(); });
    if (PrintService::Instance().ChoosePrinter(this))
        PrintTableRefreshed(table);
}

bool TForm_histogramy::PrintTableRefreshed(StatisticsPart table) {
    EnsureContents();
    // Every printout is refreshed first. When the refresh does not succeed, an error message is
    // shown instead and false is returned.
    if (!RefreshLiveHistograms().Succeeded()) {
        ShowMessage(PrintCaptionId, PrintNotRefreshedId, MsgIcon::Error);
        return false;
    }
    // Tables are printed in landscape from stats_, under a title with the serial and time.
    return PrintStringGrid(TablePrintTitle(table), Cells(table), PrintOrientation::Landscape);
}

void TForm_histogramy::PrintPicture(StatisticsPicture picture) {
    EnsureContents();
    TimerPause pause(Timer1, [this] { ResumeTimer(); });
    if (PrintService::Instance().ChoosePrinter(this))
        PrintPictureRefreshed(picture);
}

bool TForm_histogramy::PrintPictureRefreshed(StatisticsPicture picture) {
    EnsureContents();
    if (!RefreshLiveHistograms().Succeeded()) {
        ShowMessage(PrintCaptionId, PrintNotRefreshedId, MsgIcon::Error);
        return false;
    }
    // Printed at scale 100 from the picture as it stands after the refresh.
    return PrintBitmap(100, PictureImage(picture));
}

} // namespace vrx
