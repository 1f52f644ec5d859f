/*
 * Lets the user switch the monitor to one of ten input channels: each activation clears the radio
 * buttons, and clicking one sends that button's channel digit through SelectChannel.
 */
#include "service/Kanal.h"

#include "link/LiveCommands.h"
#include "service/HardwareOptionControls.h"
#include "shell/WindowKit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vrx {

TForm_kanal* Form_kanal = nullptr;

TForm_kanal::TForm_kanal(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_kanal");
    setWindowTitle(QString::fromUtf8("Přepnutí kanálu"));
    setFixedSize(232, 236);
    FormCreate();
}

void TForm_kanal::BuildContents() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", "", 8, 4, 216, 186);
    static const char* const names[] = {"I0", "I1", "I2", "I3", "U1", "U2", "U3", "U12", "U23", "U31"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "RadioButton" + std::to_string(i + 1);
        // Two columns: currents and phase voltages left, line-to-line voltages right.
        const int x = i < 7 ? 16 : 116, y = 20 + (i < 7 ? i : i - 7) * 23;
        // Button i < 7 goes in the left column on row i, later ones on row i - 7 on the right;
        // e.g. U23 (i = 8) sits at x 116, y = 20 + 1 * 23 = 43.
        RadioButtons[static_cast<size_t>(i)] = MakeRadioButton(GroupBox1, name.c_str(), names[i], x, y, 90);
        group->addButton(RadioButtons[static_cast<size_t>(i)]);
        connect(RadioButtons[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this] { RadioButton1Click(); });
    }
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Zavřít"), 124, 200, 100, 27);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_kanal::FormCreate() {
    CentreOnScreen();
}

void TForm_kanal::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1920}, {BitBtn1, 1931}});
    for (int i = 0; i < 10; ++i)
        SetCaption(RadioButtons[static_cast<size_t>(i)], T(1921 + i));
    // Every showing starts with no channel chosen; the monitor is told nothing.
    for (QRadioButton* b : RadioButtons)
        b->group()->setExclusive(false);
    // An exclusive group will not let its checked button be unchecked, so exclusivity is off while
    // clearing; setChecked emits no clicked signal, so no channel is sent.
    for (QRadioButton* b : RadioButtons)
        b->setChecked(false);
    // Restored so that only one channel can be chosen afterwards.
    for (QRadioButton* b : RadioButtons)
        b->group()->setExclusive(true);
}

void TForm_kanal::RadioButton1Click() {
    EnsureContents();
    char digit = 0;
    // E.g. U1 (i = 4) gives ChannelDigit(5) = '4'; with nothing checked, digit stays 0 and nothing
    // is sent.
    for (int i = 0; i < 10; ++i)
        if (RadioButtons[static_cast<size_t>(i)]->isChecked())
            digit = ChannelDigit(i + 1);
    if (digit)
        SelectChannel(digit);
}

} // namespace vrx
