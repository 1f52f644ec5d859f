/*
 * Evaluates the loaded data file's voltage quality over a chosen time span and shows the result
 * twice: as a table of texts on one page and as a drawn picture with marks on the other. The
 * context menus are made at construction, and the pages, pickers, table and picture are made on
 * first need by BuildContents. FormActivate sets the span to the file's first and last record
 * times and runs an evaluation. Later runs come from resizes, the mark and refresh buttons, and
 * the parameter dialog. Every run goes through EvaluateVoltageQuality, which keeps one RunOnce
 * active at a time and repeats it when a request arrives mid-run.
 */
#include "quality/Kvalita.h"

#include "datafile/LoadedDataFile.h"
#include "quality/Norma.h"
#include "quality/QualityPicture.h"
#include "shell/DateTime.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/SystemNumberLocale.h"
#include "shell/TableText.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vrx {

TForm_kvalita* Form_kvalita = nullptr;

namespace {

// The table has one head row and one head column; FillTable and the head colouring both treat row
// 0 and column 0 as heads.
constexpr int kRows = 11, kColumns = 4;

// A flat tool button placed at fixed coordinates; it shows a raised edge only under the mouse.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setAutoRaise(true);
    return b;
}

// A small picture of coloured marks for the two mark buttons.
QIcon MarksIcon(const QColor& colour) {
    // The icon is a grey upright bar crossed by four slightly rising strokes in the given colour,
    // so the two mark buttons differ only by colour.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(5, 1, 8, 18, QColor(0x80, 0x80, 0x80));
    p.setPen(QPen(colour, 2));
    for (int y : {4, 8, 11, 15})
        p.drawLine(6, y, 18, y - 2);
    return QIcon(pixmap);
}

// Adds the encoded date to the encoded time of day to give one day-count value. A part that fails
// to encode counts as 0.0 instead of stopping the caller.
double Combine(const QDate& date, const QTime& time) {
    const double day = EncodeDate(date.year(), date.month(), date.day()).value_or(0.0);
    const double tod = EncodeTime(time.hour(), time.minute(), time.second(), time.msec()).value_or(0.0);
    return day + tod;
}

} // namespace

TForm_kvalita::TForm_kvalita(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_kvalita");
    setWindowTitle("Kvalita");
    resize(754, 396);

    // The menus are made now (other windows reach their commands); the
    // pages, the table and the picture when the window is first needed.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Vytisknoutobrzek1 = PopupMenu1->addAction(QString::fromUtf8("Vytisknout obrázek"));
    Vytisknoutobrzek1->setObjectName("Vytisknoutobrzek1");
    Uloitobrzekdoschrnky1 = PopupMenu1->addAction(QString::fromUtf8("Uložit obrázek do schránky"));
    Uloitobrzekdoschrnky1->setObjectName("Uloitobrzekdoschrnky1");
    Nastavenparamtervyhodnocenkvality1 =
        PopupMenu1->addAction(QString::fromUtf8("Nastavení paramterů vyhodnocení kvality"));
    Nastavenparamtervyhodnocenkvality1->setObjectName("Nastavenparamtervyhodnocenkvality1");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Zkoprovatdoschrnky1 = PopupMenu2->addAction(QString::fromUtf8("Zkopírovat do schránky"));
    Zkoprovatdoschrnky1->setObjectName("Zkoprovatdoschrnky1");
    Vytisknouttabulku1 = PopupMenu2->addAction("Vytisknout tabulku");
    Vytisknouttabulku1->setObjectName("Vytisknouttabulku1");
    Nastavenparametrvyhodnocenkvality1 =
        PopupMenu2->addAction(QString::fromUtf8("Nastavení parametrů vyhodnocení kvality"));
    Nastavenparametrvyhodnocenkvality1->setObjectName("Nastavenparametrvyhodnocenkvality1");

    connect(Vytisknoutobrzek1, &QAction::triggered, this, [this] { Vytisknoutobrzek1Click(); });
    connect(Uloitobrzekdoschrnky1, &QAction::triggered, this, [this] { Uloitobrzekdoschrnky1Click(); });
    connect(Nastavenparamtervyhodnocenkvality1, &QAction::triggered, this,
            [this] { Nastavenparamtervyhodnocenkvality1Click(); });
    connect(Zkoprovatdoschrnky1, &QAction::triggered, this, [this] { Zkoprovatdoschrnky1Click(); });
    connect(Vytisknouttabulku1, &QAction::triggered, this, [this] { Vytisknouttabulku1Click(); });
    connect(Nastavenparametrvyhodnocenkvality1, &QAction::triggered, this,
            [this] { Nastavenparametrvyhodnocenkvality1Click(); });

    // FormCreate only centres the window; the contents wait for EnsureContents.
    FormCreate();
}

