/*
 * Lets the user write a corrected copy of a data file. The window reads the source file, decodes
 * its header into the controls and scans the records for their time range, damaged records and
 * order. It then writes the copy through WriteRepairedFile with the chosen options. OpenFor or a
 * plain showing leads to FormActivate, which sets the captions and calls ReadSource; every picker
 * change runs ValidateRepairInputs, and the write button runs BitBtn1Click. The methods share
 * several fields: the scanned interval and LastScan, the values first shown in the controls
 * (shown_, shownNumbers_) and the writing_ and validating_ flags, which stop re-entry while
 * pending events run.
 */
#include "datafile/Oprava.h"

#include "datafile/DataFileLoader.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProbeNames.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace vrx {

// Null until a window is assigned to it.
TForm_oprava* Form_oprava = nullptr;

namespace {

// The date part of a date-time value as a calendar date.
QDate DateOf(double value) {
    DateTimeParts p;
    // A day count that cannot be decoded falls back to a fixed date.
    if (!DecodeDateTime(std::floor(value), p))
        return QDate(1899, 12, 30);
    return QDate(p.year, p.month, p.day);
}

// The time part (the value minus its floor) as a time of day.
QTime TimeOf(double value) {
    // The fraction of the day becomes milliseconds, rounded. For example, a fraction of 0.75 gives
    // 64,800,000 ms, which is 18:00:00. The clamp keeps a fraction just under 1 from rounding up
    // to 86,400,000, which is not a valid time of day.
    int ms = static_cast<int>(std::llround((value - std::floor(value)) * 86400000.0));
    return QTime::fromMSecsSinceStartOfDay(std::clamp(ms, 0, 86399999));
}

double DateValue(const QDate& d) {
    // A date that EncodeDate rejects counts as 0.
    return EncodeDate(d.year(), d.month(), d.day()).value_or(0.0);
}
double TimeValue(const QTime& t) {
    // Only hours, minutes and seconds are encoded, so milliseconds are dropped; a time that cannot
    // be encoded counts as 0.
    return EncodeTime(t.hour(), t.minute(), t.second()).value_or(0.0);
}

// The longest text allowed in the name, note and measured-by edits.
constexpr int kTextLimit = 20;

} // namespace

// A load's outcome offers this window for a file whose records the loader
// cannot take (ShowLoadOutcome, through the hub's Shell().OpenRepairWindow).
TForm_oprava::TForm_oprava(QWidget* parent) : TFormBase(parent) {
    // Only the save-dialog hook is set here; the controls are built later, in BuildContents.
    FormCreate();
}

TForm_oprava::~TForm_oprava() = default;

void TForm_oprava::FormCreate() {
    setObjectName("Form_oprava");
    setWindowTitle("Oprava datového souboru");

    // On Accept, writes the first chosen file into `path` and returns true; on cancel, or when no
    // file is chosen, returns false and leaves `path` as it was.
    RunSaveDialog = [this](std::string& path) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("vrx");
        dialog.setNameFilter(QtFileFilter(GetText(2001) + "|*.vrx"));
        // Starts in the folder of the file being repaired, which is the current data file when no
        // path was given.
        dialog.setDirectory(QFileInfo(Q(SourcePath())).absolutePath());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = S(dialog.selectedFiles().front());
        return true;
    };
}

