/*
 * Runs the measurement set-up window: voltage level and currents, start time, memory mode, texts,
 * and the recorded quantities with their interval and resulting record length. The widgets are
 * built lazily in BuildContents, so every handler calls EnsureContents first. Values() and
 * SetValues() turn the widgets into a MeasurementSetupValues and back. Programming, read-back from
 * the monitor, set-up files, the meter and the printout all work on that value through functions
 * outside the window. The level list keeps each ComboBox1 entry at the same index as its voltage
 * in VoltageLevels and its flag in VoltageLevelFlags. Link().HardwareOptionFlag equal to 1 decides
 * whether probe choices are shown.
 */
#include "setup/Mereni.h"

#include "setup/Ucinik.h"

#include "link/DeviceStatus.h"
#include "setup/CurrentsFile.h"
#include "setup/Hladiny.h"
#include "setup/Programovani.h"
#include "setup/Proudy.h"
#include "setup/SetupActions.h"
#include "setup/SetupRules.h"
#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Language.h"
#include "shell/ProbeNames.h"
#include "shell/ShellEvents.h"
#include "shell/SystemNumberLocale.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

namespace vrx {

// Set elsewhere; while it is null, nothing in this file opens the window.
TForm_mereni* Form_mereni = nullptr;

namespace {

// The caption of every message this window shows.
constexpr int SetupCaption = 363;

// A label that acts as a link: blue, underlined, hand cursor, a click runs
// its action.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
              std::function<void()> click)
        : QLabel(text, parent), click_(std::move(click)) {
        setObjectName(name);
        setGeometry(x, y, w, 16);
        setStyleSheet("color: blue; text-decoration: underline;");
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Only a left-button release that ends inside the label runs the action, so dragging off the
    // label cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && click_)
            click_();
    }

private:
    std::function<void()> click_;
};

// The connection pictures: a star (phase values) and a delta (line-to-line).
QPixmap ConnectionPicture(bool star) {
    // All three lines end at the same three points, the corners of a triangle: the star joins them
    // to a centre, and the delta joins them to each other.
    QPixmap picture(41, 41);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    const QPointF ends[3] = {{20.5, 4}, {5, 34}, {36, 34}};
    if (star) {
        const QPointF centre(20.5, 24);
        for (const QPointF& e : ends)
            p.drawLine(centre, e);
    } else {
        p.drawPolygon(ends, 3);
    }
    p.setBrush(Qt::black);
    for (const QPointF& e : ends)
        p.drawEllipse(e, 2.5, 2.5);
    return picture;
}

QLabel* MakePicture(QWidget* parent, const char* name, bool star, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, 41, 41);
    label->setPixmap(ConnectionPicture(star));
    // Both pictures start hidden. RadioButton5Click later shows the one that fits the chosen
    // presentation.
    label->hide();
    return label;
}

// The chosen entry's text of a list, empty when none is chosen.
std::string ChosenText(const QComboBox* box) {
    // An unchosen probe therefore reads as empty text rather than whatever the box displays.
    return box->currentIndex() < 0 ? std::string() : S(box->currentText());
}

} // namespace