void TForm_kvalita::BuildContents() {
    PageControl1 = MakePageControl(this, "PageControl1", 0, 0, 749, 385);
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, "Tabulka");
    PageControl1->addTab(TabSheet2, "Graf");

    auto bold = [](QLabel* label) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        return label;
    };
    Label1 = bold(MakeLabel(TabSheet1, "Label1", "Soubor:", 8, 16, 62));
    Label2 = bold(MakeLabel(TabSheet1, "Label2", QString::fromUtf8("Měření:"), 8, 40, 62));
    Label3 = bold(MakeLabel(TabSheet1, "Label3", QString::fromUtf8("Obsluha:"), 308, 16, 78));
    Label4 = bold(MakeLabel(TabSheet1, "Label4", QString::fromUtf8("Poznámka:"), 308, 40, 78));
    Label5 = MakeLabel(TabSheet1, "Label5", "", 72, 16, 234);
    Label6 = MakeLabel(TabSheet1, "Label6", "", 72, 40, 234);
    Label7 = MakeLabel(TabSheet1, "Label7", "", 388, 16, 110);
    Label8 = MakeLabel(TabSheet1, "Label8", "", 388, 40, 110);
    Label9 = bold(MakeLabel(TabSheet1, "Label9", "Od:", 500, 12, 36));
    Label10 = bold(MakeLabel(TabSheet1, "Label10", "Do:", 500, 36, 36));

    const QString dateFormat = SystemShortDateFormat();
    DateTimePicker1 = new QDateEdit(TabSheet1);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setGeometry(536, 8, 96, 21);
    DateTimePicker2 = new QTimeEdit(TabSheet1);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setGeometry(632, 8, 58, 21);
    DateTimePicker3 = new QDateEdit(TabSheet1);
    DateTimePicker3->setObjectName("DateTimePicker3");
    DateTimePicker3->setGeometry(536, 32, 96, 21);
    DateTimePicker4 = new QTimeEdit(TabSheet1);
    DateTimePicker4->setObjectName("DateTimePicker4");
    DateTimePicker4->setGeometry(632, 32, 58, 21);
    // The date pickers accept nothing before 1900-01-01 and show the system's short date format.
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker3}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(dateFormat);
        d->setMinimumDate(QDate(1900, 1, 1));
    }
    for (QTimeEdit* t : {DateTimePicker2, DateTimePicker4})
        t->setDisplayFormat("H:mm"); // records carry no seconds

    SpeedButton1 = MakeSpeedButton(TabSheet1, "SpeedButton1", 692, 2, 23, 20);
    SpeedButton2 = MakeSpeedButton(TabSheet1, "SpeedButton2", 692, 21, 23, 20);
    SpeedButton3 = MakeSpeedButton(TabSheet1, "SpeedButton3", 692, 40, 23, 20);
    SpeedButton4 = MakeSpeedButton(TabSheet1, "SpeedButton4", 716, 21, 23, 20);
    SpeedButton1->setIcon(StandardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton2->setIcon(StandardIcon(QStyle::SP_ArrowRight));
    SpeedButton3->setIcon(StandardIcon(QStyle::SP_MediaSkipForward));
    SpeedButton4->setIcon(StandardIcon(QStyle::SP_BrowserReload));

    Tabulka_kvalita =
        MakeInfoTable(TabSheet1, "Tabulka_kvalita", kRows, {150, 206, 203, 64}, 0, 72, 693, 281);
    QFont tableFont = Tabulka_kvalita->font();
    tableFont.setPixelSize(13);
    Tabulka_kvalita->setFont(tableFont);
    Tabulka_kvalita->verticalHeader()->setDefaultSectionSize(22);
    Tabulka_kvalita->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Tabulka_kvalita->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Tabulka_kvalita->setContextMenuPolicy(Qt::CustomContextMenu);
    // The head row and column look like the fixed cells of a grid.
    const QColor headColour = palette().color(QPalette::Button);
    // Gives the head row and head column the button colour, so they stand out from the value
    // cells.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (r == 0 || c == 0)
                Tabulka_kvalita->item(r, c)->setBackground(headColour);

    Image1 = new QLabel(TabSheet2);
    Image1->setObjectName("Image1");
    Image1->setGeometry(1, 1, 640, 350);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    SpeedButton5 = MakeSpeedButton(TabSheet2, "SpeedButton5", 0, 0, 30, 30);
    SpeedButton6 = MakeSpeedButton(TabSheet2, "SpeedButton6", 0, 30, 30, 30);
    SpeedButton7 = MakeSpeedButton(TabSheet2, "SpeedButton7", 0, 60, 30, 30);
    SpeedButton8 = MakeSpeedButton(TabSheet2, "SpeedButton8", 0, 90, 30, 30);
    SpeedButton9 = MakeSpeedButton(TabSheet2, "SpeedButton9", 0, 120, 30, 30);
    SpeedButton10 = MakeSpeedButton(TabSheet2, "SpeedButton10", 0, 150, 30, 30);
    SpeedButton5->setIcon(StandardIcon(QStyle::SP_BrowserReload));
    SpeedButton6->setIcon(MarksIcon(QColor(0xFF, 0xFF, 0)));
    SpeedButton7->setIcon(MarksIcon(QColor(0, 0xFF, 0xFF)));
    SpeedButton8->setIcon(CopyIcon());
    SpeedButton9->setIcon(PrintIcon());
    SpeedButton10->setIcon(StandardIcon(QStyle::SP_FileDialogDetailedView));
    for (QToolButton* b : {SpeedButton6, SpeedButton7}) {
        b->setCheckable(true);
        b->setChecked(true);
    }
    for (QToolButton* b :
         {SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setIconSize(QSize(20, 20));
        b->raise();
    }
    ProgressBar1 = MakeProgressBar(TabSheet2, "ProgressBar1", 1, 340, 630, 10);

    // The picture's menu opens at the click point; the table's menu maps from the viewport,
    // because the click position is given relative to the viewport and not the table frame.
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    connect(Tabulka_kvalita, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Tabulka_kvalita->viewport()->mapToGlobal(at)); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // Refresh on either page and toggling either mark button all lead to one re-evaluation through
    // SpeedButton4Click.
    for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
        connect(b, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { Uloitobrzekdoschrnky1Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { Vytisknoutobrzek1Click(); });
    connect(SpeedButton10, &QToolButton::clicked, this,
            [this] { Nastavenparamtervyhodnocenkvality1Click(); });
    // Only date changes are watched. Time edits are not clamped here; they reach the evaluator,
    // which may correct the span itself.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker3, &QDateEdit::dateChanged, this, [this] { DateTimePicker3Change(); });
    // The progress bar appears only while RunOnce works.
    ProgressBar1->hide();
}

void TForm_kvalita::FormCreate() {
    CentreOnScreen();
}

void TForm_kvalita::FormActivate() {
    EnsureContents();
    // Captions are applied on each activation, so they follow a language change made while the
    // window was hidden.
    ApplyCaptions({{this, 2300},
                   {PageControl1->widget(0), 2301},
                   {PageControl1->widget(1), 2302},
                   {Nastavenparamtervyhodnocenkvality1, 2400},
                   {Vytisknoutobrzek1, 2303},
                   {Uloitobrzekdoschrnky1, 2304},
                   {Nastavenparametrvyhodnocenkvality1, 2400},
                   {Vytisknouttabulku1, 2323},
                   {Zkoprovatdoschrnky1, 2304},
                   {Label9, 2306},
                   {Label10, 2307}});
    PageControl1->setTabText(0, T(2301));
    PageControl1->setTabText(1, T(2302));
    // With body false, only the head row and head column are filled, and the values left by the
    // last run stay.
    FillTable(QualityTableHeads(), false);
    const int labelIds[4] = {2317, 2318, 2319, 2320};
    QLabel* labels[4] = {Label1, Label2, Label3, Label4};
    for (int k = 0; k < 4; ++k) {
        labels[k]->setText(T(labelIds[k]) + ":");
        labels[k]->adjustSize();
    }
    // The values follow their labels, however long the language's texts are.
    const int left = std::max({72, Label1->width() + 12, Label2->width() + 12});
    const int right = std::max({388, 308 + Label3->width() + 4, 308 + Label4->width() + 4});
    Label5->setGeometry(left, 16, 304 - left, 16);
    Label6->setGeometry(left, 40, 304 - left, 16);
    Label7->setGeometry(right, 16, 498 - right, 16);
    Label8->setGeometry(right, 40, 498 - right, 16);
    const std::pair<QToolButton*, int> hints[] = {
        {SpeedButton4, 2412}, {SpeedButton5, 2412}, {SpeedButton6, 2413},  {SpeedButton7, 2414},
        {SpeedButton8, 2415}, {SpeedButton9, 2416}, {SpeedButton10, 2417}, {SpeedButton1, 2051},
        {SpeedButton2, 2049}, {SpeedButton3, 2053}};
    for (const auto& [button, id] : hints)
        button->setToolTip(T(id));
    SetInfoPalette(Tabulka_kvalita);
    ProcessPendingEvents();

    const LoadedDataFile& file = LoadedData();
    // An empty file, or one without record times, leaves activated_ unset. Resizes then trigger no
    // evaluation, and the last picture and table stay.
    if (file.RecordCount <= 0 || !file.RecordTimes)
        return;
    // The file's first and last record times bound the span; the picker clamps and the three span
    // buttons all return to these two values.
    QualityRangeFrom = file.RecordTimes[0];
    QualityRangeTo = file.RecordTimes[file.RecordCount - 1];
    ResetQualityRange();
    activated_ = true;
    // The first run after activation reports a too-short period or a missing voltage range once;
    // ReportRefusal then clears the flag.
    reportRefusal_ = true;
    EvaluateVoltageQuality();
}

void TForm_kvalita::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    FormResize();
}

// RunOnce stores the size it laid out for. A resize event with that same size, including those
// caused by RunOnce's own geometry changes, starts no new run.
void TForm_kvalita::FormResize() {
    // A resize that leaves the size as the last run had it changes nothing.
    if (activated_ && isVisible() && size() != lastRunSize_)
        EvaluateVoltageQuality();
}

double TForm_kvalita::RangeStart() const {
    EnsureContents();
    return Combine(DateTimePicker1->date(), DateTimePicker2->time());
}

double TForm_kvalita::RangeEnd() const {
    EnsureContents();
    return Combine(DateTimePicker3->date(), DateTimePicker4->time());
}

void TForm_kvalita::SetRangeStart(double value) {
    EnsureContents();
    // Blocking the date picker's signal stops DateTimePicker1Change from clamping while the value
    // is set from code. The time picker needs no blocker, because none of its signals is
    // connected.
    const QSignalBlocker blockDate(DateTimePicker1);
    DateTimePicker1->setDate(DateOfDays(value));
    DateTimePicker2->setTime(TimeOfDays(value));
}

void TForm_kvalita::SetRangeEnd(double value) {
    EnsureContents();
    const QSignalBlocker blockDate(DateTimePicker3);
    DateTimePicker3->setDate(DateOfDays(value));
    DateTimePicker4->setTime(TimeOfDays(value));
}

void TForm_kvalita::ResetQualityRange() {
    SetRangeStart(QualityRangeFrom);
    SetRangeEnd(QualityRangeTo);
}

void TForm_kvalita::SpeedButton1Click() {
    // Only moves the picker back to the first record; the evaluation waits for a refresh.
    SetRangeStart(QualityRangeFrom);
}

void TForm_kvalita::SpeedButton2Click() {
    ResetQualityRange();
}

void TForm_kvalita::SpeedButton3Click() {
    SetRangeEnd(QualityRangeTo);
}

void TForm_kvalita::SpeedButton4Click() {
    EnsureContents();
    // With both mark kinds unticked the picture would show no marks, so the all-marks button is
    // ticked again.
    if (!SpeedButton6->isChecked() && !SpeedButton7->isChecked())
        SpeedButton6->setChecked(true);
    reportRefusal_ = true;
    EvaluateVoltageQuality();
}

void TForm_kvalita::DateTimePicker1Change() {
    EnsureContents();
    // A start date earlier than the file's first record is pushed back to that record's time. This
    // uses the whole start value, time of day included.
    if (RangeStart() < QualityRangeFrom)
        SetRangeStart(QualityRangeFrom);
}

void TForm_kvalita::DateTimePicker3Change() {
    EnsureContents();
    if (RangeEnd() > QualityRangeTo)
        SetRangeEnd(QualityRangeTo);
}

void TForm_kvalita::Nastavenparamtervyhodnocenkvality1Click() {
    EnsureContents();
    // The parameter dialog is modal, so the re-evaluation below already uses the parameters it
    // left. It runs even when Form_norma is null.
    if (Form_norma)
        Form_norma->ShowModal();
    EvaluateVoltageQuality();
}

void TForm_kvalita::Nastavenparametrvyhodnocenkvality1Click() {
    EnsureContents();
    // The table's menu item shares the picture menu's handler, so both open the same dialog and
    // re-evaluate.
    Nastavenparamtervyhodnocenkvality1Click();
}

void TForm_kvalita::SetBusyCursor(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(this), TabSheet1, TabSheet2}) {
        if (busy)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    }
}