// The controls, made when the window is first shown or used; the window
// takes its size from them.
void TForm_oprava::BuildContents() {
    // The window's layouts below place and size every control: the makers'
    // places are only where a control starts.
    auto label = [this](const char* name, const char* text) {
        return MakeLabel(this, name, QString::fromUtf8(text), 0, 0);
    };
    auto edit = [this](const char* name) {
        // Wide enough for ten zeros in the window's font.
        const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
        auto* e = MakeEdit(this, name, QString(), 0, 0, width);
        e->setMinimumWidth(width);
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = MakeComboBox(this, name, 0, 0, 0);
        // The combo boxes start disabled; only SetServiceControlsEnabled turns them on.
        c->setEnabled(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    auto check = [this](const char* name, const char* text) {
        return MakeCheckBox(this, name, QString::fromUtf8(text), 0, 0, 0);
    };
    auto group = [this](const char* name, const char* text) {
        return MakeGroupBox(this, name, QString::fromUtf8(text), 0, 0, 0, 0);
    };

    GroupBox1 = group("GroupBox1", "Nastavení napětí");
    Label1 = label("Label1", "Jmenovité napětí [V]:");
    Edit1 = edit("Edit1");
    Label2 = label("Label2", "Konstanta relativních hodnot:");
    ComboBox1 = combo("ComboBox1");
    // Editable, so a factor that is not in the list can be typed; ValidateRepairInputs accepts 0.5
    // to 10.
    ComboBox1->setEditable(true);
    Edit1->setEnabled(false);
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(Label1, 0, 0);
    g1->addWidget(Edit1, 0, 1);
    g1->addWidget(Label2, 1, 0);
    g1->addWidget(ComboBox1, 1, 1);

    GroupBox2 = group("GroupBox2", "Nastavení proudů");
    Label3 = label("Label3", "Jmenovitý proud I1 [A]:");
    Label4 = label("Label4", "Jmenovitý proud I2 [A]:");
    Label5 = label("Label5", "Jmenovitý proud I3 [A]:");
    Label6 = label("Label6", "Jmenovitý proud I0 [A]:");
    Label7 = label("Label7", "Sonda I1:");
    Label8 = label("Label8", "Sonda I2:");
    Label9 = label("Label9", "Sonda I3:");
    Label10 = label("Label10", "Sonda I0:");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    ComboBox2 = combo("ComboBox2");
    ComboBox3 = combo("ComboBox3");
    ComboBox4 = combo("ComboBox4");
    ComboBox5 = combo("ComboBox5");
    auto* g2 = new QGridLayout(GroupBox2);
    QLabel* currentLabels[4] = {Label3, Label4, Label5, Label6};
    QLabel* probeLabels[4] = {Label7, Label8, Label9, Label10};
    QLineEdit* currentEdits[4] = {Edit2, Edit3, Edit4, Edit5};
    QComboBox* probeCombos[4] = {ComboBox2, ComboBox3, ComboBox4, ComboBox5};
    for (int k = 0; k < 4; ++k) {
        currentEdits[k]->setEnabled(false);
        g2->addWidget(currentLabels[k], k, 0);
        g2->addWidget(currentEdits[k], k, 1);
        g2->addWidget(probeLabels[k], k, 2);
        g2->addWidget(probeCombos[k], k, 3);
    }

    GroupBox3 = group("GroupBox3", "Nastavení textů");
    Label11 = label("Label11", "Název:");
    Label12 = label("Label12", "Poznámka:");
    Label13 = label("Label13", "Měřil:");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    auto* g3 = new QGridLayout(GroupBox3);
    QLabel* textLabels[3] = {Label11, Label12, Label13};
    QLineEdit* textEdits[3] = {Edit6, Edit7, Edit8};
    for (int k = 0; k < 3; ++k) {
        textEdits[k]->setMaxLength(kTextLimit);
        g3->addWidget(textLabels[k], k, 0);
        g3->addWidget(textEdits[k], k, 1);
    }

    GroupBox4 = group("GroupBox4", "Volba časového intervalu");
    Label14 = label("Label14", "Od:");
    Label15 = label("Label15", "Do:");
    Label16 = label("Label16", "Posun [min]:");
    auto dateEdit = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat("d.M.yyyy");
        d->setMinimumDate(QDate(1800, 1, 1));
        return d;
    };
    auto timeEdit = [this](const char* name) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(name);
        t->setDisplayFormat("H:mm:ss");
        return t;
    };
    DateTimePicker1 = dateEdit("DateTimePicker1");
    DateTimePicker2 = timeEdit("DateTimePicker2");
    DateTimePicker3 = dateEdit("DateTimePicker3");
    DateTimePicker4 = timeEdit("DateTimePicker4");
    // The shift ranges from -1440 to 1440 minutes, one day either way.
    CSpinEdit1 = MakeSpinEdit(this, "CSpinEdit1", -1440, 1440, 0, 0, 0, 0);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setIcon(StandardIcon(QStyle::SP_BrowserReload));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    // Checked by default; its state is passed to the write as shiftInterval.
    SpeedButton2->setCheckable(true);
    SpeedButton2->setChecked(true);
    SpeedButton2->setIcon(StandardIcon(QStyle::SP_ArrowRight));
    auto* g4 = new QGridLayout(GroupBox4);
    g4->addWidget(Label14, 0, 0);
    g4->addWidget(DateTimePicker1, 0, 1);
    g4->addWidget(DateTimePicker2, 0, 2);
    g4->addWidget(SpeedButton1, 0, 3);
    g4->addWidget(Label15, 1, 0);
    g4->addWidget(DateTimePicker3, 1, 1);
    g4->addWidget(DateTimePicker4, 1, 2);
    g4->addWidget(Label16, 2, 0);
    g4->addWidget(CSpinEdit1, 2, 1);
    g4->addWidget(SpeedButton2, 2, 3);

    CheckBox1 = check("CheckBox1", "Vyřazovat vadné záznamy");
    Label17 = label("Label17", "x   Záznamy nejsou časově seřazeny");
    QFont bold = Label17->font();
    bold.setBold(true);
    Label17->setFont(bold);
    QPalette red = Label17->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    Label17->setPalette(red);
    // Shown only when the scan finds records out of time order.
    Label17->setVisible(false);

    GroupBox5 = group("GroupBox5", "Oprava fáze (posun o 180 stupňů)");
    CheckBox2 = check("CheckBox2", "Fáze L1");
    CheckBox3 = check("CheckBox3", "Fáze L2");
    CheckBox4 = check("CheckBox4", "Fáze L3");
    auto* g5 = new QHBoxLayout(GroupBox5);
    g5->addWidget(CheckBox2);
    g5->addWidget(CheckBox3);
    g5->addWidget(CheckBox4);

    Label18 = label("Label18", "");
    Label18->setFont(bold);
    Label18->setVisible(false);
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 0, 0, 0);
    ProgressBar1->setVisible(false);

    BitBtn1 = MakeButton(this, "BitBtn1", "Zapsat soubor", 0, 0);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogSaveButton));
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 0, 0);
    BitBtn2->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
    // Without auto-default, pressing Enter in an edit does not press write or cancel.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    left->addWidget(GroupBox3);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox4);
    right->addWidget(CheckBox1);
    right->addWidget(Label17);
    right->addWidget(GroupBox5);
    right->addStretch(1);
    right->addWidget(Label18);
    right->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right);

    // All four pickers run the same validation. SetFrom and SetTo change a date and then a time,
    // so each call raises two signals; the validating_ flag stops the nested runs.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QTimeEdit::timeChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker3, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker4, &QTimeEdit::timeChanged, this, [this] { DateTimePicker1Change(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });

    adjustSize();
    CentreOnScreen();
}