TForm_mereni::TForm_mereni(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_mereni");
    setWindowTitle(QString::fromUtf8("Zadání měření"));
    setFixedSize(586, 535);

    // The substitute phase shift of the set-up's button.
    phaseShift_ = OpenPhaseShiftWindow;
    OpenDialog1.PrepareOpen(this, "OpenDialog1");
    SaveDialog1.PrepareSave(this, "SaveDialog1", "vko");
    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_mereni::BuildContents() {
    // ---- Levels and currents.
    GroupBox3 = MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Hladiny a proudy"), 8, 8, 281, 265);
    Label14 = MakeLabel(GroupBox3, "Label14", QString::fromUtf8("Napětí:"), 10, 22, 86);
    ComboBox1 = MakeComboBox(GroupBox3, "ComboBox1", 100, 18, 170);
    RadioButton5 = MakeRadioButton(GroupBox3, "RadioButton5", QString::fromUtf8("Sdruženě"), 10, 46, 100);
    RadioButton6 = MakeRadioButton(GroupBox3, "RadioButton6", QString::fromUtf8("Fázově"), 10, 66, 100);
    Image_hvezda = MakePicture(GroupBox3, "Image_hvezda", true, 112, 44);
    Image_trojuhelnik = MakePicture(GroupBox3, "Image_trojuhelnik", false, 112, 44);
    Label10 = MakeLabel(GroupBox3, "Label10", QString::fromUtf8("Jmenovité napětí:"), 160, 48, 112);
    Label11 = MakeLabel(GroupBox3, "Label11", "0", 160, 66, 112);
    QFont bold = Label11->font();
    bold.setBold(true);
    Label11->setFont(bold);
    Label9 = new LinkLabel(GroupBox3, "Label9", QString::fromUtf8("Definovat novou hladinu napětí"), 10, 92,
                           262, [this] { Label9Click(); });
    Label17 = new LinkLabel(GroupBox3, "Label17", QString::fromUtf8("Definovat novou hladinu proudu"), 10,
                            110, 262, [this] { Label17Click(); });
    CheckBox32 = MakeCheckBox(GroupBox3, "CheckBox32", QString::fromUtf8("Různé proudy"), 10, 130, 262);
    Label13 = MakeLabel(GroupBox3, "Label13", QString::fromUtf8("Proud [A]"), 86, 150, 66);
    Label16 = MakeLabel(GroupBox3, "Label16", QString::fromUtf8("Sonda"), 156, 150, 110);
    const char* rowLabels[4] = {"Label15", "Label2", "Label3", "Label12"};
    const char* rowTexts[4] = {"Všechny", "I2 (L2)", "I3 (L3)", "I0 (N)"};
    QLabel** rows[4] = {&Label15, &Label2, &Label3, &Label12};
    // Input i gets current box ComboBox(2 + i) and probe box ComboBox(6 + i); any probe choice
    // updates the current rows and quantity groups.
    for (int i = 0; i < CurrentInputCount; ++i) {
        const int y = 168 + 24 * i;
        *rows[i] = MakeLabel(GroupBox3, rowLabels[i], QString::fromUtf8(rowTexts[i]), 10, y + 3, 76);
        const std::string current = "ComboBox" + std::to_string(2 + i);
        const std::string probe = "ComboBox" + std::to_string(6 + i);
        auto idx = static_cast<size_t>(i);
        CurrentBoxes[idx] = MakeComboBox(GroupBox3, current.c_str(), 86, y, 66);
        CurrentBoxes[idx]->setEditable(true);
        ProbeBoxes[idx] = MakeComboBox(GroupBox3, probe.c_str(), 156, y, 118);
        connect(ProbeBoxes[idx], &QComboBox::activated, this, [this] { ComboBox6Change(); });
    }
    // At first only the common row for all inputs shows; CheckBox32 brings up the I2, I3 and I0
    // rows.
    Label2->hide();
    Label3->hide();
    Label12->hide();
    for (int i = 1; i < CurrentInputCount; ++i)
        CurrentBoxes[static_cast<size_t>(i)]->hide();
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // Both radios run the same handler, which reads both states rather than the signal's argument.
    connect(RadioButton5, &QRadioButton::toggled, this, [this] { RadioButton5Click(); });
    connect(RadioButton6, &QRadioButton::toggled, this, [this] { RadioButton5Click(); });
    connect(CheckBox32, &QCheckBox::toggled, this, [this] { CheckBox32Click(); });

    // ---- Start.
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Spuštění měření"), 8, 280, 281, 81);
    RadioButton1 = MakeRadioButton(GroupBox2, "RadioButton1", QString::fromUtf8("Okamžitě"), 10, 22, 124);
    RadioButton2 = MakeRadioButton(GroupBox2, "RadioButton2", QString::fromUtf8("Od času"), 10, 48, 124);
    Datum_spusteni = new QDateEdit(GroupBox2);
    Datum_spusteni->setObjectName("Datum_spusteni");
    Datum_spusteni->setGeometry(140, 18, 130, 22);
    Datum_spusteni->setCalendarPopup(true);
    Datum_spusteni->setDisplayFormat(SystemShortDateFormat());
    Cas_spusteni = new QTimeEdit(GroupBox2);
    Cas_spusteni->setObjectName("Cas_spusteni");
    Cas_spusteni->setGeometry(140, 46, 130, 22);
    Cas_spusteni->setDisplayFormat("H:mm:ss");
    RadioButton1->setChecked(true);
    Datum_spusteni->setEnabled(false);
    Cas_spusteni->setEnabled(false);
    // Acting only on the checking signal makes each switch run the handler once, not once per
    // radio.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });

    // ---- Further settings.
    GroupBox4 = MakeGroupBox(this, "GroupBox4", QString::fromUtf8("Další nastavení"), 8, 368, 281, 81);
    RadioButton3 = MakeRadioButton(GroupBox4, "RadioButton3",
                                   QString::fromUtf8("Po zaplnění paměti konec měření"), 10, 18, 265);
    RadioButton4 = MakeRadioButton(GroupBox4, "RadioButton4",
                                   QString::fromUtf8("Použít režim kruhování paměti"), 10, 38, 265);
    CheckBox31 = MakeCheckBox(GroupBox4, "CheckBox31",
                              QString::fromUtf8("Při programování synchronizovat čas"), 10, 58, 265);
    RadioButton3->setChecked(true);
    CheckBox31->setChecked(true);

    // ---- Buttons.
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("&Načíst ze souboru"), 8, 456, 137, 22);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("&Uložit do souboru"), 8, 480, 137, 22);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Načíst z &VRX20"), 8, 504, 137, 22);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("&Spustit měření"), 152, 456, 137, 22);
    BitBtn5 = MakeButton(this, "BitBtn5", QString::fromUtf8("Měřidlo"), 152, 480, 137, 22);
    BitBtn6 = MakeButton(this, "BitBtn6", QString::fromUtf8("Zrušit"), 152, 504, 137, 22);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);

    // ---- Texts.
    GroupBox5 = MakeGroupBox(this, "GroupBox5", QString::fromUtf8("Texty"), 296, 8, 281, 113);
    Label4 = MakeLabel(GroupBox5, "Label4", QString::fromUtf8("Název:"), 10, 24, 90);
    Label5 = MakeLabel(GroupBox5, "Label5", QString::fromUtf8("Poznámka:"), 10, 52, 90);
    Label6 = MakeLabel(GroupBox5, "Label6", QString::fromUtf8("Měřil:"), 10, 80, 90);
    Edit_nazev = MakeEdit(GroupBox5, "Edit_nazev", {}, 104, 20, 166);
    Edit_poznamka = MakeEdit(GroupBox5, "Edit_poznamka", {}, 104, 48, 166);
    Edit_meril = MakeEdit(GroupBox5, "Edit_meril", {}, 104, 76, 166);
    for (QLineEdit* e : {Edit_nazev, Edit_poznamka, Edit_meril})
        e->setMaxLength(20);

    // ---- Quantities: two columns of fifteen boxes.
    GroupBox1 =
        MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Zaznamenávané veličiny"), 296, 128, 281, 393);
    // Boxes 0 to 14 form the left column and the rest the right. For q = 17 that is column 1, row
    // 2, at x 148 and y 58. Each toggle recomputes the record length.
    for (int q = 0; q < SetupQuantityCount; ++q) {
        const std::string name = "CheckBox" + std::to_string(q + 1);
        const int column = q < 15 ? 0 : 1;
        const int row = q % 15;
        auto* box = MakeCheckBox(GroupBox1, name.c_str(), Q(name), 12 + 136 * column, 20 + 19 * row, 128);
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
        QuantityBoxes[static_cast<size_t>(q)] = box;
    }
    Label1 = MakeLabel(GroupBox1, "Label1", QString::fromUtf8("Interval záznamu [min]"), 12, 312, 180);
    CSpinEdit1 = MakeSpinEdit(GroupBox1, "CSpinEdit1", 1, 60, 1, 200, 308, 66);
    // A new interval changes the record length too.
    connect(CSpinEdit1, &QSpinBox::valueChanged, this, [this] { CheckBox1Click(); });
    Button1 = MakeButton(GroupBox1, "Button1", QString::fromUtf8("Maxima"), 12, 336, 82, 22);
    Button2 = MakeButton(GroupBox1, "Button2", QString::fromUtf8("Minima"), 100, 336, 82, 22);
    Button3 = MakeButton(GroupBox1, "Button3", QString::fromUtf8("Průměry"), 188, 336, 82, 22);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    Label7 = MakeLabel(GroupBox1, "Label7", QString::fromUtf8("Délka záznamu:"), 12, 362, 200);
    Label8 = MakeLabel(GroupBox1, "Label8", QString::fromUtf8("Neznámá"), 12, 378, 210);
    Label8->setFont(bold);
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(222, 364, 24, 24);
    SpeedButton1->setIcon(StandardIcon(QStyle::SP_FileDialogDetailedView));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setGeometry(248, 364, 24, 24);
    SpeedButton2->setText(QString::fromUtf8("φ"));
    SpeedButton2->setEnabled(false);
    // Tested again at click time, since the action may have been emptied after the button was
    // enabled.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        if (phaseShift_)
            phaseShift_();
    });
    SpeedButton2->setEnabled(static_cast<bool>(phaseShift_));

    CheckBox32->setChecked(false);
    ComboBox1->setCurrentIndex(0); // the list is still empty: nothing is chosen
}

