#pragma once
// The measurement set-up window: the 30 recorded quantities, the interval,
// the start, the memory mode, the clock synchronisation, three texts, the
// voltage level and the currents and probes of the four current inputs, with
// the estimate of how long the memory lasts. The window's controls are the
// set-up; Values() and SetValues() offer it as one plain struct.
#include "link/DeviceRecords.h"
#include "setup/SetupJoin.h"
#include "setup/SetupValues.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace vrx {

class TForm_mereni : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_mereni(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;

    // ---- Handlers.
    void Button1Click(); // maxima column
    void Button2Click(); // minima column
    void Button3Click(); // means column
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click(); // every quantity box and the interval
    void ComboBox1Change();
    void RadioButton5Click(); // both presentation buttons
    void CheckBox32Click();
    void ComboBox6Change(); // every probe box
    void Label9Click();
    void Label17Click();
    void BitBtn4Click();      // programming, then the window ends with OK
    void BitBtn3Click();      // the set-up read from the monitor
    void BitBtn1Click();      // save a set-up file
    void BitBtn2Click();      // load a set-up file
    void BitBtn5Click();      // the meter with the set-up's ranges
    void SpeedButton1Click(); // print the set-up

    // ---- The buttons' work without their dialogs.
    // The level list behind ComboBox1 (voltages and flags).
    SetupLevelList LevelList() const;
    // What the programming is given for the window's state.
    ProgrammingRequest MakeRequest() const;
    // After a programming run: the start it carried goes to the pickers.
    void FinishProgramming(const ProgrammingOutcome& outcome);
    // A read set-up or a loaded file written into the controls.
    void ApplyReadBack(const SetupReadResult& read);
    void ApplyFileRecord(const SetupFileRecord& record);
    bool SaveSetupTo(const std::string& path);
    bool LoadSetupFrom(const std::string& path);

    // ---- The voltage, current and probe group.
    void LoadVoltageLevels();
    void LoadCurrents();
    void ShowNominalVoltage();
    void UpdateCurrentControls();
    void UpdateProbeControls();
    void UpdateQuantityGroups();
    void EnableQuantityGroup(int input, bool enable);
    void UpdateRecordLength();

    // ---- The set-up as a value.
    MeasurementSetupValues Values() const;
    // Writes the controls; ticks, radio choices and the interval run their
    // handlers as a user's change would, list choices do not (so the caller
    // restores the boxes' visibility from the struct, as set-up files do).
    void SetValues(const MeasurementSetupValues& setup);
    // Appends a level that is not in the list (a set-up read from the monitor
    // or a file); returns its index, or -1 when the list is full.
    int AppendVoltageLevel(const std::string& name, float value, uint8_t flag);
    // The probe code chosen for an input (0 for none).
    uint8_t ProbeCode(int input) const;

    // The substitute phase-shift button opens this (wired once the window
    // exists); without it the button stays disabled.
    void SetPhaseShiftAction(std::function<void()> open);

    // Made with the window's contents (see BuildContents).
    std::array<QCheckBox*, SetupQuantityCount> QuantityBoxes{}; // CheckBox1 .. CheckBox30
    QCheckBox* CheckBox31 = nullptr;
    QCheckBox* CheckBox32 = nullptr;
    QSpinBox* CSpinEdit1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr,
                 *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr;
    QDateEdit* Datum_spusteni = nullptr;
    QTimeEdit* Cas_spusteni = nullptr;
    QLineEdit *Edit_nazev = nullptr, *Edit_poznamka = nullptr, *Edit_meril = nullptr;
    QComboBox* ComboBox1 = nullptr;
    std::array<QComboBox*, CurrentInputCount> CurrentBoxes{}; // ComboBox2 .. ComboBox5
    std::array<QComboBox*, CurrentInputCount> ProbeBoxes{};   // ComboBox6 .. ComboBox9
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr,
              *GroupBox5 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr, *Label17 = nullptr;
    QLabel *Image_hvezda = nullptr, *Image_trojuhelnik = nullptr;

    // Set at creation: the first activation loads the level and current lists.
    bool SetupFirstActivation = false;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    // The start pickers show the computer's clock.
    void ShowClockInStartPickers();
    void ToggleColumn(int column);
    void ApplyGroupStates(const std::array<bool, SetupQuantityCount>& enabled,
                          const std::array<bool, SetupQuantityCount>& ticked);
    std::function<void()> phaseShift_;
    // Set-up files; the filter is set in the language shown when used.
    LazyFileDialog OpenDialog1, SaveDialog1;
    bool opening_ = false; // the activation that comes from showing the window
};

extern TForm_mereni* Form_mereni;

} // namespace vrx
