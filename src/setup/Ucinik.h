#pragma once
// The substitute phase shift window: the angle between U and I that the
// monitor uses while a voltage or current is below 7 %, in whole degrees,
// with its picture and power factor; read from the monitor and written back.
#include "shell/FormBase.h"

#include <QImage>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vrx {

class TForm_ucinik : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_ucinik(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void CSpinEdit1Change() { DrawPhaseShiftPicture(); }
    void BitBtn1Click(); // the default angle
    void BitBtn3Click() { ReadPhaseShift(true); }
    void BitBtn2Click(); // writes, then closes whatever the outcome

    // Reads the angle into the spin edit: the exchange's result. The
    // monitor's refusal (-13) is explained when `explainRefusal` is set.
    int ReadPhaseShift(bool explainRefusal);
    // Sends the spin edit's angle: the exchange's result.
    int WritePhaseShift();
    // The power factor label and the picture from the spin edit's value.
    void DrawPhaseShiftPicture();
    const QImage& Picture() const { return picture_; }

    QGroupBox* GroupBox1;
    QLabel *Label2, *Label3, *Label4;
    QSpinBox* CSpinEdit1;
    QLabel* Image1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;

private:
    void ShowPowerFactor();
    QImage picture_;
};

extern TForm_ucinik* Form_ucinik;

// Shows the substitute phase shift window modally (the set-up window's
// button); nothing of the caller's state changes.
void OpenPhaseShiftWindow();

} // namespace vrx