void TForm_mereni::FormCreate() {
    CentreOnScreen();
    // Makes the first FormActivate load the level and current lists.
    SetupFirstActivation = true;
}

void TForm_mereni::showEvent(QShowEvent* event) {
    // True only while the base class handles the show. FormActivate therefore sees it set when the
    // window is opening, and clear when it is merely reactivated.
    opening_ = true;
    TFormBase::showEvent(event);
    opening_ = false;
}

void TForm_mereni::FormActivate() {
    EnsureContents();
    ApplyCaptions(
        {{this, 300},         {Label14, 301},   {RadioButton5, 302}, {RadioButton6, 303}, {Label10, 304},
         {Label9, 305},       {Label15, 306},   {Label17, 307},      {GroupBox2, 308},    {RadioButton1, 309},
         {RadioButton2, 310}, {GroupBox4, 311}, {RadioButton3, 312}, {RadioButton4, 313}, {CheckBox31, 314},
         {GroupBox5, 315},    {Label4, 316},    {Label5, 317},       {Label6, 318},       {GroupBox1, 319},
         {Label1, 350},       {Button1, 351},   {Button2, 352},      {Button3, 353},      {Label7, 354},
         {Label8, 355},       {BitBtn2, 356},   {BitBtn1, 357},      {BitBtn3, 358},      {BitBtn4, 359},
         {BitBtn5, 390},      {BitBtn6, 391},   {GroupBox3, 372}});
    // Quantity boxes: U1..U3 320-328, I0 338-340, I1..I3 329-337, angles 341-349.
    for (int q = 0; q < SetupQuantityCount; ++q) {
        int id = 320 + q;
        if (q >= 9 && q <= 11)
            id = 338 + (q - 9);
        else if (q >= 12 && q <= 20)
            id = 329 + (q - 12);
        QuantityBoxes[static_cast<size_t>(q)]->setText(T(id));
    }
    BitBtn2->setToolTip(T(381));
    BitBtn1->setToolTip(T(382));
    BitBtn3->setToolTip(T(383));
    BitBtn4->setToolTip(T(384));
    BitBtn5->setToolTip(T(385));
    ComboBox1->setToolTip(T(360));
    CurrentBoxes[0]->setToolTip(T(361));
    for (int q : {2, 5, 8, 14, 17, 20, 23, 26, 29})
        QuantityBoxes[static_cast<size_t>(q)]->setToolTip(T(373));
    SpeedButton1->setToolTip(T(394));
    SpeedButton2->setToolTip(T(2840));

    UpdateCurrentControls();
    // The start pickers show the computer's clock when the window opens; a
    // start loaded since then survives a dialog closing over the window.
    if (opening_)
        ShowClockInStartPickers();
    UpdateRecordLength();
    ApplyCaptions({{Label13, 379}, {Label16, 380}});

    // Only on first activation are the lists loaded and defaults chosen. Level 0, current entry 1
    // and probe 0 are chosen only when the current list has at least two entries, so that index 1
    // exists. Later activations keep the user's choices.
    if (SetupFirstActivation) {
        LoadVoltageLevels();
        LoadCurrents();
        if (CurrentBoxes[0]->count() >= 2) {
            ComboBox1->setCurrentIndex(0);
            for (QComboBox* b : CurrentBoxes)
                b->setCurrentIndex(1);
            for (QComboBox* b : ProbeBoxes)
                b->setCurrentIndex(0);
        }
        SetupFirstActivation = false;
    }
    // Runs on every activation, so the picture and nominal voltage follow the chosen level.
    ShowNominalVoltage();
}