std::string TForm_oprava::SourcePath() const {
    return sourcePath_.empty() ? CurrentDataFile() : sourcePath_;
}

int TForm_oprava::OpenFor(const std::string& path) {
    sourcePath_ = path;
    // A second ShowModal would nest inside the running one, so the open window only re-reads.
    if (isVisible()) { // already open (a load started from here): read the new file
        FormActivate();
        return 0;
    }
    const int result = ShowModal();
    // A later plain showing works on the current data file again.
    sourcePath_.clear();
    return result;
}

void TForm_oprava::SetServiceControlsEnabled(bool on) {
    EnsureContents();
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, ComboBox1, ComboBox2,
                                                      ComboBox3, ComboBox4, ComboBox5})
        w->setEnabled(on);
}

void TForm_oprava::FormActivate() {
    EnsureContents();
    // The message boxes shown during a write can reactivate the window; returning here keeps
    // ReadSource from refilling the controls in the middle of that write.
    if (writing_)
        return; // a modal message of the write is closing; the write goes on
    BitBtn1->setVisible(true);
    BitBtn2->setVisible(true);
    Label18->setVisible(false);
    ProcessPendingEvents();

    setWindowTitle(Q(GetText(2450)));
    GroupBox1->setTitle(Q(GetText(2451)));
    GroupBox2->setTitle(Q(GetText(2452)));
    GroupBox3->setTitle(Q(GetText(2453)));
    GroupBox4->setTitle(Q(GetText(2473)));
    Label14->setText(Q(GetText(2474)));
    Label15->setText(Q(GetText(2475)));
    Label16->setText(Q(GetText(2476)));
    CheckBox1->setText(Q(GetText(2454)));
    Label17->setText(Q("x   " + GetText(2480)));
    Label17->setToolTip(Q(GetText(2481)));
    QLabel* labels[13] = {Label1, Label2, Label3,  Label4,  Label5,  Label6, Label7,
                          Label8, Label9, Label10, Label11, Label12, Label13};
    // Label1 .. Label13 take texts 2455 .. 2467 in order, so Label13 gets 2467, and the write
    // button follows with 2468.
    for (int k = 0; k < 13; ++k)
        labels[k]->setText(Q(GetText(2455 + k)));
    BitBtn1->setText(Q(GetText(2468)));
    BitBtn2->setText(Q(GetText(2469)));
    SpeedButton1->setToolTip(Q(GetText(2477)));
    SpeedButton2->setToolTip(Q(GetText(2478)));
    GroupBox5->setTitle(Q(GetText(2489)));
    CheckBox2->setText(Q(GetText(2490)));
    CheckBox3->setText(Q(GetText(2491)));
    CheckBox4->setText(Q(GetText(2492)));
    ProgressBar1->setVisible(false);

    ReadSource();
}

