#pragma once
// The relay limits window: the voltage and current limits and the energy
// limit on which the monitor switches its relay, read from the monitor and
// written back.
#include "setup/RelaySettings.h"
#include "shell/FormBase.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vrx {

class TForm_rele : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_rele(QWidget* parent = nullptr);

    void FormCreate();
    // Every activation reads the monitor.
    void FormActivate() override { ReadRelayLimits(); }
    void BitBtn1Click() { ReadRelayLimits(); }
    void BitBtn2Click();

    // Reads the limits into the controls: 0, or -1 when they could not be
    // read (the controls stay, and cannot be written back until a reading
    // succeeds).
    int ReadRelayLimits();
    // Sends the controls: the send's result; 1 when the energy text is not
    // a number (nothing sent, the window stays open).
    int WriteRelayLimits();

    RelayControls Controls() const;
    void SetControls(const RelayControls& controls);

    // Made with the window's contents (see BuildContents).
    std::array<QCheckBox*, RelayLimitCount + 1> CheckBoxes{}; // CheckBox1 .. CheckBox11
    std::array<QSpinBox*, RelayLimitCount> SpinEdits{};       // CSpinEdit1 .. CSpinEdit10
    QLineEdit* Edit1 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;

protected:
    void BuildContents() override;
};

extern TForm_rele* Form_rele;

} // namespace vrx