// ---- Quantity columns and groups.

void TForm_mereni::ToggleColumn(int column) {
    // Takes a snapshot of the boxes, lets the rule function change it for the column (0, 1 or 2
    // from the three buttons), and writes it back.
    std::array<bool, SetupQuantityCount> enabled{}, ticked{};
    for (size_t q = 0; q < QuantityBoxes.size(); ++q) {
        enabled[q] = QuantityBoxes[q]->isEnabled();
        ticked[q] = QuantityBoxes[q]->isChecked();
    }
    vrx::ToggleColumn(static_cast<QuantityColumn>(column), enabled, ticked);
    ApplyGroupStates(enabled, ticked);
}

void TForm_mereni::ApplyGroupStates(const std::array<bool, SetupQuantityCount>& enabled,
                                    const std::array<bool, SetupQuantityCount>& ticked) {
    for (size_t q = 0; q < QuantityBoxes.size(); ++q) {
        QuantityBoxes[q]->setEnabled(enabled[q]);
        QuantityBoxes[q]->setChecked(ticked[q]);
    }
}

void TForm_mereni::Button1Click() {
    EnsureContents();
    ToggleColumn(0);
}
void TForm_mereni::Button2Click() {
    EnsureContents();
    ToggleColumn(1);
}
void TForm_mereni::Button3Click() {
    EnsureContents();
    ToggleColumn(2);
}

void TForm_mereni::EnableQuantityGroup(int input, bool enable) {
    EnsureContents();
    std::array<bool, SetupQuantityCount> enabled{}, ticked{};
    for (size_t q = 0; q < QuantityBoxes.size(); ++q) {
        enabled[q] = QuantityBoxes[q]->isEnabled();
        ticked[q] = QuantityBoxes[q]->isChecked();
    }
    // Same snapshot, rule and write-back pattern; the record length is then updated because ticks
    // may have changed.
    vrx::EnableQuantityGroup(input, enable, enabled, ticked);
    ApplyGroupStates(enabled, ticked);
    UpdateRecordLength();
}

void TForm_mereni::CheckBox1Click() {
    EnsureContents();
    UpdateRecordLength();
}

void TForm_mereni::UpdateRecordLength() {
    EnsureContents();
    int ticked = 0;
    for (QCheckBox* b : QuantityBoxes)
        ticked += b->isChecked() ? 1 : 0;
    // The length depends only on how many boxes are ticked and on the interval in minutes.
    Label8->setText(Q(RecordDurationText(ticked, CSpinEdit1->value())));
}

// ---- Start.

void TForm_mereni::RadioButton1Click() {
    EnsureContents();
    Datum_spusteni->setEnabled(false);
    Cas_spusteni->setEnabled(false);
    // The start button's caption follows the start mode: 359 starts at once, 362 at the chosen
    // time.
    ApplyCaptions({{BitBtn4, 359}});
}

void TForm_mereni::RadioButton2Click() {
    EnsureContents();
    Datum_spusteni->setEnabled(true);
    Cas_spusteni->setEnabled(true);
    ApplyCaptions({{BitBtn4, 362}});
}

