#pragma once
// The display screens window: which screens the monitor's own display cycles
// through and the time between two of them, read from the monitor and
// written back.
#include "setup/DisplaySettings.h"
#include "shell/FormBase.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vrx {

class TForm_displej : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_displej(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void Button_nactiClick() { ReadDisplaySetup(); }
    // Writes, then the window closes whatever the outcome.
    void Button_zadejClick();

    // Reads the monitor's choice into the controls: 0, or -1 when it could
    // not be read (the controls stay, and cannot be written back until a
    // reading succeeds).
    int ReadDisplaySetup();
    // Sends the controls over the last reading: the result of the send, -1
    // without a reading.
    int WriteDisplaySetup();

    DisplayControls Controls() const;
    void SetControls(const DisplayControls& controls);

    // Made with the window's contents (see BuildContents).
    QLabel* Label1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    std::array<QCheckBox*, DisplayScreenCount> CheckBoxes{}; // CheckBox1 .. CheckBox32
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    QPushButton *Button_nacti = nullptr, *Button_zadej = nullptr, *BitBtn1 = nullptr;

protected:
    void BuildContents() override;

private:
    DisplayReading lastReading_;
    bool haveReading_ = false;
};

extern TForm_displej* Form_displej;

} // namespace vrx
