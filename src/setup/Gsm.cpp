/*
 * Runs the GSM functions window: it builds its controls lazily and keeps their enabling and
 * colours in line with the three check boxes. It moves a GsmControls value between the controls
 * and either the monitor or a GSM file. Controls gathers the controls into a GsmControls and
 * SetControls puts one back, while the link and file functions in GsmFile do the conversion and
 * report an outcome that the handlers here turn into beeps and messages. Every handler calls
 * EnsureContents first, so it also works before the window has been shown. The text filters and
 * the limit colouring run from the controls' change signals, so they also fire while SetControls
 * fills the controls.
 */
#include "setup/Gsm.h"

#include "link/LinkState.h"
#include "shell/Language.h"
#include "shell/LazyFileDialog.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace vrx {

TForm_GSM* Form_GSM = nullptr;

namespace {

// Text id of the window caption, also used as the caption of the write result messages;
// ErrorCaption heads the error messages of the link and file actions.
constexpr int WindowCaption = 2642;
constexpr int ErrorCaption = 2693;
// Limit spin edits: pale red while a limit is off, pale green while it is on.
const QColor LimitOffColour{0xFF, 0x99, 0x99};
const QColor LimitOnColour{0xCC, 0xFF, 0xCC};

// Changes only the Base role, the background of an input, on the widget's own palette and leaves
// the other roles as they are.
void SetBase(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}
// The background of an input: the window colour while it can be used, the
// face colour while it cannot.
void SetBaseByState(QWidget* widget) {
    // The colours come from the application palette, so an input that is enabled again gets the
    // standard background back instead of keeping a limit colour.
    const QPalette& app = QApplication::palette();
    SetBase(widget, widget->isEnabled() ? app.color(QPalette::Base) : app.color(QPalette::Button));
}

// A small picture that marks a function as switched on.
QLabel* MakeMark(QWidget* parent, const char* name, const QString& text, const QColor& colour, int x, int y) {
    // Starts hidden; ApplyEnablingRules shows it while its function is switched on.
    QLabel* mark = MakeLabel(parent, name, text, x, y, 34, 22);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFrameShape(QFrame::Box);
    mark->setStyleSheet(
        QString("QLabel { background: %1; color: white; font-weight: bold; }").arg(colour.name()));
    mark->hide();
    return mark;
}

// Puts a filtered text back with a beep for each character it changed; the
// caret moves back by the characters removed. Putting the text back runs the
// filter again, which then finds nothing to change.
void ApplyTextFilter(QLineEdit* edit, FilteredText (*filter)(const std::string&)) {
    const QString text = edit->text();
    const int caret = edit->cursorPosition();
    // For example, when the filter drops one character, removed is 1 and a caret at 5 goes back to
    // 4; max keeps the caret from going below 0.
    const FilteredText f = filter(S(text));
    for (int i = 0; i < f.beeps; ++i)
        Beep();
    // Only a changed text is put back, so the textChanged handler does not keep calling itself.
    if (Q(f.text) != text) {
        edit->setText(Q(f.text));
        edit->setCursorPosition(std::max(0, caret - f.removed));
    }
}

// Shared by reading, writing and the modem test when the monitor reports no GSM option.
void ShowNoGsm() {
    ShowMessage(ErrorCaption, 2690, MsgIcon::Error);
}

} // namespace

