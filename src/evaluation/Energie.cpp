/*
 * Evaluates energy over a chosen span of the loaded data file, split into intervals. The date and
 * time pickers set the span, kept between the first and last record times, and the spin boxes set
 * an interval that is checked against the file's averaging period. ComputeEnergy stores the result
 * in result_, feeds the interval table through a row callback that formats cells only when shown,
 * and fills the balance table from the totals. DrawEnergyPhasors paints per-phase current phasors
 * into picture_, and the menu commands copy, export or print those grids and that picture. Nearly
 * every method calls EnsureContents first, because the controls are built lazily.
 */
#include "evaluation/Energie.h"

#include "datafile/DataFileLoader.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/SystemNumberLocale.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

namespace vrx {

TForm_energie* Form_energie = nullptr;

namespace {

// The averaging period that the computation refuses to divide by (below one
// minute) is reported with this text.
constexpr int PeriodTooShortText = 2056;
// A text export that could not be written completely.
constexpr int ExportNotWrittenText = 2057;
// Pixels added to each measured column width in SizeEnergyColumns.
constexpr int ColumnPadding = 40;
// The progress bar's chunk is aqua while the phasors are drawn and lime again afterwards.
const QColor Aqua(0, 255, 255);
const QColor Lime(0, 255, 0);
const QColor Silver(192, 192, 192);
const QColor Fuchsia(255, 0, 255);
// Phasor colours of L1, L2, L3.
const QColor PhaseColours[3] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)};

// The pickers' date and time combined into one encoded value; a combination EncodeDateTime cannot
// encode gives 0.0.
double ValueOf(const QDate& date, const QTime& time) {
    DateTimeParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = time.hour();
    p.minute = time.minute();
    p.second = time.second();
    return EncodeDateTime(p).value_or(0.0);
}

// Uses the system short date, the same format the date pickers display.
std::string DateText(const QDate& date) {
    return S(SystemShortDate(date));
}

std::string TimeText(const QTime& time) {
    return S(SystemLongTime(time));
}

// A record time of the table: the short date, a blank and the long time.
std::string RecordTimeText(double value) {
    return DateText(DateOfDays(value)) + " " + TimeText(TimeOfDays(value));
}

// A picker's value as text: the date alone at midnight, else date and time.
std::string PickerText(double value) {
    // A value that falls exactly at midnight shows only its date; any other time adds the long
    // time after a blank.
    const QTime time = TimeOfDays(value);
    if (time == QTime(0, 0))
        return DateText(DateOfDays(value));
    return DateText(DateOfDays(value)) + " " + TimeText(time);
}

// The widest texts a record time can take in the user's formats: two-digit
// days, months and hours, in every month (a format may name the month) and
// both halves of a day (a format may mark them).
std::vector<std::string> WidestRecordTimeTexts() {
    // Day 28 exists in every month, and hours 10 and 22 give two-digit hours in both halves of the
    // day: 12 × 2 = 24 texts in all.
    std::vector<std::string> texts;
    for (int month = 1; month <= 12; ++month)
        for (int hour : {10, 22})
            texts.push_back(DateText(QDate(2088, month, 28)) + " " + TimeText(QTime(hour, 58, 58)));
    return texts;
}

// The widest texts FormatValue gives for values up to `largest` in size
// (with a sign when a value is negative): the largest itself, and the
// widest forms with two and three decimals, which can be wider than a
// larger whole number.
std::vector<std::string> WidestValueTexts(double largest, bool negative) {
    // For example, largest 500 and not negative gives FormatValue(500) and FormatValue(48.888);
    // 888.88 is left out because 500 is smaller.
    const double sign = negative ? -1.0 : 1.0;
    std::vector<std::string> texts{FormatValue(sign * largest)};
    if (largest >= 48.888)
        texts.push_back(FormatValue(sign * 48.888));
    if (largest >= 888.88)
        texts.push_back(FormatValue(sign * 888.88));
    return texts;
}

// Lower case of the letters A to Z only.
std::string LowerAscii(std::string text) {
    // Only the bytes A to Z change, so letters of an 8-bit encoding outside that range keep their
    // case.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

StringGrid ToGrid(const std::vector<TextRow>& rows) {
    return StringGrid(rows.begin(), rows.end());
}

} // namespace

// FormCreate runs at once, before the controls exist; it only centres the window and resets the
// result.
TForm_energie::TForm_energie(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_energie");
    setWindowTitle("Energie");
    resize(674, 427);
    setSizeGripEnabled(true);
    FormCreate();
}

TForm_energie::~TForm_energie() {
    // The tables' cells come from this window's data: the view asks for them
    // until the window is gone, after the data is freed.
    if (energyModel_)
        energyModel_->Clear();
    if (balanceModel_)
        balanceModel_->Clear();
}

// The controls, made when the window is first shown or used.
void TForm_energie::BuildContents() {
    CreateControls();
}