// ---- Voltage level.

void TForm_mereni::LoadVoltageLevels() {
    EnsureContents();
    // userLevels decides whether the link to the level editor and the shell's levels menu item are
    // offered.
    const VoltageLevelList list = LoadVoltageLevelList(ReadListHardwareOptions());
    Label9->setVisible(list.userLevels);
    Shell().SetVoltageLevelsItemEnabled(list.userLevels);
    // When the file cannot be opened, the list keeps its former entries and arrays.
    if (!list.fileOpened) {
        ShowMessage(SetupCaption, 370, MsgIcon::Error);
        return;
    }
    ComboBox1->clear();
    for (const LevelRecord& l : list.levels)
        ComboBox1->addItem(Q(l.name));
    // Nothing is chosen after a reload. StoreVoltageLevels then fills the arrays at the same
    // indices as the new entries.
    ComboBox1->setCurrentIndex(-1);
    StoreVoltageLevels(list.levels);
    if (list.truncated)
        ShowMessage(SetupCaption, 386, MsgIcon::Warning);
}

void TForm_mereni::ShowNominalVoltage() {
    EnsureContents();
    const int i = ComboBox1->currentIndex();
    // Without a chosen level there is no voltage to show.
    if (ComboBox1->count() == 0 || i < 0 || static_cast<size_t>(i) >= VoltageLevelCapacity)
        return;
    // A flag of 1 means phase presentation; any other flag means line-to-line.
    if (VoltageLevelFlags[static_cast<size_t>(i)] == 1)
        RadioButton6->setChecked(true);
    else
        RadioButton5->setChecked(true);
    // Called directly because setChecked on a radio that is already checked emits no toggled
    // signal, so the picture and voltage would not refresh.
    RadioButton5Click();
}

void TForm_mereni::ComboBox1Change() {
    EnsureContents();
    ShowNominalVoltage();
}

void TForm_mereni::RadioButton5Click() {
    EnsureContents();
    const bool phase = RadioButton6->isChecked();
    const bool line = RadioButton5->isChecked();
    Image_hvezda->setVisible(phase);
    Image_trojuhelnik->setVisible(line);
    const int i = ComboBox1->currentIndex();
    // When no level is chosen, or neither radio is checked, the label keeps its previous text.
    if (i >= 0 && static_cast<size_t>(i) < VoltageLevelCapacity && (phase || line))
        Label11->setText(Q(NominalVoltageText(VoltageLevels[static_cast<size_t>(i)], phase)));
}

int TForm_mereni::AppendVoltageLevel(const std::string& name, float value, uint8_t flag) {
    EnsureContents();
    // The new entry goes at the end, so its index is the old count: with 10 levels it becomes
    // index 10. At capacity nothing is added and -1 returns.
    const int index = ComboBox1->count();
    if (static_cast<size_t>(index) >= VoltageLevelCapacity)
        return -1;
    ComboBox1->addItem(Q(name));
    VoltageLevels[static_cast<size_t>(index)] = value;
    VoltageLevelFlags[static_cast<size_t>(index)] = flag;
    return index;
}

void TForm_mereni::Label9Click() {
    EnsureContents();
    const int noted = ComboBox1->currentIndex();
    if (Form_hladiny)
        Form_hladiny->ShowModal();
    LoadVoltageLevels();
    // The choice is restored by position, not by name. A noted -1, or a position past the end of
    // the reloaded list, leaves no level chosen.
    ComboBox1->setCurrentIndex(noted < ComboBox1->count() ? noted : -1);
    ShowNominalVoltage();
}

// ---- Currents and probes.

void TForm_mereni::LoadCurrents() {
    EnsureContents();
    const HardwareOptionBytes options = ReadListHardwareOptions();
    // Stored before UpdateCurrentControls, which reads it to decide whether probes are shown.
    Link().HardwareOptionFlag = options[1];
    UpdateCurrentControls();
    Label17->show();

    std::vector<float> currents;
    // On failure the boxes keep their former entries.
    if (ReadCurrentsFile(currents) != SettingsFileRead::Ok) {
        ShowMessage(SetupCaption, 371, MsgIcon::Error);
        return;
    }
    for (QComboBox* b : CurrentBoxes) {
        b->clear();
        for (float c : currents)
            b->addItem(Q(CurrentText(c)));
        b->setCurrentIndex(-1);
    }
    const ProbeOffers offers = OfferedProbes(options);
    for (int i = 0; i < CurrentInputCount; ++i) {
        QComboBox* b = ProbeBoxes[static_cast<size_t>(i)];
        b->clear();
        // Input 3, the neutral, is offered the neutral probes; the other inputs get the phase
        // probes.
        for (uint8_t code : i == 3 ? offers.neutral : offers.phase)
            b->addItem(Q(ProbeName(code)));
        b->setCurrentIndex(-1);
    }
}

