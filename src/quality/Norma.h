#pragma once
// The quality limits dialog: upper and lower limits for 95 % and 100 % of the
// 10-minute values at low voltage and for 95 % at medium voltage, and the
// rule by which values are left out of the 95 % set. Its controls hold the
// settings in force; quality.r20 is read at creation and written when the
// dialog is confirmed.
#include "quality/QualityParameters.h"
#include "shell/FormBase.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vrx {

class TForm_norma : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_norma(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void BitBtn1Click(); // saves quality.r20 and closes
    void BitBtn2Click(); // the defaults of EN 50160, nothing written

    // The limits and the rule the controls hold now (what the evaluation uses).
    QualityLimits Limits() const;
    void SetLimits(const QualityLimits& limits);

    QGroupBox* GroupBox1; // medium voltage
    QGroupBox* GroupBox2; // low voltage
    QGroupBox* GroupBox3; // exclusion rule
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label11;
    QLabel* Label12;
    QSpinBox* CSpinEdit1;       // medium voltage, 95 %, upper
    QSpinBox* CSpinEdit2;       // medium voltage, 95 %, lower
    QSpinBox* CSpinEdit3;       // low voltage, 95 %, upper
    QSpinBox* CSpinEdit4;       // low voltage, 95 %, lower
    QSpinBox* CSpinEdit5;       // low voltage, 100 %, upper
    QSpinBox* CSpinEdit6;       // low voltage, 100 %, lower
    QRadioButton* RadioButton1; // the values farthest from nominal
    QRadioButton* RadioButton2; // 2.5 % at the top and the bottom
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

extern TForm_norma* Form_norma;

// The limits in force: those of the limits dialog, or the defaults while it
// does not exist.
QualityLimits CurrentQualityLimits();

} // namespace vrx
