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
    void CheckBox1Click() {
        EnsureContents();
        ApplyEnablingRules(false);
    }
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

    // Made with the window's contents (see BuildContents).
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QSpinBox* CSpinEdit1 = nullptr;
    // CSpinEdit2 .. CSpinEdit11: drop of U1..U3, rise of U1..U3, rise of I1,
    // I2, I3, I0.
    std::array<QSpinBox*, GsmLimitCount> LimitEdits{};
    QTimeEdit* DateTimePicker1 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox4 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr;

protected:
    void BuildContents() override;

private:
    void ApplyEnablingRules(bool activation);
    std::string ChoosePath(bool save);
};

extern TForm_GSM* Form_GSM;

// The place of each limit spin edit (CSpinEdit2 + k) in GsmControls::limits.
constexpr std::array<int, GsmLimitCount> GsmLimitSlot{3, 4, 5, 0, 1, 2, 6, 7, 8, 9};

} // namespace vrx