void TForm_mereni::UpdateCurrentControls() {
    EnsureContents();
    ApplyCaptions({{Label2, 375}, {Label3, 376}, {Label12, 377}, {CheckBox32, 378}});
    const bool different = CheckBox32->isChecked();
    const bool probes = Link().HardwareOptionFlag == 1;
    for (int i = 1; i < CurrentInputCount; ++i)
        CurrentBoxes[static_cast<size_t>(i)]->setVisible(different);
    Label16->setVisible(probes);
    ProbeBoxes[0]->setVisible(probes);
    for (int i = 1; i < CurrentInputCount; ++i)
        ProbeBoxes[static_cast<size_t>(i)]->setVisible(probes && different);
    if (probes)
        UpdateProbeControls();
    Label2->setVisible(different);
    Label3->setVisible(different);
    Label12->setVisible(different);
    ApplyCaptions({{Label15, different ? 374 : 306}});
}

uint8_t TForm_mereni::ProbeCode(int input) const {
    EnsureContents();
    // An unchosen box gives the code of an empty name.
    return ParseProbeName(ChosenText(ProbeBoxes[static_cast<size_t>(input)])).code;
}

void TForm_mereni::UpdateProbeControls() {
    EnsureContents();
    // Without the probe option the column is hidden, and the current rows stay as
    // UpdateCurrentControls left them.
    if (ProbeBoxes[0]->isHidden())
        return;
    for (int i = 0; i < CurrentInputCount; ++i)
        CurrentBoxes[static_cast<size_t>(i)]->setVisible(ProbeNeedsCurrent(ProbeCode(i)));
    if (!CheckBox32->isChecked())
        for (int i = 1; i < CurrentInputCount; ++i)
            CurrentBoxes[static_cast<size_t>(i)]->hide();
    bool anyCurrent = false;
    for (QComboBox* b : CurrentBoxes)
        anyCurrent = anyCurrent || !b->isHidden();
    Label13->setVisible(anyCurrent);
}

void TForm_mereni::UpdateQuantityGroups() {
    EnsureContents();
    if (Link().HardwareOptionFlag != 1)
        return;
    std::array<uint8_t, CurrentInputCount> codes{};
    std::array<bool, CurrentInputCount> shown{};
    for (int i = 0; i < CurrentInputCount; ++i) {
        codes[static_cast<size_t>(i)] = ProbeCode(i);
        shown[static_cast<size_t>(i)] = !ProbeBoxes[static_cast<size_t>(i)]->isHidden();
    }
    const auto states = QuantityGroupStates(codes, shown, CheckBox32->isChecked());
    // The rule returns an optional state for each input; only inputs that have one get their
    // quantity group switched on or off.
    for (int i = 0; i < CurrentInputCount; ++i)
        if (states[static_cast<size_t>(i)])
            EnableQuantityGroup(i, *states[static_cast<size_t>(i)]);
}

void TForm_mereni::CheckBox32Click() {
    EnsureContents();
    // Order matters here: visibility first, then the current rows that depend on the probes, then
    // the groups, which read that visibility.
    UpdateCurrentControls();
    UpdateProbeControls();
    UpdateQuantityGroups();
}

void TForm_mereni::ComboBox6Change() {
    EnsureContents();
    UpdateProbeControls();
    UpdateQuantityGroups();
}

void TForm_mereni::Label17Click() {
    EnsureContents();
    // Entries 0 to 3 hold the current choices and entries 4 to 7 the probe choices, restored by
    // position after the editor closes.
    std::array<int, 2 * CurrentInputCount> noted{};
    for (int i = 0; i < CurrentInputCount; ++i) {
        noted[static_cast<size_t>(i)] = CurrentBoxes[static_cast<size_t>(i)]->currentIndex();
        noted[static_cast<size_t>(i + 4)] = ProbeBoxes[static_cast<size_t>(i)]->currentIndex();
    }
    if (Form_proudy)
        Form_proudy->ShowModal();
    LoadCurrents();
    for (int i = 0; i < CurrentInputCount; ++i) {
        QComboBox* c = CurrentBoxes[static_cast<size_t>(i)];
        QComboBox* p = ProbeBoxes[static_cast<size_t>(i)];
        const int nc = noted[static_cast<size_t>(i)], np = noted[static_cast<size_t>(i + 4)];
        c->setCurrentIndex(nc < c->count() ? nc : -1);
        p->setCurrentIndex(np < p->count() ? np : -1);
    }
}

void TForm_mereni::SetPhaseShiftAction(std::function<void()> open) {
    EnsureContents();
    phaseShift_ = std::move(open);
    SpeedButton2->setEnabled(static_cast<bool>(phaseShift_));
}

// ---- The set-up as a value.