// The captions set here are only defaults; FormActivate replaces them with language texts at every
// activation.
void TForm_energie::CreateControls() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Výběr vyhodnocovaného časového úseku"), 16,
                             8, 625, 97);
    Label1 = MakeLabel(GroupBox1, "Label1", "Od:", 8, 32, 50);
    Label2 = MakeLabel(GroupBox1, "Label2", "Do:", 8, 56, 50);
    auto makeDate = [this](const char* name, int x, int y) {
        auto* edit = new QDateEdit(GroupBox1);
        edit->setObjectName(name);
        edit->setGeometry(x, y, 104, 21);
        edit->setCalendarPopup(true);
        edit->setCursor(Qt::PointingHandCursor);
        // The pickers display the same system formats that DateText and TimeText use, so the span
        // title and the copied texts match what is shown.
        edit->setDisplayFormat(SystemShortDateFormat());
        return edit;
    };
    auto makeTime = [this](const char* name, int x, int y) {
        auto* edit = new QTimeEdit(GroupBox1);
        edit->setObjectName(name);
        edit->setGeometry(x, y, 78, 21);
        edit->setCursor(Qt::PointingHandCursor);
        edit->setDisplayFormat(SystemLongTimeFormat());
        return edit;
    };
    DateTimePicker1 = makeDate("DateTimePicker1", 58, 24);
    DateTimePicker2 = makeTime("DateTimePicker2", 166, 24);
    DateTimePicker3 = makeDate("DateTimePicker3", 58, 48);
    DateTimePicker4 = makeTime("DateTimePicker4", 166, 48);
    BitBtn2 = MakeButton(GroupBox1, "BitBtn2", QString::fromUtf8("Začátek"), 252, 16, 75, 20);
    BitBtn1 = MakeButton(GroupBox1, "BitBtn1", QString::fromUtf8("&Všechno"), 252, 36, 75, 20);
    BitBtn3 = MakeButton(GroupBox1, "BitBtn3", "Konec  ", 252, 56, 75, 20);
    BitBtn4 = MakeButton(GroupBox1, "BitBtn4", "&Yes", 340, 32, 97, 25);
    BitBtn4->setDefault(true);
    BitBtn4->setIcon(StandardIcon(QStyle::SP_DialogApplyButton));
    // Procenta stays hidden until SetBusy swaps it in for BitBtn4 during a computation, a drawing
    // or a copy.
    Procenta = MakeProgressBar(GroupBox1, "Procenta", 440, 16, 16, 60);
    Procenta->setOrientation(Qt::Vertical);
    Procenta->hide();
    Label4 = MakeLabel(GroupBox1, "Label4", "", 340, 64, 140);
    Label4->setStyleSheet("color: red; font-weight: bold;");
    Label4->hide();
    Label3 = MakeLabel(GroupBox1, "Label3", "Interval:", 488, 12, 120);
    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(480, 32, 137, 41);
    CSpinEdit1 = MakeSpinEdit(GroupBox1, "CSpinEdit1", 0, 24, 0, 486, 41, 41);
    Label5 = MakeLabel(GroupBox1, "Label5", "h", 530, 44, 10);
    CSpinEdit2 = MakeSpinEdit(GroupBox1, "CSpinEdit2", 0, 59, 15, 544, 41, 41);
    Label6 = MakeLabel(GroupBox1, "Label6", "min", 588, 44, 26);
    // Label7 is the warning that CSpinEdit2Change shows in red when the interval does not fit the
    // averaging period.
    Label7 = MakeLabel(GroupBox1, "Label7", "", 8, 78, 320);
    Label7->setAutoFillBackground(true);
    Label7->hide();

    PageControl1 = MakePageControl(this, "PageControl1", 16, 112, 642, 300);
    QFont pageFont = PageControl1->font();
    pageFont.setPixelSize(13);
    PageControl1->setFont(pageFont);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName("TabSheet5");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, "Tabulka");
    PageControl1->addTab(TabSheet5, QString::fromUtf8("Fázory"));
    PageControl1->addTab(TabSheet2, "Bilance");
    // Page resizes come back through eventFilter, which lays out each page's content.
    for (QWidget* page : {TabSheet1, TabSheet5, TabSheet2})
        page->installEventFilter(this);

    // The table model holds no cells of its own: ComputeEnergy gives it a callback that reads
    // result_ when a cell is shown.
    energyModel_ = new TextTableModel(this);
    Tabulka_energie = MakeTableView(TabSheet1, "Tabulka_energie", 8, 8, 601, 225);
    Tabulka_energie->setModel(energyModel_);
    Tabulka_energie->verticalHeader()->setDefaultSectionSize(22);
    Tabulka_energie->horizontalHeader()->setDefaultSectionSize(100);
    Tabulka_energie->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SetInfoPalette(Tabulka_energie);

    balanceModel_ = new TextTableModel(this);
    Tabulka_bilance = MakeTableView(TabSheet2, "Tabulka_bilance", 8, 8, 601, 241);
    Tabulka_bilance->setModel(balanceModel_);
    Tabulka_bilance->verticalHeader()->setDefaultSectionSize(24);
    Tabulka_bilance->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SetInfoPalette(Tabulka_bilance);

    Image1 = MakeLabel(TabSheet5, "Image1", "", 8, 8, 601, 241);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Zkoprovatdoschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Zkopírovat do schránky"));
    Zkoprovatvbrdoschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Zkopírovat výběr do schránky"));
    Exportdosouboru1 = PopupMenu1->addAction("Export do souboru");
    Tisk1 = PopupMenu1->addAction("Tisk");
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName("PopupMenu4");
    Zkoprovatdoschrnky4 = PopupMenu4->addAction(QString::fromUtf8("Zkopírovat do schránky"));
    Tisk2 = PopupMenu4->addAction("Tisk");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Zkoprovat1 = PopupMenu2->addAction(QString::fromUtf8("Zkopírovat"));
    Vytisknout1 = PopupMenu2->addAction("Vytisknout");
    // Each view gets a context menu that opens at the clicked point, mapped to screen coordinates.
    auto popup = [this](QWidget* widget, QMenu* menu) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
    };
    popup(Tabulka_energie, PopupMenu1);
    popup(Image1, PopupMenu4);
    popup(Tabulka_bilance, PopupMenu2);

    // The dialog is only prepared here; its name filter is set in FormActivate, in the current
    // language.
    SaveDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("SaveDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix("csv");
    });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    // The start clamp runs on every date or time change and again when editing ends; the end
    // pickers below are wired the same way.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QTimeEdit::timeChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QTimeEdit::editingFinished, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker3, &QDateEdit::dateChanged, this, [this] { DateTimePicker3Change(); });
    connect(DateTimePicker4, &QTimeEdit::timeChanged, this, [this] { DateTimePicker3Change(); });
    connect(DateTimePicker3, &QDateEdit::editingFinished, this, [this] { DateTimePicker3Change(); });
    connect(DateTimePicker4, &QTimeEdit::editingFinished, this, [this] { DateTimePicker3Change(); });
    // A change in either spin box re-checks the whole interval.
    connect(CSpinEdit1, &QSpinBox::valueChanged, this, [this] { CSpinEdit2Change(); });
    connect(CSpinEdit2, &QSpinBox::valueChanged, this, [this] { CSpinEdit2Change(); });
    connect(Zkoprovatdoschrnky1, &QAction::triggered, this, [this] { Zkoprovatdoschrnky1Click(); });
    connect(Zkoprovatvbrdoschrnky1, &QAction::triggered, this, [this] { Zkoprovatvbrdoschrnky1Click(); });
    connect(Exportdosouboru1, &QAction::triggered, this, [this] { Exportdosouboru1Click(); });
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(Zkoprovatdoschrnky4, &QAction::triggered, this, [this] { Zkoprovatdoschrnky4Click(); });
    connect(Tisk2, &QAction::triggered, this, [this] { Tisk2Click(); });
    connect(Zkoprovat1, &QAction::triggered, this, [this] { Zkoprovat1Click(); });
    connect(Vytisknout1, &QAction::triggered, this, [this] { Vytisknout1Click(); });
}