TForm_GSM::TForm_GSM(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_GSM");
    setWindowTitle(QString::fromUtf8("Funkce GSM"));
    setFixedSize(560, 416);

    // The controls are not built here: FormCreate only positions the window, and BuildContents
    // runs later through EnsureContents.
    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_GSM::BuildContents() {
    GroupBox4 = MakeGroupBox(this, "GroupBox4", QString::fromUtf8("Základní nastavení"), 8, 8, 544, 200);
    Label1 = MakeLabel(GroupBox4, "Label1", QString::fromUtf8("Odesílaný text zprávy:"), 12, 24, 156);
    Edit1 = MakeEdit(GroupBox4, "Edit1", QString(), 170, 22, 362);
    Edit1->setMaxLength(GsmTextLength);
    Label3 = MakeLabel(GroupBox4, "Label3", QString::fromUtf8("Telefonní číslo SMS:"), 12, 52, 156);
    Edit3 = MakeEdit(GroupBox4, "Edit3", QString(), 170, 50, 130);
    Edit3->setMaxLength(GsmNumberLength);
    CheckBox1 = MakeCheckBox(GroupBox4, "CheckBox1", QString::fromUtf8("Odesílat SMS"), 316, 52, 170);
    Image1 = MakeMark(GroupBox4, "Image1", "SMS", QColor(0x20, 0x80, 0x20), 498, 48);
    // The e-mail controls are hidden; their values travel unchanged.
    Label2 = MakeLabel(GroupBox4, "Label2", QString::fromUtf8("E-mailová adresa:"), 12, 80, 156);
    Edit2 = MakeEdit(GroupBox4, "Edit2", QString(), 170, 78, 130);
    Edit2->setMaxLength(GsmEmailLength);
    CheckBox2 = MakeCheckBox(GroupBox4, "CheckBox2", QString::fromUtf8("Odesílat e-mail"), 316, 80, 170);
    Image2 = MakeMark(GroupBox4, "Image2", "@", QColor(0x20, 0x40, 0xA0), 498, 76);
    Label2->hide();
    Edit2->hide();
    CheckBox2->hide();
    // Label4 and CSpinEdit1 take the row of the hidden e-mail controls.
    Label4 = MakeLabel(GroupBox4, "Label4", QString::fromUtf8("Minimální perioda [h]:"), 12, 80, 156);
    CSpinEdit1 = MakeSpinEdit(GroupBox4, "CSpinEdit1", GsmPeriodMinimum, GsmPeriodMaximum, 12, 170, 78, 70);
    CheckBox3 =
        MakeCheckBox(GroupBox4, "CheckBox3", QString::fromUtf8("Povolit pravidelné zprávy"), 12, 110, 290);
    Image3 = MakeMark(GroupBox4, "Image3", "12h", QColor(0xA0, 0x60, 0x00), 498, 106);
    Label15 = MakeLabel(GroupBox4, "Label15", QString::fromUtf8("Pravidelné zprávy v:"), 12, 138, 156);
    // The time of the regular message starts at 12:00:00, and its seconds are shown because they
    // are stored too.
    DateTimePicker1 = new QTimeEdit(QTime(12, 0, 0), GroupBox4);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("HH:mm:ss");
    DateTimePicker1->setGeometry(170, 136, 90, 22);
    Label16 = MakeLabel(GroupBox4, "Label16", QString::fromUtf8("Identifikovaný modem:"), 12, 170, 156);
    Edit4 = MakeEdit(GroupBox4, "Edit4", QString(), 170, 168, 262);
    Edit4->setReadOnly(true);
    SetInfoPalette(Edit4);
    BitBtn6 = MakeButton(GroupBox4, "BitBtn6", QString::fromUtf8("Test modemu"), 440, 166, 92, 25);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Události na napěťových vstupech"), 8, 214,
                             270, 134);
    Label9 = MakeLabel(GroupBox1, "Label9", QString::fromUtf8("Pokles pod [%]"), 84, 22, 86);
    Label10 = MakeLabel(GroupBox1, "Label10", QString::fromUtf8("Překročení [%]"), 176, 22, 86);
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Události na proudových vstupech"), 284,
                             214, 268, 160);
    Label14 = MakeLabel(GroupBox2, "Label14", QString::fromUtf8("Překročení [%]"), 120, 22, 100);
    // The first three row labels go into GroupBox1 and the other four into GroupBox2, each row 26
    // pixels below the last; for example, i = 6 (Label8) is row 3 of GroupBox2, at y = 44 + 78 + 2
    // = 124.
    QLabel** rowLabels[7] = {&Label11, &Label12, &Label13, &Label5, &Label6, &Label7, &Label8};
    const char* const rowCaptions[7] = {
        "Vstup U1:", "Vstup U2:", "Vstup U3:", "Vstup I1:", "Vstup I2:", "Vstup I3:", "Vstup I0:"};
    const char* const rowNames[7] = {"Label11", "Label12", "Label13", "Label5", "Label6", "Label7", "Label8"};
    for (int i = 0; i < 7; ++i) {
        QGroupBox* group = i < 3 ? GroupBox1 : GroupBox2;
        const int y = 44 + (i < 3 ? i : i - 3) * 26;
        *rowLabels[i] = MakeLabel(group, rowNames[i], QString::fromUtf8(rowCaptions[i]), 12, y + 2, 70);
    }
    // Spin edit k is named CSpinEdit(k+2). For k 0..2 it sits at x 84, and for k 3..5 at x 176 in
    // GroupBox1 on row k % 3, so the drop and rise of one voltage share a row. For k 6..9 it sits
    // at x 120 in GroupBox2 on row k - 6; for example, k = 7 gives CSpinEdit9 at (120, 70), the
    // row of Label6.
    for (int k = 0; k < GsmLimitCount; ++k) {
        const std::string name = "CSpinEdit" + std::to_string(k + 2);
        QGroupBox* group = k < 6 ? GroupBox1 : GroupBox2;
        const int x = k < 3 ? 84 : k < 6 ? 176 : 120;
        const int y = 44 + (k < 6 ? k % 3 : k - 6) * 26;
        LimitEdits[static_cast<size_t>(k)] =
            MakeSpinEdit(group, name.c_str(), 0, GsmLimitMaximum, 0, x, y, 70);
        // Any change of one limit recolours all of them.
        connect(LimitEdits[static_cast<size_t>(k)], &QSpinBox::valueChanged, this,
                [this] { CheckGsmLimits(); });
    }

    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Načíst z VRX"), 8, 382, 100, 27);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Uložit do VRX"), 116, 382, 100, 27);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Do souboru"), 236, 382, 100, 27);
    BitBtn5 = MakeButton(this, "BitBtn5", QString::fromUtf8("Ze souboru"), 344, 382, 100, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 452, 382, 100, 27);

    // All three check boxes share one handler, because the enabling rules depend on all of them
    // together.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    // The window closes only when WriteGsmSettings allows it; after a failed send it stays open
    // with the controls kept.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (WriteGsmSettings())
            accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ReadGsmSettings(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { SaveGsmFile(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { LoadGsmFile(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { TestModem(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the starting enabled state, marks and backgrounds for the freshly made, unchecked
    // controls.
    ApplyEnablingRules(true);
}

void TForm_GSM::FormCreate() {
    CentreOnScreen();
}

void TForm_GSM::FormActivate() {
    // Builds the controls on the first activation, so every widget used below exists.
    EnsureContents();
    // The modem answers its identification only over USB.
    BitBtn6->setEnabled(LinkIsUsb());
    // Each widget gets its text by id; the texts are looked up again on every activation.
    ApplyCaptions(
        {{this, WindowCaption}, {Label16, 2669},   {Label1, 2655},    {Label2, 2645},    {Label3, 2646},
         {Label4, 2650},        {Label15, 2667},   {CheckBox1, 2643}, {CheckBox2, 2644}, {CheckBox3, 2668},
         {Label9, 2648},        {Label10, 2647},   {Label14, 2647},   {Label11, 2658},   {Label12, 2659},
         {Label13, 2660},       {Label5, 2661},    {Label6, 2662},    {Label7, 2663},    {Label8, 2664},
         {BitBtn1, 2652},       {BitBtn3, 2665},   {BitBtn4, 2670},   {BitBtn5, 2671},   {BitBtn6, 2649},
         {BitBtn2, 2651},       {GroupBox4, 2666}, {GroupBox1, 2656}, {GroupBox2, 2657}});
    // Tooltips by text id, set again on each activation like the captions.
    const std::pair<QWidget*, int> hints[] = {
        {Edit4, 2680},           {Edit1, 2681},     {Edit2, 2679},     {Edit3, 2678},     {CSpinEdit1, 2682},
        {DateTimePicker1, 2683}, {CheckBox1, 2684}, {CheckBox2, 2685}, {CheckBox3, 2686}, {Image1, 2687},
        {Image2, 2688},          {Image3, 2689},    {BitBtn1, 2675},   {BitBtn3, 2676},   {BitBtn4, 2673},
        {BitBtn5, 2674},         {BitBtn6, 2672}};
    for (const auto& [widget, id] : hints)
        widget->setToolTip(T(id));
    // All ten limit edits share one tooltip.
    for (QSpinBox* edit : LimitEdits)
        edit->setToolTip(T(2677));
    // Runs the rules in activation mode, which lets the time picker follow CheckBox3 even while
    // neither SMS nor e-mail is checked.
    ApplyEnablingRules(true);
}

// The activation flag matters only while neither SMS nor e-mail is checked: a check box click then
// disables the time picker, while activation lets it follow CheckBox3. With either one checked,
// the picker follows CheckBox3 in both modes.
void TForm_GSM::ApplyEnablingRules(bool activation) {
    const bool sms = CheckBox1->isChecked();
    const bool email = CheckBox2->isChecked();
    const bool regular = CheckBox3->isChecked();
    if (activation)
        DateTimePicker1->setEnabled(regular);
    Image1->setVisible(sms);
    Image2->setVisible(email);
    // With no way of sending switched on, the message text, the period and all limits are disabled
    // and the period mark is hidden.
    if (!sms && !email) {
        if (!activation)
            DateTimePicker1->setEnabled(false);
        Edit1->setEnabled(false);
        CSpinEdit1->setEnabled(false);
        Image3->hide();
        UpdateGsmControls(false);
    } else {
        Image3->setVisible(regular);
        DateTimePicker1->setEnabled(regular);
        Edit1->setEnabled(true);
        CSpinEdit1->setEnabled(true);
        UpdateGsmControls(true);
    }
    // The e-mail address and the SMS number each follow only their own check box.
    Edit2->setEnabled(email);
    Edit3->setEnabled(sms);
    // The backgrounds are set after all enabling changes, since SetBaseByState reads isEnabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit2, Edit1, Edit3, CSpinEdit1, DateTimePicker1})
        SetBaseByState(w);
    // Recolours the limit edits last, replacing the plain backgrounds from UpdateGsmControls while
    // a way of sending is on.
    CheckGsmLimits();
}

// Enables or disables all limit edits together and gives each the background for that state;
// CheckGsmLimits then recolours them when sending is on.
void TForm_GSM::UpdateGsmControls(bool enabled) {
    EnsureContents();
    for (QSpinBox* edit : LimitEdits) {
        edit->setEnabled(enabled);
        SetBaseByState(edit);
    }
    CheckGsmLimits();
}

void TForm_GSM::CheckGsmLimits() {
    EnsureContents();
    // With sending off, the limits keep the disabled face colour set by UpdateGsmControls.
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked())
        return;
    // A limit of 0 counts as switched off: value 0 gives pale red, and any value of 1 or more
    // gives pale green.
    for (QSpinBox* edit : LimitEdits)
        SetBase(edit, edit->value() < 1 ? LimitOffColour : LimitOnColour);
}

void TForm_GSM::Edit1Change() {
    EnsureContents();
    // Keeps only the characters FilterMessageText allows, with a beep for each change.
    ApplyTextFilter(Edit1, FilterMessageText);
}

void TForm_GSM::Edit3Change() {
    EnsureContents();
    // Keeps only digits and a leading '+', up to the number length.
    ApplyTextFilter(Edit3, FilterSmsNumber);
}

void TForm_GSM::Edit2Exit() {
    EnsureContents();
    // Only warns: the address stays as typed and is saved as it is.
    if (!IsPlausibleEmail(S(Edit2->text())))
        ShowMessage(2692, 2691, MsgIcon::Warning);
}

// Reads the controls into a new value; the limit edits are stored in GsmControls order through
// GsmLimitSlot, so LimitEdits[0], the drop of U1, goes to limits[3].
GsmControls TForm_GSM::Controls() const {
    EnsureContents();
    GsmControls c;
    c.text = S(Edit1->text());
    c.email = S(Edit2->text());
    c.number = S(Edit3->text());
    c.sendSms = CheckBox1->isChecked();
    c.sendEmail = CheckBox2->isChecked();
    c.regular = CheckBox3->isChecked();
    c.period = CSpinEdit1->value();
    for (size_t k = 0; k < LimitEdits.size(); ++k)
        c.limits[static_cast<size_t>(GsmLimitSlot[k])] = LimitEdits[k]->value();
    const QTime time = DateTimePicker1->time();
    c.hour = time.hour();
    c.minute = time.minute();
    c.second = time.second();
    return c;
}

void TForm_GSM::SetControls(const GsmControls& c) {
    EnsureContents();
    // Setting the texts runs the Edit1 and Edit3 filters, so a value from the monitor or a file is
    // filtered as if it had been typed.
    Edit1->setText(Q(c.text));
    Edit2->setText(Q(c.email));
    Edit3->setText(Q(c.number));
    // setChecked emits toggled only when the state changes, and each such change runs the enabling
    // rules at once.
    CheckBox1->setChecked(c.sendSms);
    CheckBox2->setChecked(c.sendEmail);
    CSpinEdit1->setValue(c.period);
    // The inverse of the mapping in Controls: limits[GsmLimitSlot[k]] goes into spin edit k, and
    // each setValue recolours the limits.
    for (size_t k = 0; k < LimitEdits.size(); ++k)
        LimitEdits[k]->setValue(c.limits[static_cast<size_t>(GsmLimitSlot[k])]);
    CheckBox3->setChecked(c.regular);
    DateTimePicker1->setTime(QTime(c.hour, c.minute, c.second));
    // Runs once more because none of the check boxes may have changed, and then no toggled signal
    // has applied the rules to the new values.
    ApplyEnablingRules(false);
}

GsmLinkOutcome TForm_GSM::ReadGsmSettings() {
    EnsureContents();
    // Reads into a local value, so the controls change only when the whole read succeeded.
    GsmControls controls;
    const GsmLinkOutcome outcome = ReadGsmFromMonitor(controls);
    switch (outcome) {
    case GsmLinkOutcome::Done:
        SetControls(controls);
        break;
    case GsmLinkOutcome::NoAnswer:
        // A monitor that does not answer only causes a beep, with no message.
        Beep();
        break;
    case GsmLinkOutcome::NoGsmOption:
        ShowNoGsm();
        break;
    case GsmLinkOutcome::Failed:
        Beep();
        ShowMessage(ErrorCaption, 2699, MsgIcon::Error);
        break;
    case GsmLinkOutcome::BadReply:
        ShowMessage(ErrorCaption, 2698, MsgIcon::Error);
        break;
    }
    return outcome;
}

bool TForm_GSM::WriteGsmSettings() {
    EnsureContents();
    // The window may close after a success, and also when the monitor does not answer or has no
    // GSM option; only a failed send or a bad reply keeps it open.
    switch (WriteGsmToMonitor(Controls())) {
    case GsmLinkOutcome::Done:
        ShowMessage(WindowCaption, 2653, MsgIcon::Information);
        return true;
    case GsmLinkOutcome::NoAnswer:
        Beep();
        return true;
    case GsmLinkOutcome::NoGsmOption:
        ShowNoGsm();
        return true;
    case GsmLinkOutcome::Failed:
    case GsmLinkOutcome::BadReply:
        ShowMessage(WindowCaption, 2654, MsgIcon::Error);
        return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

GsmLinkOutcome TForm_GSM::TestModem() {
    EnsureContents();
    // The identity goes into a local string, and Edit4 keeps its old text unless the read
    // succeeds.
    std::string line;
    const GsmLinkOutcome outcome = ReadModemIdentity(line);
    switch (outcome) {
    case GsmLinkOutcome::Done:
        Edit4->setText(Q(line));
        break;
    case GsmLinkOutcome::NoAnswer:
        Beep();
        break;
    case GsmLinkOutcome::NoGsmOption:
        ShowNoGsm();
        break;
    case GsmLinkOutcome::Failed:
    case GsmLinkOutcome::BadReply:
        Beep();
        ShowMessage(ErrorCaption, 2700, MsgIcon::Error);
        break;
    }
    return outcome;
}

std::string TForm_GSM::ChoosePath(bool save) {
    // A set ChooseFile hook replaces the dialog entirely, so its result is used as the path
    // whether it is empty or not.
    if (ChooseFile)
        return ChooseFile(save);
    FileDialog dialog(this);
    dialog.setObjectName(save ? "SaveDialog1" : "OpenDialog1");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name, while opening needs an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileFilter("Data GSM|*.gsm"));
    // A name typed without a suffix gets .gsm added.
    dialog.setDefaultSuffix("gsm");
    // Cancelling, or a selection with no file, gives an empty path, which the callers take as
    // doing nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return S(dialog.selectedFiles().first());
}

void TForm_GSM::SaveGsmFile() {
    EnsureContents();
    const std::string path = ChoosePath(true);
    // An empty path means the choice was cancelled.
    if (!path.empty())
        SaveGsmFileTo(path);
}

void TForm_GSM::LoadGsmFile() {
    EnsureContents();
    const std::string path = ChoosePath(false);
    if (!path.empty())
        LoadGsmFileFrom(path);
}

GsmFileStatus TForm_GSM::SaveGsmFileTo(const std::string& path) {
    EnsureContents();
    // Writes the current controls; only a failure shows a message, whose text id comes from
    // GsmFileMessageId.
    const GsmFileStatus status = WriteGsmFile(path, Controls());
    if (status != GsmFileStatus::Ok)
        ShowMessage(ErrorCaption, GsmFileMessageId(status), MsgIcon::Error);
    return status;
}

GsmFileStatus TForm_GSM::LoadGsmFileFrom(const std::string& path) {
    EnsureContents();
    GsmControls controls;
    // Reads into a local value, so after any failure the controls keep their values.
    const GsmFileStatus status = ReadGsmFile(path, controls);
    if (status != GsmFileStatus::Ok) {
        ShowMessage(ErrorCaption, GsmFileMessageId(status), MsgIcon::Error);
        return status;
    }
    SetControls(controls);
    return status;
}

} // namespace vrx