void TForm_oprava::ReadSource() {
    // Cleared first, so a read that fails leaves no out-of-order flag from an earlier file for the
    // write's progress text.
    LastScan = RepairScanResult{};
    // The caption names the file that the copy is made from.
    const std::string path = SourcePath();
    setWindowTitle(Q(GetText(2450) + ": " + std::filesystem::path(path).filename().string()));
    // Re-reading the same file keeps the user's checkboxes, shift and shift mode.
    if (path != lastSourceRead_) {
        // A new source starts from the window's defaults: no correction
        // chosen for one file is applied to another.
        lastSourceRead_ = path;
        for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
            box->setChecked(false);
        CheckBox1->setText(Q(GetText(2454)));
        CSpinEdit1->setValue(0);
        SpeedButton2->setChecked(true);
    }
    std::vector<uint8_t> source;
    const RepairStatus read = ReadRepairSource(path, source);
    if (read == RepairStatus::SourceTooLarge || read == RepairStatus::OutOfMemory) {
        // The loader's messages for the same file.
        if (read == RepairStatus::SourceTooLarge)
            ShowDataFileTooLarge(path);
        else
            ShowDataFileOutOfMemory(path);
        // The write stays disabled until a later read succeeds.
        BitBtn1->setEnabled(false);
        return;
    }
    DataFileHeader header;
    // Any other failed read is treated as a file that cannot be opened. Only NotDataFile gets the
    // header message; every other status gets the general error 42/45.
    HeaderStatus status = read == RepairStatus::Ok ? DecodeHeader(source, header) : HeaderStatus::CannotOpen;
    if (status != HeaderStatus::Ok) {
        if (status == HeaderStatus::NotDataFile)
            ShowHeaderProblem(status);
        else
            ShowMessage(42, 45, MsgIcon::Error);
        BitBtn1->setEnabled(false);
        return;
    }
    BitBtn1->setEnabled(true);
    // Used both by the whole-record check below and by SetEditingEnabled.
    RepairFileSize = source.size();

    // Header values into the controls; the scan's interval comes later.
    const RepairOptions o = DefaultRepairOptions(header, RepairScanResult{});
    Edit6->setText(Q(o.texts[0]));
    Edit7->setText(Q(o.texts[1]));
    Edit8->setText(Q(o.texts[2]));
    Edit1->setText(Q(FormatValue(o.nominalVoltage)));
    ComboBox1->clear();
    ComboBox1->addItem(Q(FormatValue(1.0)));
    ComboBox1->addItem(Q(FormatValue(4.0)));
    ComboBox1->setCurrentIndex(0);
    QLineEdit* currentEdits[4] = {Edit2, Edit3, Edit4, Edit5};
    QComboBox* probeCombos[4] = {ComboBox2, ComboBox3, ComboBox4, ComboBox5};
    for (int k = 0; k < 4; ++k) {
        currentEdits[k]->setText(Q(FormatValue(o.nominalCurrents[k])));
        probeCombos[k]->clear();
        // Codes 0 .. 14 are added in order, so a list index equals its code. A code above 14
        // selects nothing (index -1), and ChosenOptions then keeps the file's code.
        for (uint8_t code = 0; code <= 14; ++code)
            probeCombos[k]->addItem(Q(ProbeName(code)));
        probeCombos[k]->setCurrentIndex(o.probeCodes[k] <= 14 ? o.probeCodes[k] : -1);
    }
    RepairRecordLength = header.RecordLength();
    // What the controls were filled with: a value left as shown is written
    // back exactly, not as its rounded text.
    shown_ = o;
    // The order matters: index 0 is the voltage and 1 .. 4 are the currents, as ChosenOptions
    // looks them up.
    shownNumbers_ = {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};

    QWidget* intervalControls[] = {DateTimePicker1, DateTimePicker2, DateTimePicker3,
                                   DateTimePicker4, CheckBox1,       CSpinEdit1};
    // If the header plus one record length is longer than the file, not even one record fits.
    // Signals are blocked so that setting the pickers does not validate against the interval of
    // the previous file.
    if (DataFileHeaderSize + static_cast<uint64_t>(RepairRecordLength) > RepairFileSize) {
        // No whole record: the copy holds the header alone.
        const double now = CurrentLocalDateTime();
        for (QWidget* w : intervalControls)
            w->blockSignals(true);
        SetFrom(now);
        SetTo(now);
        for (QWidget* w : intervalControls) {
            w->blockSignals(false);
            w->setEnabled(false);
        }
        Label17->setVisible(false);
        return;
    }
    for (QWidget* w : intervalControls)
        w->setEnabled(true);
    ProcessPendingEvents();
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    Label18->setText(Q(GetText(2488)));
    Label18->setVisible(true);

    RepairScanResult scan;
    // The callback moves the bar and runs pending events, so the window repaints during a long
    // scan.
    ScanRepairSource(source, scan, [this](int percent) {
        ProgressBar1->setValue(percent);
        ProcessPendingEvents();
    });
    LastScan = scan;
    // When both times are 0, the previous interval is kept.
    if (scan.firstTime != 0 || scan.lastTime != 0) {
        RepairFirstTime = scan.firstTime;
        RepairLastTime = scan.lastTime;
    }
    // Damaged records (erased or half-written slots) are offered for
    // dropping, with their count; those without a valid date never reach the
    // copy.
    if (scan.badRecords > 0) {
        // The box is checked and its caption gets the count, for example "(3)" for three damaged
        // records.
        CheckBox1->setChecked(true);
        CheckBox1->setText(Q(GetText(2454) + " (" + std::to_string(scan.badRecords) + ")"));
    }
    Label17->setVisible(scan.outOfOrder);
    Label18->setVisible(false);
    ProgressBar1->setVisible(false);
    // Puts the scanned interval into the pickers and validates it.
    SetRepairInterval();
}

