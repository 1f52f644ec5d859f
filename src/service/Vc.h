#pragma once
// The serial-number window: reads the monitor's serial number, writes one
// into a new monitor and programs the identity of the monitor's USB bridge.
#include "shell/FormBase.h"

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vrx {

class TForm_vc : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_vc(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // "Zjistit": the serial number of the monitor into the number field.
    void BitBtn1Click();
    // "Zadat": "vc" with the number, then the bridge's identity. False when
    // the user chose not to go on after a refused "vc" (the dialog stays).
    bool BitBtn2Click();

    QLabel *Label1, *Label2, *Label3, *Label4;
    QFrame* Bevel1;
    QSpinBox* CSpinEdit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
};

extern TForm_vc* Form_vc;

} // namespace vrx
