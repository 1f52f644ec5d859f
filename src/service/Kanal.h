#pragma once
// The channel switch: ten radio buttons, one per input channel; choosing one
// tells the monitor to switch to it ("x0" .. "x9").
#include "shell/FormBase.h"

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vrx {

class TForm_kanal : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_kanal(QWidget* parent = nullptr);

    void FormCreate();
    // Captions, and no channel chosen.
    void FormActivate() override;
    // The one handler of the ten buttons: sends the checked button's channel.
    void RadioButton1Click();

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 10> RadioButtons{}; // RadioButton1 .. RadioButton10
    QPushButton* BitBtn1 = nullptr;

protected:
    // The buttons, made when the window is first shown or activated.
    void BuildContents() override;
};

extern TForm_kanal* Form_kanal;

} // namespace vrx
