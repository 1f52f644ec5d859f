#pragma once
// The hardware options window: shows the monitor's nine option bytes and, in
// service mode, lets them be changed and written back.
#include "service/HardwareOptionControls.h"
#include "shell/FormBase.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vrx {

class TForm_hardware : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_hardware(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // Reads the options ("hw") into the controls; on failure they stay.
    void ReadHardwareOptions();
    void BitBtn1Click() { ReadHardwareOptions(); }
    // Writes the controls' options ("hs") and closes the window.
    void WriteHardwareOptions();
    // Service mode: the write button shown and the service controls enabled.
    void SetServiceControls(bool on);

    HardwareOptionControls Controls() const;
    void SetControls(const HardwareOptionControls& controls);

    // Made with the window's contents (see BuildContents).
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    std::array<QRadioButton*, 4> RadioButtons{}; // RadioButton1 .. RadioButton4
    std::array<QCheckBox*, 10> CheckBoxes{};     // CheckBox1 .. CheckBox10
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;

protected:
    // The controls, made when the window is first shown or used.
    void BuildContents() override;

private:
    void ApplyServiceControls();
    bool serviceControls_ = false; // service mode's controls shown
};

extern TForm_hardware* Form_hardware;

} // namespace vrx
