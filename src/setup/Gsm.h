#pragma once
// The GSM functions window: the text message the monitor's modem sends on
// limit violations and at a time of day, read from the monitor, written
// back, kept in GSM files; and the modem's identification.
#include "setup/GsmFile.h"
#include "shell/FormBase.h"

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace vrx {

class TForm_GSM : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_GSM(QWidget* parent = nullptr);

    void FormCreate();
    // Texts and enabling rules; the monitor is read only on BitBtn3.
    void FormActivate() override;
    // The click handler of CheckBox1, CheckBox2 and CheckBox3.
    void CheckBox1Click() { ApplyEnablingRules(false); }
    void UpdateGsmControls(bool enabled);
    void CheckGsmLimits();
    void Edit1Change();
    void Edit3Change();
    void Edit2Exit();

    // BitBtn3: reads the monitor's settings into the controls (they stay
    // as they were on any failure).
    GsmLinkOutcome ReadGsmSettings();
    // BitBtn1: writes the controls; true when the window may close.
    bool WriteGsmSettings();
    // BitBtn6: the modem's identification into Edit4.
    GsmLinkOutcome TestModem();
    // BitBtn4 / BitBtn5: a file chosen in the dialog (or by ChooseFile).
    void SaveGsmFile();
    void LoadGsmFile();
    // The file operations without the dialog: the status, its message shown.
    GsmFileStatus SaveGsmFileTo(const std::string& path);
    GsmFileStatus LoadGsmFileFrom(const std::string& path);

    GsmControls Controls() const;
    void SetControls(const GsmControls& controls);

    // Replaces the file dialogs (tests): the chosen path, empty to cancel.
    std::function<std::string(bool save)> ChooseFile;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QSpinBox* CSpinEdit1;
    // CSpinEdit2 .. CSpinEdit11: drop of U1..U3, rise of U1..U3, rise of I1,
    // I2, I3, I0.
    std::array<QSpinBox*, GsmLimitCount> LimitEdits;
    QTimeEdit* DateTimePicker1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    QLabel *Image1, *Image2, *Image3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10,
        *Label11, *Label12, *Label13, *Label14, *Label15, *Label16;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox4;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;

private:
    void ApplyEnablingRules(bool activation);
    std::string ChoosePath(bool save);
};

extern TForm_GSM* Form_GSM;

// The place of each limit spin edit (CSpinEdit2 + k) in GsmControls::limits.
constexpr std::array<int, GsmLimitCount> GsmLimitSlot{3, 4, 5, 0, 1, 2, 6, 7, 8, 9};

} // namespace vrx