double TForm_oprava::FromValue() const {
    // The date gives the day count and the time adds the fraction of the day.
    return DateValue(DateTimePicker1->date()) + TimeValue(DateTimePicker2->time());
}
double TForm_oprava::ToValue() const {
    return DateValue(DateTimePicker3->date()) + TimeValue(DateTimePicker4->time());
}
void TForm_oprava::SetFrom(double value) {
    DateTimePicker1->setDate(DateOf(value));
    DateTimePicker2->setTime(TimeOf(value));
}
void TForm_oprava::SetTo(double value) {
    DateTimePicker3->setDate(DateOf(value));
    DateTimePicker4->setTime(TimeOf(value));
}

void TForm_oprava::SetRepairInterval() {
    EnsureContents();
    // From is set before To, with events run after each; each picker change also reaches
    // ValidateRepairInputs through its signal.
    SetFrom(RepairFirstTime);
    ProcessPendingEvents();
    SetTo(RepairLastTime);
    ProcessPendingEvents();
    ValidateRepairInputs();
}

void TForm_oprava::SpeedButton1Click() {
    EnsureContents();
    SetRepairInterval();
}

void TForm_oprava::DateTimePicker1Change() {
    EnsureContents();
    ValidateRepairInputs();
}

void TForm_oprava::SetPickerColour(QWidget* a, QWidget* b, bool red) {
    for (QWidget* w : {a, b}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, red ? QColor(0xFF, 0, 0) : QApplication::palette().color(QPalette::Base));
        w->setPalette(p);
    }
}