void TForm_energie::FormCreate() {
    // The command line's quotes are stripped once at start-up, before any
    // window exists; nothing is left to clean here.
    CentreOnScreen();
    result_ = {};
    hasTotals_ = false;
}

void TForm_energie::FormActivate() {
    EnsureContents();
    // ComputeEnergy and DrawEnergyPhasors process pending events while they run, which can deliver
    // an activation. Returning here keeps it from clearing result_ and the tables mid-run.
    if (computing_ || drawing_)
        return; // an activation from inside a running computation or drawing
    Procenta->hide();
    Procenta->setValue(0);
    FormResize();
    SetInfoPalette(Tabulka_energie);
    SetInfoPalette(Tabulka_bilance);

    ApplyCaptions({{GroupBox1, 2038},
                   {Label1, 2022},
                   {Label2, 2023},
                   {Label3, 2024},
                   {BitBtn2, 2050},
                   {BitBtn1, 2048},
                   {BitBtn3, 2052},
                   {BitBtn4, 2054},
                   {TabSheet1, 2039},
                   {TabSheet5, 2044},
                   {Zkoprovatdoschrnky1, 2082},
                   {Zkoprovatvbrdoschrnky1, 2061},
                   {Exportdosouboru1, 2081},
                   {Zkoprovatdoschrnky4, 2060},
                   {Zkoprovat1, 61},
                   {Vytisknout1, 62}});
    ApplyCaptionsOr({{this, 2900, "Energie"},
                     {TabSheet2, 2901, "Bilance"},
                     {Tisk1, 2902, "Tisk"},
                     {Tisk2, 2902, "Tisk"}});
    BitBtn2->setToolTip(T(2051));
    BitBtn1->setToolTip(T(2049));
    BitBtn3->setToolTip(T(2053));
    BitBtn4->setToolTip(T(2055));
    Label4->setText(T(2059));
    Label4->hide();
    // Two filters, *.txt and *.csv, each written as a name and pattern pair separated by "|".
    SaveDialog1.SetNameFilter(QtFileFilter(GetText(2005) + "|*.txt|" + GetText(2006) + "|*.csv"));

    const LoadedDataFile& data = LoadedData();
    // Both models are cleared, so a file without records shows empty tables rather than the
    // previous file's result.
    if (data.RecordCount <= 0 || !data.RecordTimes) {
        // The main window offers the window only for a file with records.
        result_ = {};
        energyModel_->Clear();
        balanceModel_->Clear();
        return;
    }
    // The order matters: ComputeEnergy reads the span and the interval back from the controls, so
    // both are set first. Without a default interval, the spin boxes keep their previous values.
    SetWholeFileSpan();
    if (const auto interval = DefaultEnergyInterval(data.AveragingPeriod))
        SetInterval(*interval);
    ClearBalanceTable();
    LayoutBalanceTable();
    ComputeEnergy();
    DrawEnergyPhasors();
}