MeasurementSetupValues TForm_mereni::Values() const {
    EnsureContents();
    MeasurementSetupValues s;
    for (size_t q = 0; q < QuantityBoxes.size(); ++q)
        s.quantities[q] = QuantityBoxes[q]->isChecked();
    s.intervalMinutes = CSpinEdit1->value();
    s.startAtTime = RadioButton2->isChecked();
    const QDate d = Datum_spusteni->date();
    const QTime t = Cas_spusteni->time();
    // A date or time that cannot be encoded adds 0, so the other part still counts.
    s.startDateTime = EncodeDate(d.year(), d.month(), d.day()).value_or(0) +
                      EncodeTime(t.hour(), t.minute(), t.second()).value_or(0);
    s.ringMemory = RadioButton4->isChecked();
    s.syncClock = CheckBox31->isChecked();
    s.name = S(Edit_nazev->text());
    s.note = S(Edit_poznamka->text());
    s.operatorName = S(Edit_meril->text());
    s.levelIndex = ComboBox1->currentIndex();
    // Without a chosen level, levelName and levelValue keep their defaults.
    if (s.levelIndex >= 0 && static_cast<size_t>(s.levelIndex) < VoltageLevelCapacity) {
        s.levelName = S(ComboBox1->currentText());
        s.levelValue = VoltageLevels[static_cast<size_t>(s.levelIndex)];
    }
    s.phaseValues = RadioButton6->isChecked();
    s.differentCurrents = CheckBox32->isChecked();
    for (size_t i = 0; i < static_cast<size_t>(CurrentInputCount); ++i) {
        // Current boxes are editable, so typed text counts here, while probes count only when
        // chosen.
        s.currents[i] = S(CurrentBoxes[i]->currentText());
        s.probes[i] = ChosenText(ProbeBoxes[i]);
        s.currentShown[i] = !CurrentBoxes[i]->isHidden();
        s.probeShown[i] = !ProbeBoxes[i]->isHidden();
    }
    return s;
}

void TForm_mereni::SetValues(const MeasurementSetupValues& s) {
    EnsureContents();
    // Currents and probes first, so that the groups they switch on or off
    // are settled before the ticks are written.
    CheckBox32->setChecked(s.differentCurrents);
    for (size_t i = 0; i < static_cast<size_t>(CurrentInputCount); ++i) {
        QComboBox* c = CurrentBoxes[i];
        const int ci = c->findText(Q(s.currents[i]));
        // A current found in the list is chosen; otherwise the text is typed into the editable
        // box. A probe that is not found clears the choice, since findText gives -1.
        if (ci >= 0)
            c->setCurrentIndex(ci);
        else
            c->setEditText(Q(s.currents[i]));
        ProbeBoxes[i]->setCurrentIndex(ProbeBoxes[i]->findText(Q(s.probes[i])));
    }
    // The groups are worked out first, then the stored visibility overrides whatever they set.
    UpdateQuantityGroups();
    for (size_t i = 0; i < static_cast<size_t>(CurrentInputCount); ++i) {
        CurrentBoxes[i]->setVisible(s.currentShown[i]);
        ProbeBoxes[i]->setVisible(s.probeShown[i]);
    }

    for (size_t q = 0; q < QuantityBoxes.size(); ++q)
        QuantityBoxes[q]->setChecked(s.quantities[q]);
    CSpinEdit1->setValue(s.intervalMinutes);
    (s.startAtTime ? RadioButton2 : RadioButton1)->setChecked(true);
    DateTimeParts p;
    // If the stored start cannot be decoded, the pickers keep their current value.
    if (DecodeDateTime(s.startDateTime, p)) {
        Datum_spusteni->setDate(QDate(p.year, p.month, p.day));
        Cas_spusteni->setTime(QTime(p.hour, p.minute, p.second));
    }
    (s.ringMemory ? RadioButton4 : RadioButton3)->setChecked(true);
    CheckBox31->setChecked(s.syncClock);
    Edit_nazev->setText(Q(s.name));
    Edit_poznamka->setText(Q(s.note));
    Edit_meril->setText(Q(s.operatorName));
    // levelIndex -1 passes this test and clears the choice; an index past the list is ignored.
    if (s.levelIndex < ComboBox1->count())
        ComboBox1->setCurrentIndex(s.levelIndex);
    (s.phaseValues ? RadioButton6 : RadioButton5)->setChecked(true);
    // Called directly for the same reason as in ShowNominalVoltage: an unchanged radio emits no
    // signal.
    RadioButton5Click();
    UpdateRecordLength();
}

// ---- Programming, read-back, set-up files, meter and printout.

SetupLevelList TForm_mereni::LevelList() const {
    EnsureContents();
    SetupLevelList list;
    // Only as many voltages and flags as the list shows entries, and never more than the arrays
    // hold.
    const auto n = std::min(static_cast<size_t>(std::max(ComboBox1->count(), 0)), VoltageLevelCapacity);
    list.voltages.assign(VoltageLevels.begin(), VoltageLevels.begin() + static_cast<std::ptrdiff_t>(n));
    list.flags.assign(VoltageLevelFlags.begin(), VoltageLevelFlags.begin() + static_cast<std::ptrdiff_t>(n));
    return list;
}

ProgrammingRequest TForm_mereni::MakeRequest() const {
    EnsureContents();
    return MakeProgrammingRequest(Values(), LevelList(), Link().HardwareOptionFlag == 1);
}