void TForm_kvalita::SetProgress(int percent) {
    ProgressBar1->setValue(percent);
    ShowPicture();
    // Pumping events here repaints the bar and picture during a long run. It can also deliver
    // clicks or resizes that call EvaluateVoltageQuality again; those only set rerun_.
    ProcessPendingEvents();
}

void TForm_kvalita::ShowPicture() {
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TForm_kvalita::FillTable(const QualityTableBody& cells, bool body) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if ((r > 0 && c > 0) == body)
                SetCell(Tabulka_kvalita, r, c, Q(cells[static_cast<size_t>(r)][static_cast<size_t>(c)]));
}

void TForm_kvalita::EvaluateVoltageQuality() {
    EnsureContents();
    // A request arriving during a run, through SetProgress's event pumping, is noted rather than
    // nested. The loop below then repeats RunOnce until a run finishes with no new request.
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    do {
        rerun_ = false;
        RunOnce();
    } while (rerun_);
    running_ = false;
    // Refusals are reported only after the last repeat, so one message at most comes from one
    // batch of runs.
    if (reportRefusal_) {
        reportRefusal_ = false;
        ReportRefusal();
    }
}

void TForm_kvalita::ReportRefusal() {
    // A too-short period wins. The missing-voltage-range warning appears only when the evaluation
    // itself went through.
    if (result_.status == QualityStatus::PeriodTooShort)
        ShowMessage(2300, kTextPeriodTooShort, MsgIcon::Warning);
    else if (result_.noVoltageRange && result_.status == QualityStatus::Evaluated)
        ShowMessage(2300, kTextNoVoltageRange, MsgIcon::Warning);
}