void TForm_energie::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    // Qt can deliver a resize before BuildContents has run, and PageControl1 is still null then.
    if (PageControl1) // the contents are built before the window is first shown
        FormResize();
}

bool TForm_energie::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == TabSheet1)
            TabSheet1Resize();
        else if (watched == TabSheet2)
            TabSheet2Resize();
        else if (watched == TabSheet5)
            TabSheet5Resize();
    }
    return TFormBase::eventFilter(watched, event);
}

void TForm_energie::FormResize() {
    EnsureContents();
    const QSize outer = FormOuterSize(this);
    // The page control keeps a 40 by 140 pixel margin, with minimums of 100 by 80. A 674 by 427
    // window gives 634 by 287.
    PageControl1->resize(std::max(100, outer.width() - 40), std::max(80, outer.height() - 140));
}

void TForm_energie::TabSheet1Resize() {
    EnsureContents();
    // The table fills its page less 20 pixels each way, clamped at zero.
    Tabulka_energie->resize(std::max(0, TabSheet1->width() - 20), std::max(0, TabSheet1->height() - 20));
}

void TForm_energie::TabSheet2Resize() {
    EnsureContents();
    LayoutBalanceTable();
}

void TForm_energie::TabSheet5Resize() {
    EnsureContents();
    // A hidden window is not redrawn; the next activation draws it.
    if (isVisible())
        DrawEnergyPhasors();
}

// ---------------------------------------------------------------- span

double TForm_energie::SpanStart() const {
    EnsureContents();
    return ValueOf(DateTimePicker1->date(), DateTimePicker2->time());
}

double TForm_energie::SpanEnd() const {
    EnsureContents();
    return ValueOf(DateTimePicker3->date(), DateTimePicker4->time());
}

void TForm_energie::SetSpanStart(double value) {
    EnsureContents();
    // The blockers stop these programmatic changes from reaching DateTimePicker1Change, which
    // would clamp again and beep.
    const QSignalBlocker b1(DateTimePicker1), b2(DateTimePicker2);
    DateTimePicker1->setDate(DateOfDays(value));
    DateTimePicker2->setTime(TimeOfDays(value));
}

void TForm_energie::SetSpanEnd(double value) {
    EnsureContents();
    const QSignalBlocker b3(DateTimePicker3), b4(DateTimePicker4);
    DateTimePicker3->setDate(DateOfDays(value));
    DateTimePicker4->setTime(TimeOfDays(value));
}

void TForm_energie::SetWholeFileSpan() {
    EnsureContents();
    const LoadedDataFile& data = LoadedData();
    if (data.RecordCount <= 0 || !data.RecordTimes)
        return;
    // The limits are the first and last record times. The clamps and the Začátek and Konec buttons
    // use them.
    spanStartLimit_ = data.RecordTimes[0];
    spanEndLimit_ = data.RecordTimes[data.RecordCount - 1];
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker3}) {
        const QSignalBlocker block(picker);
        // Only the date pickers get a range, spanning both limits whichever comes first. The time
        // pickers are unrestricted, so the clamps below catch a time beyond a limit on the
        // boundary day.
        picker->setDateRange(DateOfDays(std::min(spanStartLimit_, spanEndLimit_)),
                             DateOfDays(std::max(spanStartLimit_, spanEndLimit_)));
    }
    SetSpanStart(spanStartLimit_);
    SetSpanEnd(spanEndLimit_);
}

void TForm_energie::BitBtn1Click() {
    EnsureContents();
    SetWholeFileSpan();
}

void TForm_energie::BitBtn2Click() {
    EnsureContents();
    SetSpanStart(spanStartLimit_);
}

void TForm_energie::BitBtn3Click() {
    EnsureContents();
    SetSpanEnd(spanEndLimit_);
}

void TForm_energie::DateTimePicker1Change() {
    EnsureContents();
    // The 1e-8 tolerance keeps round-off in the encoded picker value from counting as earlier than
    // the limit and beeping needlessly.
    if (SpanStart() < spanStartLimit_ - 1e-8) {
        SetSpanStart(spanStartLimit_);
        Beep();
    }
}