int TForm_oprava::ValidateRepairInputs() {
    EnsureContents();
    // A nested call returns -1 without checking, so a caller such as BitBtn1Click would treat it
    // as a failure.
    if (validating_)
        return -1; // the running validation decides
    validating_ = true;
    // Clears validating_ on every return path, including the early -1 returns below.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{validating_};

    // From and To stay inside the scanned times: a correction flashes the
    // pickers red with a beep.
    if (FromValue() < RepairFirstTime) {
        SetPickerColour(DateTimePicker1, DateTimePicker2, true);
        ProcessPendingEvents();
        Beep();
        SetFrom(RepairFirstTime);
        ProcessPendingEvents();
    }
    if (ToValue() > RepairLastTime) {
        SetPickerColour(DateTimePicker3, DateTimePicker4, true);
        ProcessPendingEvents();
        Beep();
        SetTo(RepairLastTime);
        ProcessPendingEvents();
    }
    // After a correction the value is back in range, so the red is cleared at once; the pending
    // events run above are what let it show for a moment.
    if (!(FromValue() < RepairFirstTime))
        SetPickerColour(DateTimePicker1, DateTimePicker2, false);
    if (!(ToValue() > RepairLastTime))
        SetPickerColour(DateTimePicker3, DateTimePicker4, false);

    struct Entry {
        QWidget* control;
        QString text;
        double low, high;
    };
    // Allowed ranges: voltage 10 to 400000, voltage factor 0.5 to 10, each current 0.1 to 10000.
    const Entry entries[] = {
        {Edit1, Edit1->text(), 10, 400000}, {ComboBox1, ComboBox1->currentText(), 0.5, 10},
        {Edit2, Edit2->text(), 0.1, 10000}, {Edit3, Edit3->text(), 0.1, 10000},
        {Edit4, Edit4->text(), 0.1, 10000}, {Edit5, Edit5->text(), 0.1, 10000},
    };
    for (const Entry& e : entries) {
        auto v = ParseRepairNumber(S(e.text));
        // The first text that fails to parse or falls outside its range gets the focus. For
        // example, "0.05" in Edit2 focuses Edit2 and returns -1; later fields are not checked.
        if (!v || *v < e.low || *v > e.high) {
            e.control->setFocus();
            return -1;
        }
    }
    return 0;
}

RepairOptions TForm_oprava::ChosenOptions() const {
    EnsureContents();
    RepairOptions o;
    // Text left exactly as shown returns the value read from the file, so digits hidden by
    // rounding survive. Changed text is parsed, and an unparsable value becomes 0.
    auto number = [this](const QLineEdit* edit, int k, float shownValue) {
        if (edit->text() == shownNumbers_[static_cast<size_t>(k)])
            return shownValue;
        return static_cast<float>(ParseRepairNumber(S(edit->text())).value_or(0));
    };
    o.nominalVoltage = number(Edit1, 0, shown_.nominalVoltage);
    // An unparsable factor becomes 1.
    o.voltageFactor = ParseRepairNumber(S(ComboBox1->currentText())).value_or(1);
    const QLineEdit* currentEdits[4] = {Edit2, Edit3, Edit4, Edit5};
    const QComboBox* probeCombos[4] = {ComboBox2, ComboBox3, ComboBox4, ComboBox5};
    for (int k = 0; k < 4; ++k) {
        o.nominalCurrents[k] = number(currentEdits[k], k + 1, shown_.nominalCurrents[k]);
        // A code the list does not name stays as the file has it.
        o.probeCodes[k] = probeCombos[k]->currentIndex() < 0
                              ? shown_.probeCodes[k]
                              : ParseProbeName(S(probeCombos[k]->currentText())).code;
    }
    o.texts = {S(Edit6->text()), S(Edit7->text()), S(Edit8->text())};
    o.from = FromValue();
    o.to = ToValue();
    o.shiftMinutes = CSpinEdit1->value();
    // Checked passes true for shiftInterval.
    o.shiftInterval = SpeedButton2->isChecked();
    o.dropBadRecords = CheckBox1->isChecked();
    o.turnPhase = {CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked()};
    return o;
}

