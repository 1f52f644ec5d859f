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

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox2;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5;
    QComboBox *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5;
    QGroupBox* GroupBox3;
    QLabel *Label11, *Label12, *Label13;
    QLineEdit *Edit6, *Edit7, *Edit8;
    QGroupBox* GroupBox4;
    QLabel *Label14, *Label15, *Label16;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QDateEdit* DateTimePicker3;
    QTimeEdit* DateTimePicker4;
    QSpinBox* CSpinEdit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QCheckBox* CheckBox1;
    QLabel* Label17;
    QGroupBox* GroupBox5;
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4;
    QLabel* Label18;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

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