void TForm_energie::DateTimePicker3Change() {
    EnsureContents();
    // This mirrors the start check: only a value later than the last record, beyond the same
    // tolerance, is clamped back.
    if (SpanEnd() > spanEndLimit_ + 1e-8) {
        SetSpanEnd(spanEndLimit_);
        Beep();
    }
}

// ---------------------------------------------------------------- interval

EnergyInterval TForm_energie::Interval() const {
    EnsureContents();
    return {CSpinEdit1->value(), CSpinEdit2->value()};
}

void TForm_energie::SetInterval(const EnergyInterval& interval) {
    EnsureContents();
    {
        // Both values are set with signals blocked, so the check runs once, explicitly below, on
        // the complete interval rather than on a half-set one.
        const QSignalBlocker b1(CSpinEdit1), b2(CSpinEdit2);
        CSpinEdit1->setValue(interval.hours);
        CSpinEdit2->setValue(interval.minutes);
    }
    CSpinEdit2Change();
}

bool TForm_energie::IntervalFitsPeriod() const {
    EnsureContents();
    return vrx::IntervalFitsPeriod(Interval(), LoadedData().AveragingPeriod);
}

void TForm_energie::CSpinEdit2Change() {
    EnsureContents();
    if (IntervalFitsPeriod()) {
        Label7->setPalette(palette());
        Label7->hide();
        return;
    }
    QPalette p = Label7->palette();
    // Label7 fills its background, so the red Window colour shows behind the white text.
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 255));
    Label7->setPalette(p);
    Label7->setText(T(2084));
    Label7->adjustSize();
    Label7->show();
}

// ---------------------------------------------------------------- computation

void TForm_energie::SetBusy(bool busy) {
    // While busy, the progress bar takes the place of the Yes button and starts again at 0.
    BitBtn4->setVisible(!busy);
    Procenta->setVisible(busy);
    Procenta->setValue(0);
}

void TForm_energie::ComputeEnergy() {
    EnsureContents();
    if (computing_)
        return;
    const LoadedDataFile& data = LoadedData();
    // The result, the totals and both tables are emptied first, so every early return below leaves
    // empty tables with headings.
    result_ = {};
    hasTotals_ = false;
    ClearBalanceTable();
    energyModel_->Reset(
        0, EnergyColumnCount + 1, [](int, int) { return std::string(); }, EnergyTableHeadings());
    if (data.RecordCount <= 0)
        return;
    if (PeriodMinutes(data.AveragingPeriod) <= 0) {
        // Intervals are whole multiples of the period in minutes: a file
        // with a shorter period cannot be evaluated.
        Beep();
        ShowPlainMessage(GetText(PeriodTooShortText));
        return;
    }
    // A correction is applied and checked once more, so at most two messages appear. After the
    // second pass, the computation goes on with whatever interval is set.
    for (int pass = 0; pass < 2; ++pass) {
        const IntervalCorrection fix = CorrectEnergyInterval(Interval(), data.AveragingPeriod);
        if (fix.messageId == 0)
            break;
        Beep();
        ShowPlainMessage(GetText(fix.messageId));
        SetInterval(fix.interval);
    }

    // computing_ is set before any events run, so a re-entering click or activation returns early.
    computing_ = true;
    BitBtn4->hide();
    ProcessPendingEvents();
    // Label4 appears for one round of event processing, long enough to be painted, then hides
    // again.
    Label4->setText(T(2059));
    Label4->show();
    ProcessPendingEvents();
    Label4->hide();
    ProcessPendingEvents();

    SetBusy(true);
    EnergyRequest request{SpanStart(), SpanEnd(), Interval()};
    result_ = vrx::ComputeEnergy(data, request, [this](int32_t walked, int32_t count) {
        // The product is taken in 64 bits: 30,000,000 walked × 100 would overflow 32 bits. A count
        // of 0 divides by 1, and events run at every 100th record walked.
        Procenta->setValue(static_cast<int>(static_cast<int64_t>(walked) * 100 / std::max(count, 1)));
        if (walked % 100 == 0)
            ProcessPendingEvents();
    });

    // The callback keeps a pointer into result_, so result_ must stay alive while the view can ask
    // for cells; the destructor clears the models for this reason.
    const std::vector<IntervalEnergy>* rows = &result_.intervals;
    energyModel_->Reset(
        static_cast<int>(rows->size()), EnergyColumnCount + 1,
        [rows](int row, int column) -> std::string {
            const IntervalEnergy& iv = (*rows)[static_cast<size_t>(row)];
            // Column 0 shows "first - last" record time; column c shows values[c - 1].
            if (column == 0)
                return RecordTimeText(iv.firstTime) + " - " + RecordTimeText(iv.lastTime);
            return FormatValue(iv.values[static_cast<size_t>(column - 1)]);
        },
        EnergyTableHeadings());
    SizeEnergyColumns();

    // hasTotals_ is set before FillBalanceTable, so the balance table shows the new totals.
    hasTotals_ = true;
    SetBusy(false);
    FillBalanceTable();
    computing_ = false;
}