void TForm_kvalita::RunOnce() {
    const LoadedDataFile& file = LoadedData();
    SetBusyCursor(true);
    lastRunSize_ = size();

    // Layout and a white picture.
    Label5->setText(Q(file.DataFileTitle));
    Label6->setText(Q(file.HeaderTexts[0]));
    Label8->setText(Q(file.HeaderTexts[1]));
    Label7->setText(Q(file.HeaderTexts[2]));
    // A name longer than its place can still be read whole in the hint.
    for (QLabel* label : {Label5, Label6, Label7, Label8})
        label->setToolTip(label->text());
    const QSize outer = FormOuterSize(this);
    // The page control follows the window's outer size. The events pumped next let the pages take
    // their new size before it is read.
    PageControl1->setGeometry(1, 1, outer.width() - 9, outer.height() - 35);
    ProcessPendingEvents();
    // Both pages have the size of the page shown.
    const QSize page = PageControl1->currentWidget()->size();
    // At least 1 px each way, so the picture is never made with zero size on a collapsed page.
    const int width = std::max(page.width() - 1, 1), height = std::max(page.height() - 1, 1);
    Image1->setGeometry(1, 1, width, height);
    picture_ = QImage(width, height, QImage::Format_RGB32);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(1, page.height() - 10, page.width() - 10, 10);
    ProgressBar1->show();
    ProgressBar1->raise();
    ProcessPendingEvents();
    ClearQualityPicture(picture_);
    const QualityPictureGeometry g = QualityPictureLayout(width, height, page.width());

    // Empties the value cells first, so a run that finds no records leaves a blank body instead of
    // the last run's values.
    FillTable(QualityTableBody{}, true);
    const PresentPhases present = {file.Quantity(U1pru) != nullptr, file.Quantity(U2pru) != nullptr,
                                   file.Quantity(U3pru) != nullptr};
    DrawQualityBars(picture_, g, present);
    SetProgress(10);

    const QualityLimits limits = CurrentQualityLimits();
    // The progress callback goes through SetProgress, so the picture and bar update and events are
    // processed during the evaluation.
    result_ = vrx::EvaluateVoltageQuality(file, {RangeStart(), RangeEnd()}, limits,
                                          [this](int percent) { SetProgress(percent); });
    // The evaluator may narrow the asked span to the data it found. The pickers are then set to
    // the span actually used, with signals blocked.
    if (result_.fromCorrected)
        SetRangeStart(result_.range.from);
    if (result_.toCorrected)
        SetRangeEnd(result_.range.to);

    // Unticked marks of a kind are simply not drawn; the legend is told which kinds appear.
    const bool allMarks = SpeedButton6->isChecked();
    const bool retainedMarks = SpeedButton7->isChecked();
    if (allMarks)
        DrawQualityMarks(picture_, g, result_, false);
    if (retainedMarks) {
        DrawQualityMarks(picture_, g, result_, true);
        SetProgress(100);
    }
    DrawQualityScale(picture_, g, present, limits);
    DrawQualityLegend(picture_, g, allMarks, retainedMarks);
    DrawQualityTitle(picture_, g, TableTitle(), Label5->text());
    ShowPicture();

    // The table fills its page, four equal columns.
    Tabulka_kvalita->setGeometry(0, 72, page.width() - 10, std::max(page.height() - 72 - 8, 40));
    ProcessPendingEvents();
    // Columns are sized twice: once for the emptied body and again after the results are written,
    // since wider texts change the needed widths.
    SizeColumns();

    // With no records in the span, only the emptied body remains.
    if (result_.status != QualityStatus::NoRecords)
        FillTable(QualityTableTexts(result_), true);
    SizeColumns();

    SetBusyCursor(false);
    ProgressBar1->hide();
}