void TForm_mereni::FinishProgramming(const ProgrammingOutcome& outcome) {
    EnsureContents();
    // The pickers show the start reported by programming, when it is known.
    if (!outcome.startKnown)
        return;
    const SetupStart& s = outcome.start;
    Datum_spusteni->setDate(QDate(s.year, s.month, s.day));
    Cas_spusteni->setTime(QTime(s.hour, s.minute, s.second));
}

void TForm_mereni::BitBtn4Click() {
    EnsureContents();
    if (!Form_programovani)
        return;
    FinishProgramming(ShowProgramming(MakeRequest()));
    // The window closes after the programming window returns, whatever its outcome.
    accept();
}

namespace {

// Makes a current box show `text`, appending it when no entry has it.
void ChooseOrAppend(QComboBox* box, const std::string& text) {
    // Only adds the entry; SetValues later selects it by its text.
    if (box->findText(Q(text)) < 0)
        box->addItem(Q(text));
}

} // namespace

void TForm_mereni::ShowClockInStartPickers() {
    // Callers have already made the contents, so there is no EnsureContents here.
    const double now = GetClock().Now();
    Datum_spusteni->setDate(DateOfDays(now));
    Cas_spusteni->setTime(TimeOfDays(now));
}

void TForm_mereni::ApplyReadBack(const SetupReadResult& read) {
    EnsureContents();
    if (!read.setupRead)
        return;
    if (read.rangesRead)
        LoadCurrents();
    MeasurementSetupValues values = Values();
    if (!read.start) {
        ShowClockInStartPickers();
        // Values() is taken again because the first snapshot still held the old pickers.
        values.startDateTime = Values().startDateTime;
    }
    SetupLevelList levels = LevelList();
    const LevelUpdate level = ApplyReadBackToValues(read, levels, values);
    if (level.appended)
        values.levelIndex = AppendVoltageLevel(values.levelName, values.levelValue, levels.flags.back());
    if (read.rangesRead)
        for (size_t i = 0; i < static_cast<size_t>(CurrentInputCount); ++i)
            ChooseOrAppend(CurrentBoxes[i], values.currents[i]);
    SetValues(values);
    // The rows follow the current and probe choices just made.
    UpdateCurrentControls();
    UpdateProbeControls();
    UpdateQuantityGroups();
}

void TForm_mereni::ApplyFileRecord(const SetupFileRecord& record) {
    EnsureContents();
    MeasurementSetupValues values = Values();
    SetupLevelList levels = LevelList();
    const LevelUpdate level = ApplyFileRecordToValues(record, levels, values);
    // Same as read-back, except that current texts are always made available.
    if (level.appended)
        values.levelIndex = AppendVoltageLevel(values.levelName, values.levelValue, levels.flags.back());
    for (size_t i = 0; i < static_cast<size_t>(CurrentInputCount); ++i)
        ChooseOrAppend(CurrentBoxes[i], values.currents[i]);
    SetValues(values);
}

void TForm_mereni::BitBtn3Click() {
    EnsureContents();
    ApplyReadBack(ReadSetupFromDevice());
}

bool TForm_mereni::SaveSetupTo(const std::string& path) {
    EnsureContents();
    const std::optional<SetupFileRecord> record =
        MakeFileRecordOfValues(Values(), LevelList(), Link().HardwareOptionFlag == 1);
    // When no record can be made, nothing is written and false is returned.
    return record && SaveSetupFile(path, *record);
}

bool TForm_mereni::LoadSetupFrom(const std::string& path) {
    EnsureContents();
    const std::optional<SetupFileRecord> record = LoadSetupFile(path);
    // The window changes only when the file decoded into a record.
    if (record)
        ApplyFileRecord(*record);
    return record.has_value();
}

void TForm_mereni::BitBtn1Click() {
    EnsureContents();
    SaveDialog1.SetNameFilter(T(2000) + " (*.vko)");
    // An empty path means the dialog was cancelled.
    if (const std::string path = SaveDialog1.Choose(); !path.empty())
        SaveSetupTo(path);
}

void TForm_mereni::BitBtn2Click() {
    EnsureContents();
    OpenDialog1.SetNameFilter(T(2000) + " (*.vko)");
    if (const std::string path = OpenDialog1.Choose(); !path.empty())
        LoadSetupFrom(path);
}

void TForm_mereni::BitBtn5Click() {
    EnsureContents();
    OpenMeterWithSetup(MakeSetupChoices(Values(), LevelList(), Link().HardwareOptionFlag == 1));
}

void TForm_mereni::SpeedButton1Click() {
    EnsureContents();
    SetupPrintTexts texts = MakePrintTexts(Values());
    // Values() lacks these texts, so they are taken from the widgets as shown: the nominal
    // voltage, whether each heading is visible, and the start in the system's date and time
    // formats.
    texts.nominalVoltage = S(Label11->text());
    texts.currentHeadingShown = !Label13->isHidden();
    texts.probeHeadingShown = !Label16->isHidden();
    texts.startDate = S(SystemShortDate(Datum_spusteni->date()));
    texts.startTime = S(SystemLongTime(Cas_spusteni->time()));
    PrintSetup(texts, this);
}

} // namespace vrx
