/*
 * The relay limits window. Its widgets are built on first use in BuildContents, and each public
 * method calls EnsureContents first so they exist. A reading goes QueryRelayLimits, then
 * RelayControlsFromLimits with the controls now shown, then SetControls. A write goes Controls,
 * then RelayLimitsFromControls, then SendRelayLimits. BitBtn2 is enabled only after a successful
 * reading and is disabled again whenever a reading fails.
 */
#include "setup/Rele.h"

#include "link/SetupCommands.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vrx {

// Starts null; nothing in this file assigns it.
TForm_rele* Form_rele = nullptr;

namespace {

// Captions in the row order of RelayControls: indices 0 to 6 go into GroupBox1 and 7 to 9 into
// GroupBox2.
const char* const rowCaptions[RelayLimitCount] = {"U1 max", "U2 max", "U3 max", "I0 max", "I1 max",
                                                  "I2 max", "I3 max", "U1 min", "U2 min", "U3 min"};
// The group heights come from this step: 24 + 7 * 26 = 206, so GroupBox1 ends at 8 + 206 = 214,
// where GroupBox2 begins; GroupBox2 is 102 high and ends at 316, just above GroupBox3 at 318.
constexpr int RowHeight = 26;
constexpr int MessageCaption = 278;

} // namespace

TForm_rele::TForm_rele(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_rele");
    setWindowTitle(QString::fromUtf8("Definice sepnutí relé"));
    setFixedSize(330, 412);

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_rele::BuildContents() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Sepnutí při překročení"), 8, 8, 314,
                             24 + 7 * RowHeight);
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Sepnutí při poklesu"), 8, 214, 314,
                             24 + 3 * RowHeight);
    GroupBox3 =
        MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Sepnutí při překročení energie"), 8, 318, 314, 52);
    // The spin edits start at the initial values, 110 for maxima and 90 for minima, before any
    // reading.
    const RelayControls initial = InitialRelayControls();
    for (int i = 0; i < RelayLimitCount; ++i) {
        const auto k = static_cast<size_t>(i);
        QGroupBox* group = i < 7 ? GroupBox1 : GroupBox2;
        // Rows restart at the top of GroupBox2: i = 8 is its second row, so y = 22 + 26 = 48.
        const int y = 22 + (i < 7 ? i : i - 7) * RowHeight;
        const std::string box = "CheckBox" + std::to_string(i + 1);
        const std::string spin = "CSpinEdit" + std::to_string(i + 1);
        CheckBoxes[k] = MakeCheckBox(group, box.c_str(), QString::fromUtf8(rowCaptions[i]), 12, y + 2, 150);
        SpinEdits[k] = MakeSpinEdit(group, spin.c_str(), RelayLimitMinimum, RelayLimitMaximum,
                                    initial.rows[k].value, 200, y, 100);
        // Disabled to match the unticked check box; the toggled connection below keeps the two in
        // step after that.
        SpinEdits[k]->setEnabled(false);
        // Check box N governs spin edit N.
        connect(CheckBoxes[k], &QCheckBox::toggled, SpinEdits[k], &QWidget::setEnabled);
    }
    // The eleventh check box, at index RelayLimitCount, is the energy row. It has no spin edit,
    // and Edit1 is not tied to its state.
    CheckBoxes[RelayLimitCount] =
        MakeCheckBox(GroupBox3, "CheckBox11", QString::fromUtf8("Max energie"), 12, 24, 150);
    Edit1 = MakeEdit(GroupBox3, "Edit1", "0", 200, 22, 100);

    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("&Načíst z VRX"), 8, 378, 100, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("&Uložit do VRX"), 115, 378, 100, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("&Zavřít"), 222, 378, 100, 27);
    // Nothing is written back before the limits have been read.
    BitBtn2->setEnabled(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Closing rejects the dialog without writing anything.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_rele::FormCreate() {
    CentreOnScreen();
}

// The loop runs over the ten spin edits only, so the energy check box at index 10 is read
// separately.
RelayControls TForm_rele::Controls() const {
    EnsureContents();
    RelayControls c;
    for (size_t i = 0; i < SpinEdits.size(); ++i) {
        c.rows[i].on = CheckBoxes[i]->isChecked();
        c.rows[i].value = SpinEdits[i]->value();
    }
    c.energyOn = CheckBoxes[RelayLimitCount]->isChecked();
    c.energyText = S(Edit1->text());
    return c;
}

// Each spin edit's enabled state is set here as well, because setChecked emits toggled only when
// the state actually changes.
void TForm_rele::SetControls(const RelayControls& c) {
    EnsureContents();
    for (size_t i = 0; i < SpinEdits.size(); ++i) {
        CheckBoxes[i]->setChecked(c.rows[i].on);
        SpinEdits[i]->setEnabled(c.rows[i].on);
        SpinEdits[i]->setValue(c.rows[i].value);
    }
    CheckBoxes[RelayLimitCount]->setChecked(c.energyOn);
    Edit1->setText(Q(c.energyText));
}

int TForm_rele::ReadRelayLimits() {
    EnsureContents();
    // The captions are reloaded from their text numbers on every reading, before the query, so
    // they are set even when the reading fails.
    ApplyCaptions({{this, 260},
                   {GroupBox1, 261},
                   {GroupBox2, 262},
                   {GroupBox3, 263},
                   {CheckBoxes[0], 264},
                   {CheckBoxes[1], 265},
                   {CheckBoxes[2], 266},
                   {CheckBoxes[3], 267},
                   {CheckBoxes[4], 268},
                   {CheckBoxes[5], 269},
                   {CheckBoxes[6], 270},
                   {CheckBoxes[7], 271},
                   {CheckBoxes[8], 272},
                   {CheckBoxes[9], 273},
                   {CheckBoxes[10], 274},
                   {BitBtn1, 275},
                   {BitBtn2, 276},
                   {BitBtn3, 277}});
    RelayLimits limits;
    if (QueryRelayLimits(limits) != 0) {
        // The exchange reported the failure. What the controls show was not
        // read now: it is not written back.
        BitBtn2->setEnabled(false);
        return -1;
    }
    // The current controls are passed as "previous", so a row that reads as off keeps the spin
    // value it showed.
    SetControls(RelayControlsFromLimits(limits, Controls()));
    BitBtn2->setEnabled(true);
    return 0;
}

int TForm_rele::WriteRelayLimits() {
    EnsureContents();
    const std::optional<RelayLimits> limits = RelayLimitsFromControls(Controls());
    if (!limits) {
        // Nothing is sent. Returning 1 makes BitBtn2Click keep the window open so the text can be
        // corrected.
        ShowMessage(MessageCaption, 279, MsgIcon::Error);
        return 1;
    }
    const CommandResult result = SendRelayLimits(*limits);
    // Only -1 gets a message; any other result is returned as it is.
    if (result == -1)
        ShowMessage(MessageCaption, 280, MsgIcon::Error);
    return result;
}

void TForm_rele::BitBtn2Click() {
    EnsureContents();
    // The window closes for every result except 1, including -1 after its message.
    if (WriteRelayLimits() != 1)
        accept();
}

} // namespace vrx
