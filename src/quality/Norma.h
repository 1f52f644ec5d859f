#pragma once
// The quality limits dialog: upper and lower limits for 95 % and 100 % of the
// 10-minute values at low voltage and for 95 % at medium voltage, and the
// rule by which values are left out of the 95 % set. Its controls, once
// made, hold the settings in force; quality.r20 is read at creation and
// written when the dialog is confirmed.
#include "quality/QualityParameters.h"
#include "shell/FormBase.h"

#include <optional>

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

    // Made by BuildContents.
    QGroupBox* GroupBox1 = nullptr; // medium voltage
    QGroupBox* GroupBox2 = nullptr; // low voltage
    QGroupBox* GroupBox3 = nullptr; // exclusion rule
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QSpinBox* CSpinEdit1 = nullptr;       // medium voltage, 95 %, upper
    QSpinBox* CSpinEdit2 = nullptr;       // medium voltage, 95 %, lower
    QSpinBox* CSpinEdit3 = nullptr;       // low voltage, 95 %, upper
    QSpinBox* CSpinEdit4 = nullptr;       // low voltage, 95 %, lower
    QSpinBox* CSpinEdit5 = nullptr;       // low voltage, 100 %, upper
    QSpinBox* CSpinEdit6 = nullptr;       // low voltage, 100 %, lower
    QRadioButton* RadioButton1 = nullptr; // the values farthest from nominal
    QRadioButton* RadioButton2 = nullptr; // 2.5 % at the top and the bottom
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void BuildContents() override;

private:
    // The limits read from quality.r20 at creation, set into the controls
    // when they are made.
    std::optional<QualityLimits> stored_;
};

extern TForm_norma* Form_norma;

// The limits in force: those of the limits dialog, or the defaults while it
// does not exist.
QualityLimits CurrentQualityLimits();

} // namespace vrx