void TForm_kvalita::SizeColumns() {
    // Four equal columns, unless a column's texts need more: then it takes
    // the room the others leave.
    const int room = Tabulka_kvalita->width() - 10;
    int needed[kColumns], total = 0;
    for (int c = 0; c < kColumns; ++c) {
        Tabulka_kvalita->resizeColumnToContents(c);
        // Each column's need is its content width plus 8, but at least one eighth of the room.
        needed[c] = std::max(Tabulka_kvalita->columnWidth(c) + 8, room / 8);
        total += needed[c];
    }
    for (int c = 0; c < kColumns; ++c) {
        int width = room / kColumns;
        // Example: room 680 gives an equal share of 170. Needs 150, 258, 98 and 85 total 591, and
        // 258 exceeds 170, so each column gets its need plus (680 - 591) / 4 = 22: 172, 280, 120
        // and 107. When the needs exceed the room, all columns stay at 170.
        if (total <= room &&
            std::any_of(std::begin(needed), std::end(needed), [&](int n) { return n > width; }))
            width = needed[c] + (room - total) / kColumns;
        Tabulka_kvalita->setColumnWidth(c, width);
    }
}

QString TForm_kvalita::TableTitle() const {
    EnsureContents();
    // The title is built from the two dates only; the times of day are left out.
    return T(2332) + " " + T(2306).toLower() + " " + SystemShortDate(DateTimePicker1->date()) + " " +
           T(2307).toLower() + " " + SystemShortDate(DateTimePicker3->date());
}