void TForm_energie::SizeEnergyColumns() {
    // Every column as wide as the widest text its format can give for the
    // rows' values, measured on a few texts: the cells themselves are
    // formatted only when shown.
    const QFontMetrics metrics(Tabulka_energie->font());
    const QFontMetrics headerMetrics(Tabulka_energie->horizontalHeader()->font());
    auto widestOf = [&metrics](const std::vector<std::string>& texts) {
        int widest = 0;
        for (const std::string& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(Q(text)));
        return widest;
    };
    std::array<double, EnergyColumnCount> largest{};
    std::array<bool, EnergyColumnCount> negative{};
    for (const IntervalEnergy& iv : result_.intervals)
        for (size_t c = 0; c < largest.size(); ++c) {
            // Each column records its largest absolute value and whether any value is negative;
            // these two choose the sample texts to measure.
            largest[c] = std::max(largest[c], std::fabs(static_cast<double>(iv.values[c])));
            negative[c] = negative[c] || iv.values[c] < 0;
        }
    for (int c = 0; c <= EnergyColumnCount; ++c) {
        // Each column starts at its heading's width, so a column without rows still fits its
        // heading.
        int widest = headerMetrics.horizontalAdvance(
            energyModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        if (!result_.intervals.empty()) {
            if (c == 0) {
                // "first - last": the widest time twice.
                widest = std::max(widest,
                                  2 * widestOf(WidestRecordTimeTexts()) + metrics.horizontalAdvance(" - "));
            } else {
                const auto k = static_cast<size_t>(c - 1);
                widest = std::max(widest, widestOf(WidestValueTexts(largest[k], negative[k])));
            }
        }
        // For example, a widest text of 73 pixels gives a column 113 pixels wide.
        Tabulka_energie->setColumnWidth(c, widest + ColumnPadding);
    }
}

void TForm_energie::BitBtn4Click() {
    EnsureContents();
    ComputeEnergy();
    DrawEnergyPhasors();
}

// ---------------------------------------------------------------- balance

void TForm_energie::LayoutBalanceTable() {
    EnsureContents();
    // Row 0 of the balance grid holds headings, so only rows 1 onward give the label widths of
    // column 0.
    const std::vector<TextRow> rows = BalanceGrid();
    const QFontMetrics metrics(Tabulka_bilance->font());
    std::vector<float> widths;
    for (size_t r = 1; r < rows.size(); ++r)
        widths.push_back(static_cast<float>(metrics.horizontalAdvance(Q(rows[r][0]))));
    // For example, a widest label of 120 pixels makes column 0 165 wide, and in a 601-pixel table
    // the four value columns get (601 − 10 − 165) / 4 = 106. Below 50, all five columns share the
    // width equally: (601 − 10) / 5 = 118.
    int w0 = static_cast<int>(*std::max_element(widths.begin(), widths.end()) + 45);
    const int tableWidth = Tabulka_bilance->width();
    int wv = (tableWidth - 10 - w0) / 4;
    if (w0 < 50)
        w0 = wv = (tableWidth - 10) / 5;
    Tabulka_bilance->resize(std::max(0, TabSheet2->width() - 20), std::max(0, TabSheet2->height() - 20));
    // No column is set narrower than 20 pixels.
    Tabulka_bilance->setColumnWidth(0, std::max(w0, 20));
    for (int c = 1; c <= 4; ++c)
        Tabulka_bilance->setColumnWidth(c, std::max(wv, 20));
}

void TForm_energie::ClearBalanceTable() {
    EnsureContents();
    // BalanceTableText without totals gives the table with its labels but no results.
    hasTotals_ = false;
    FillBalanceTable();
}

void TForm_energie::FillBalanceTable() {
    EnsureContents();
    const std::vector<TextRow> rows = BalanceTableText(hasTotals_ ? &result_.totals : nullptr);
    // This model's callback owns its copy of the rows through the shared pointer, unlike the
    // energy table, which reads result_. Row 0 becomes the headings.
    auto grid = std::make_shared<std::vector<TextRow>>(rows.begin() + 1, rows.end());
    balanceModel_->Reset(static_cast<int>(grid->size()), 5,
                         [grid](int row, int column) {
                             return (*grid)[static_cast<size_t>(row)][static_cast<size_t>(column)];
                         },
                         rows[0], {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter});
}

std::vector<TextRow> TForm_energie::IntervalGrid() const {
    EnsureContents();
    // Unlike the view, this grid is formatted in full: heading row, then one row per interval. It
    // feeds the copy, export and print commands.
    std::vector<TextRow> grid{EnergyTableHeadings()};
    grid.reserve(result_.intervals.size() + 1);
    for (const IntervalEnergy& iv : result_.intervals)
        grid.push_back(EnergyTableRow(iv, RecordTimeText));
    return grid;
}

std::vector<TextRow> TForm_energie::BalanceGrid() const {
    EnsureContents();
    return BalanceTableText(hasTotals_ ? &result_.totals : nullptr);
}

std::string TForm_energie::SpanTitle() const {
    EnsureContents();
    // The span as the pickers show it, between texts 2085 and 2086; it is used as the print title
    // and the first line of the balance copy.
    return GetText(2085) + " " + DateText(DateTimePicker1->date()) + " " + TimeText(DateTimePicker2->time()) +
           " " + GetText(2086) + " " + DateText(DateTimePicker3->date()) + " " +
           TimeText(DateTimePicker4->time());
}

// ---------------------------------------------------------------- picture

void TForm_energie::DrawEnergyPhasors() {
    EnsureContents();
    // Drawing processes events, so a resize or click arriving meanwhile must not start a second
    // drawing into the same picture.
    if (drawing_)
        return;
    drawing_ = true;
    Procenta->setStyleSheet(QString("QProgressBar::chunk { background: %1; }").arg(Aqua.name()));
    SetBusy(true);
    ProcessPendingEvents();

    // The picture fills the page control less 30 pixels each way, at least 1 by 1, and is cleared
    // to white on each redraw.
    const int width = std::max(1, PageControl1->width() - 30);
    const int height = std::max(1, PageControl1->height() - 30);
    Image1->resize(width, height);
    picture_ = QImage(width, height, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    const PhasorLayout g = ComputePhasorLayout(width, height);
    const LoadedDataFile& data = LoadedData();

    // When the layout is not drawable, only the white picture is shown.
    if (g.drawable) {
        QPainter painter(&picture_);
        // Every drawn pixel is the AND of the pen and the picture, so that
        // crossing lines darken each other and white leaves it unchanged.
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.setPen(QPen(Qt::black, 1));
        const int d = g.diameter, r = g.radius, y0 = g.centreY, m = g.margin;
        // Each phase gets a horizontal axis through its centre, then a vertical axis running from
        // margin to margin.
        for (int i = 0; i < 3; ++i)
            painter.drawLine(g.left[static_cast<size_t>(i)], y0, g.left[static_cast<size_t>(i)] + d, y0);
        for (int i = 0; i < 3; ++i)
            painter.drawLine(g.centreX[static_cast<size_t>(i)], g.H - m, g.centreX[static_cast<size_t>(i)],
                             m);
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        const QFontMetrics fm(font);
        auto text = [&](int x, int y, const QString& s) { painter.drawText(x, y + fm.ascent(), s); };
        const char* names[3] = {"L1", "L2", "L3"};
        for (int i = 0; i < 3; ++i)
            text(g.centreX[static_cast<size_t>(i)], 2, names[i]);
        // Each ring's label is its factor × 125%: the full radius reads 125%, 0.8 reads 100% and
        // 0.2 reads 25%.
        const double factors[4] = {0.8, 0.6, 0.4, 0.2};
        const char* percents[5] = {"125%", "100%", "75%", "50%", "25%"};
        for (int i = 0; i < 3; ++i) {
            const int x = g.centreX[static_cast<size_t>(i)];
            painter.setPen(QPen(Fuchsia, 1, Qt::DotLine));
            // The full-radius ring is dotted fuchsia; the four inner rings are dotted silver.
            RingBox box = PhasorRingBox(x, y0, r, 1.0);
            painter.drawEllipse(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
            painter.setPen(QPen(Silver, 1, Qt::DotLine));
            for (double f : factors) {
                box = PhasorRingBox(x, y0, r, f);
                painter.drawEllipse(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
            }
        }
        ProcessPendingEvents();
        for (int i = 0; i < 3; ++i) {
            const int x = g.centreX[static_cast<size_t>(i)];
            painter.setPen(Silver);
            text(x - 40, 20, T(647));
            text(x - 40, g.H - 35, T(649));
            text(x - d / 2 - 10, y0 + 5, T(648));
            text(x + d / 2 - 35, y0 + 5, T(646));
            painter.setPen(Qt::black);
            text(x + 5, y0 - r, percents[0]);
            for (int k = 0; k < 4; ++k)
                text(x + 5, static_cast<int>(y0 - factors[k] * r), percents[k + 1]);
        }
        ProcessPendingEvents();

        // PhasorRecords gives the record range inside the span, or nothing, in which case only the
        // grid is drawn.
        const auto range = PhasorRecords(data, SpanStart(), SpanEnd());
        if (range) {
            const float* current[3] = {data.Quantity(I1pru), data.Quantity(I2pru), data.Quantity(I3pru)};
            const int32_t total = range->last - range->first + 1;
            for (int32_t rec = range->first; rec <= range->last; ++rec) {
                for (int p = 0; p < 3; ++p) {
                    const auto k = static_cast<size_t>(p);
                    // A phase is skipped when its powers are absent or its current or angle array
                    // is missing. The other phases still draw.
                    if (!PhasePowersPresent(data, p) || !current[p] || !data.PhaseAngleArrays[k])
                        continue;
                    // PhasorLine gives the line's end offset from the centre, or nothing for a
                    // record that is not drawn.
                    const auto end = PhasorLine(current[p][rec], PhaseCurrentScale(data, p),
                                                data.PhaseAngleArrays[k][rec], r);
                    if (!end)
                        continue;
                    painter.setPen(QPen(PhaseColours[p], 1));
                    const int cx = g.centreX[k];
                    painter.drawLine(cx, y0, cx + end->dx, y0 + end->dy);
                }
                if (rec % 100 == 0) {
                    // Progress is the share of records walked, taken in 64 bits and updated at
                    // every 100th record.
                    Procenta->setValue(static_cast<int>(int64_t{rec - range->first} * 100 / total));
                    ProcessPendingEvents();
                }
            }
        }
    }
    // The picture is shown even when nothing was drawable, so a stale one is never left on the
    // page.
    Image1->setPixmap(QPixmap::fromImage(picture_));
    SetBusy(false);
    ProcessPendingEvents();
    Procenta->setStyleSheet(QString("QProgressBar::chunk { background: %1; }").arg(Lime.name()));
    drawing_ = false;
}

// ---------------------------------------------------------------- commands

void TForm_energie::Zkoprovatdoschrnky1Click() {
    EnsureContents();
    // A heading line naming the span from the pickers comes first, then the grid text, with CRLF
    // line ends.
    std::string text = GetText(2332) + " " + LowerAscii(GetText(2306)) + " " + PickerText(SpanStart()) + " " +
                       LowerAscii(GetText(2307)) + " " + PickerText(SpanEnd()) + "\r\n";
    text += ClipboardText(IntervalGrid());
    QApplication::clipboard()->setText(Q(text));
}

void TForm_energie::Zkoprovatvbrdoschrnky1Click() {
    EnsureContents();
    const QModelIndexList selected = Tabulka_energie->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        Beep();
        return;
    }
    // The bounding rectangle of the selected cells; the table allows only contiguous selections,
    // so it equals the selection.
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    SetBusy(true);
    ProcessPendingEvents();
    // Rows of the view are the grid's rows below its heading row.
    const std::string text =
        EnergySelectionText(IntervalGrid(), top + 1, bottom + 1, left, right, [this](int p) {
            Procenta->setValue(p);
            ProcessPendingEvents();
        });
    QApplication::clipboard()->setText(Q(text));
    SetBusy(false);
    ProcessPendingEvents();
}

void TForm_energie::Exportdosouboru1Click() {
    EnsureContents();
    // The dialog opens with no file name preset.
    SaveDialog1->selectFile(QString());
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const std::string path = S(SaveDialog1->selectedFiles().first());
    if (!path.empty())
        ExportIntervalTable(path);
}

bool TForm_energie::ExportIntervalTable(const std::string& path) {
    EnsureContents();
    SetBusy(true);
    // Label4 shows the export text while the file is written.
    Label4->setText(T(2081));
    Label4->show();
    ProcessPendingEvents();
    const ExportWriteResult result = WriteEnergyTableExport(path, IntervalGrid());
    SetBusy(false);
    Label4->hide();
    // The two failures give different messages: the file could not be created, or was not written
    // completely.
    if (result == ExportWriteResult::CannotCreate)
        ShowMessage(1011, 1089, MsgIcon::Error);
    else if (result == ExportWriteResult::WriteFailed)
        ShowMessage(1011, ExportNotWrittenText, MsgIcon::Error);
    return result == ExportWriteResult::Ok;
}

bool TForm_energie::PrintIntervalTable() {
    EnsureContents();
    return PrintStringGrid(SpanTitle(), ToGrid(IntervalGrid()), PrintOrientation::Landscape, 16);
}

bool TForm_energie::PrintBalanceTable() {
    EnsureContents();
    return PrintStringGrid(SpanTitle(), ToGrid(BalanceGrid()), PrintOrientation::Landscape, 0);
}

bool TForm_energie::PrintPicture() {
    EnsureContents();
    return PrintBitmap(100, picture_);
}

void TForm_energie::Tisk1Click() {
    EnsureContents();
    // Printing happens only after a printer is chosen.
    if (PrintService::Instance().ChoosePrinter(this))
        PrintIntervalTable();
}

void TForm_energie::Zkoprovatdoschrnky4Click() {
    EnsureContents();
    // Copies the last drawn picture; before the first drawing, picture_ is still empty.
    QApplication::clipboard()->setImage(picture_);
}

void TForm_energie::Tisk2Click() {
    EnsureContents();
    if (PrintService::Instance().ChoosePrinter(this))
        PrintPicture();
}

void TForm_energie::Zkoprovat1Click() {
    EnsureContents();
    // The clipboard gets the span title, then the balance grid.
    QApplication::clipboard()->setText(Q(SpanTitle() + "\r\n" + ClipboardText(BalanceGrid())));
}

void TForm_energie::Vytisknout1Click() {
    EnsureContents();
    if (PrintService::Instance().ChoosePrinter(this))
        PrintBalanceTable();
}

} // namespace vrx
