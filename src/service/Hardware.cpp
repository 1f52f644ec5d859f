/*
 * Builds and drives the hardware options dialog. BuildContents makes the version radio buttons and
 * feature check boxes on first use, and every activation sets their captions and reads the
 * monitor's option bytes into them. Controls and SetControls turn the widgets into a
 * HardwareOptionControls value and back. The flag serviceControls_ decides whether the write
 * button is shown and the option controls can be changed; it may be set before the widgets exist
 * and is applied when they are built.
 */
#include "service/Hardware.h"

#include "link/RangeCommands.h"
#include "shell/WindowKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vrx {

TForm_hardware* Form_hardware = nullptr;

TForm_hardware::TForm_hardware(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_hardware");
    setWindowTitle(QString::fromUtf8("Funkce podporované hardwarem"));
    setFixedSize(420, 292);
    FormCreate();
}

void TForm_hardware::BuildContents() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Verze"), 8, 8, 200, 124);
    static const char* const versions[] = {"Na DIN lištu", "Přenosná", "Panelová", "Jiná"};
    // The group is exclusive by default, so at most one version is checked; Controls relies on
    // this when it takes the checked index.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "RadioButton" + std::to_string(i + 1);
        RadioButtons[static_cast<size_t>(i)] =
            MakeRadioButton(GroupBox1, name.c_str(), QString::fromUtf8(versions[i]), 12, 22 + i * 24, 180);
        group->addButton(RadioButtons[static_cast<size_t>(i)]);
    }

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QString::fromUtf8("Funkce hardwaru"), 216, 8, 196, 232);
    struct Box {
        int index;
        const char* caption;
        QGroupBox* group;
        int row;
    };
    // GroupBox3 must exist before the boxes table below, because each entry copies the group
    // pointer when the array is initialised; if the group were made later, those three entries
    // would hold null.
    GroupBox3 = MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Vstup I0/t"), 8, 140, 200, 100);
    // Index is the CheckBoxes slot and row is the vertical position in its group, so slots 8 and 9
    // follow slot 4 in the function group while slots 5 to 7 fill the input group; e.g. slot 8
    // sits on row 5 at y = 22 + 5 * 24 = 142.
    const Box boxes[] = {
        {0, "Displej", GroupBox2, 0},
        {1, "RC-LOOP sondy", GroupBox2, 1},
        {2, "Rozsahy 230/400 V", GroupBox2, 2},
        {3, "Rozsahy 57,7/100 V", GroupBox2, 3},
        {4, "Relé", GroupBox2, 4},
        {8, "Ovládání RC-Loop", GroupBox2, 5},
        {9, "Podpora GSM", GroupBox2, 6},
        {5, "Proud", GroupBox3, 0},
        {6, "Teplota", GroupBox3, 1},
        {7, "Jiná veličina", GroupBox3, 2},
    };
    for (const Box& b : boxes) {
        const std::string name = "CheckBox" + std::to_string(b.index + 1);
        CheckBoxes[static_cast<size_t>(b.index)] =
            MakeCheckBox(b.group, name.c_str(), QString::fromUtf8(b.caption), 12, 22 + b.row * 24, 176);
    }

    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Načíst"), 8, 256, 100, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zapsat"), 204, 256, 100, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Zavřít"), 312, 256, 100, 27);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // accept follows the write whatever the send reports, so the dialog closes after every write.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        WriteHardwareOptions();
        accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // Applies a service mode that was chosen before the controls existed.
    ApplyServiceControls();
}

void TForm_hardware::FormCreate() {
    CentreOnScreen();
}

void TForm_hardware::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1800},
                   {GroupBox1, 1806},
                   {RadioButtons[0], 1807},
                   {RadioButtons[1], 1808},
                   {RadioButtons[2], 1809},
                   {RadioButtons[3], 1810},
                   {GroupBox2, 1801},
                   {CheckBoxes[0], 1802},
                   {CheckBoxes[1], 1803},
                   {CheckBoxes[2], 1804},
                   {CheckBoxes[3], 1805},
                   {CheckBoxes[4], 1814},
                   {CheckBoxes[8], 1819},
                   {GroupBox3, 1815},
                   {CheckBoxes[5], 1817},
                   {CheckBoxes[6], 1816},
                   {CheckBoxes[7], 1818},
                   {BitBtn1, 1811},
                   {BitBtn2, 1812},
                   {BitBtn3, 1813}});
    ApplyCaptionsOr({{CheckBoxes[9], 2912, "Podpora GSM"}});
    // Each activation reads the monitor afresh, so the controls show the device rather than the
    // last edit.
    ReadHardwareOptions();
}

HardwareOptionControls TForm_hardware::Controls() const {
    EnsureContents();
    HardwareOptionControls c;
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        c.checks[i] = CheckBoxes[i]->isChecked();
    // If no radio button is checked, version keeps its default of -1.
    for (size_t i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            c.version = static_cast<int>(i);
    return c;
}

void TForm_hardware::SetControls(const HardwareOptionControls& c) {
    EnsureContents();
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        CheckBoxes[i]->setChecked(c.checks[i]);
    // A version outside 0..3, such as -1, leaves the radio buttons as they were.
    if (c.version >= 0 && c.version < 4)
        RadioButtons[static_cast<size_t>(c.version)]->setChecked(true);
}

void TForm_hardware::ReadHardwareOptions() {
    HardwareOptionBytes options{};
    // A nonzero result from the query leaves every control unchanged.
    if (QueryHardwareOptions(options, 1) != 0)
        return;
    SetControls(ControlsFromOptions(options));
}

void TForm_hardware::WriteHardwareOptions() {
    SendHardwareOptions(OptionsFromControls(Controls()));
}

void TForm_hardware::SetServiceControls(bool on) {
    serviceControls_ = on;
    // A window not built yet takes the mode when it builds its controls.
    if (BitBtn2)
        ApplyServiceControls();
}

void TForm_hardware::ApplyServiceControls() {
    BitBtn2->setVisible(serviceControls_);
    // Only slots 0 to 7 follow the mode; slots 8 and 9 (RC-Loop control and GSM) stay enabled in
    // either mode.
    for (size_t i = 0; i < 8; ++i)
        CheckBoxes[i]->setEnabled(serviceControls_);
    for (QRadioButton* r : RadioButtons)
        r->setEnabled(serviceControls_);
}

} // namespace vrx