void TForm_oprava::SetEditingEnabled(bool on) {
    // Edit1 .. Edit5 and the combo boxes are not touched here; their state belongs to
    // SetServiceControlsEnabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit6, Edit7, Edit8, DateTimePicker1, DateTimePicker2,
                                                      DateTimePicker3, DateTimePicker4, CSpinEdit1,
                                                      SpeedButton1, SpeedButton2, CheckBox1, GroupBox5})
        w->setEnabled(on);
    // When no whole record fits, turning editing back on keeps the interval controls off, as
    // ReadSource left them.
    if (on && RepairFileSize < DataFileHeaderSize + static_cast<uint64_t>(RepairRecordLength))
        for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, DateTimePicker2, DateTimePicker3,
                                                          DateTimePicker4, CheckBox1, CSpinEdit1})
            w->setEnabled(false);
}

void TForm_oprava::BitBtn1Click() {
    EnsureContents();
    // A write runs pending events, so a second click could otherwise start another write inside
    // the first.
    if (writing_)
        return;
    Label18->setVisible(false);
    if (ValidateRepairInputs() != 0) {
        Beep();
        return;
    }
    const RepairOptions options = ChosenOptions();
    std::string target;
    // A missing hook, a cancel or an empty path ends here, before any state is changed.
    if (!RunSaveDialog || !RunSaveDialog(target) || target.empty())
        return;

    // Set before anything is shown, so the reactivations caused by progress and messages are
    // ignored.
    writing_ = true;
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    SetEditingEnabled(false);
    setCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Text 2484 is shown when the records must be sorted, 2485 otherwise.
    Label18->setText(Q(GetText(LastScan.outOfOrder ? 2484 : 2485)));
    Label18->setVisible(true);
    ProcessPendingEvents();

    const bool sorting = LastScan.outOfOrder;
    std::string error;
    RepairCounts counts;
    RepairStatus status = WriteRepairedFile(
        SourcePath(), target, options, &counts,
        [this, sorting](int percent) {
            // When sorting, the text switches to 2487 once progress reaches 40 %.
            if (sorting && percent >= 40)
                Label18->setText(Q(GetText(2487)));
            ProgressBar1->setValue(percent);
            ProcessPendingEvents();
        },
        &error);

    // Back to the ready state, whatever the outcome.
    SetEditingEnabled(true);
    unsetCursor();
    Label18->setVisible(false);
    ProgressBar1->setValue(100);
    ProcessPendingEvents();
    // Size and memory failures get the loader's own messages. Any other failure shows 2470 with
    // the writer's error text added, when there is one.
    if (status == RepairStatus::SourceTooLarge) {
        ShowDataFileTooLarge(SourcePath());
    } else if (status == RepairStatus::OutOfMemory) {
        ShowDataFileOutOfMemory(SourcePath());
    } else if (status != RepairStatus::Ok) {
        std::string text = GetText(2470);
        if (!error.empty())
            text += "\n\n" + error;
        ShowMessageText(2471, text, MsgIcon::Error);
    } else {
        ShowMessage(2450, 2472, MsgIcon::Information);
    }
    ProgressBar1->setVisible(false);
    BitBtn1->setVisible(true);
    BitBtn2->setVisible(true);
    // Cleared only after the outcome message has closed, so that message's reactivation does not
    // re-read the source.
    writing_ = false;
    if (status != RepairStatus::Ok)
        return;

    // Yes opens the written copy through OpenDataFile and reports the load's outcome.
    if (ShowMessage(2236, 2482, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) == MsgAnswer::Yes)
        ShowLoadOutcome(OpenDataFile(target));
    // The window shows the file it repaired (it may have been the target).
    FormActivate();
}

} // namespace vrx