std::string TForm_kvalita::TableCopyText() const {
    EnsureContents();
    // Lines end in CRLF. The title and the four name/value pairs come first, then the table rows
    // as ClipboardText forms them.
    std::string text = S(TableTitle()) + "\r\n";
    const std::pair<QLabel*, QLabel*> lines[4] = {
        {Label1, Label5}, {Label2, Label6}, {Label3, Label7}, {Label4, Label8}};
    for (const auto& [name, value] : lines)
        text += S(name->text()) + "  " + S(value->text()) + "\r\n";
    return text + ClipboardText(TableRows());
}

std::vector<TextRow> TForm_kvalita::TableRows() const {
    EnsureContents();
    std::vector<TextRow> rows;
    for (int r = 0; r < Tabulka_kvalita->rowCount(); ++r) {
        TextRow row;
        for (int c = 0; c < Tabulka_kvalita->columnCount(); ++c) {
            const QTableWidgetItem* item = Tabulka_kvalita->item(r, c);
            // A cell without an item yields an empty string, so every row keeps the table's column
            // count.
            row.push_back(item ? S(item->text()) : std::string());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TForm_kvalita::Vytisknoutobrzek1Click() {
    EnsureContents();
    // Cancelling the printer choice prints nothing.
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    // Prints the picture as last drawn; nothing is re-evaluated first.
    PrintBitmap(100, picture_);
}

void TForm_kvalita::Uloitobrzekdoschrnky1Click() {
    EnsureContents();
    QApplication::clipboard()->setImage(picture_);
}

void TForm_kvalita::Vytisknouttabulku1Click() {
    EnsureContents();
    // The title is read from the pickers before the printer dialog opens.
    const std::string title = S(TableTitle());
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    PrintStringGrid(title, TableRows(), PrintOrientation::Portrait, 0);
}

void TForm_kvalita::Zkoprovatdoschrnky1Click() {
    EnsureContents();
    // The copy holds the header lines as well as the grid, not only the table cells.
    QApplication::clipboard()->setText(Q(TableCopyText()));
}

} // namespace vrx
