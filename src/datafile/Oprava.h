#pragma once
// The repair window: writes a corrected copy of a data file. Every
// activation reads the source again (header values into the controls, a scan
// of the records for their time range, records out of time order and
// damaged records); the write button builds the copy with the chosen
// corrections and offers to load it.
#include "datafile/RepairCopy.h"
#include "shell/FormBase.h"

#include <QString>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace vrx {

class TForm_oprava : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_oprava(QWidget* parent = nullptr);
    ~TForm_oprava() override;

    void FormCreate();
    void FormActivate() override;
    void DateTimePicker1Change();
    void SpeedButton1Click();
    void BitBtn1Click();

    // From/To = the first and the last record time of the scan.
    void SetRepairInterval();
    // Keeps From/To inside the scanned times and checks the numeric entries:
    // 0 = all valid, -1 = an entry is invalid (that control has the focus),
    // also -1 when a validation is already running.
    int ValidateRepairInputs();

    // The file the window repairs; empty means the current data file (the
    // last one loaded). OpenFor sets it for one showing.
    void SetSourcePath(const std::string& path) { sourcePath_ = path; }
    std::string SourcePath() const;
    // Shows the window modally for a file (the menu command passes the
    // current data file, the loader a file it could not load).
    int OpenFor(const std::string& path);
    // Service mode enables the nominal values, the relative constant and the
    // probe types; outside it only texts, interval, shift, the dropping of
    // bad records and the phase turn can be changed.
    void SetServiceControlsEnabled(bool on);

    // The chosen corrections as the controls show them (after a successful
    // ValidateRepairInputs).
    RepairOptions ChosenOptions() const;

    // Asks for the target file; false when cancelled. The default runs the
    // save dialog; tests replace it.
    std::function<bool(std::string& path)> RunSaveDialog;

    // Shared values of the scan.
    uint64_t RepairFileSize = 0;
    int RepairRecordLength = 0;
    double RepairFirstTime = 0, RepairLastTime = 0;
    RepairScanResult LastScan;

    // Made with the window's contents (see BuildContents).
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
           *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QSpinBox* CSpinEdit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label17 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QLabel* Label18 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void BuildContents() override;

private:
    double FromValue() const;
    double ToValue() const;
    void SetFrom(double value);
    void SetTo(double value);
    void SetPickerColour(QWidget* a, QWidget* b, bool red);
    void SetIntervalControlsEnabled(bool on);
    void SetEditingEnabled(bool on);
    void ReadSource();

    std::string sourcePath_;
    std::string lastSourceRead_;          // the file the controls were last filled from
    RepairOptions shown_;                 // the source's values as the controls were filled
    std::array<QString, 5> shownNumbers_; // the texts of Edit1..Edit5 then
    bool validating_ = false;
    bool writing_ = false;
};

extern TForm_oprava* Form_oprava;

} // namespace vrx
