#pragma once
// The firmware window: switches the monitor into its update mode, holds a
// 128 KiB firmware image shown as a hexadecimal table, loads and saves it as
// a firmware file, reads it from the monitor, writes it in 64-byte blocks,
// verifies the written memory and resets the monitor when it is closed in
// update mode.
#include "service/FirmwareUpdate.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <QColor>

#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace vrx {

class TextTableModel;

class TForm_firmware : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_firmware(QWidget* parent = nullptr);
    ~TForm_firmware() override;

    void FormCreate();
    void FormActivate() override;
    // The monitor's identification, serial number and state in the labels.
    void ShowDeviceState();
    void BitBtn1Click(); // enter update mode
    void BitBtn2Click(); // load a file
    void BitBtn3Click(); // save a file
    void BitBtn4Click(); // read the monitor
    void BitBtn5Click(); // write the monitor
    void BitBtn6Click(); // verify
    void BitBtn7Click(); // close
    void CheckBox1Click();
    // Service mode: the emergency box shown (and enabled at activation).
    void SetServiceControls(bool on);

    bool FirmwareImageLoaded = false;
    bool FirmwareBusy = false;
    bool FirmwareUpdateMode = false;
    FirmwareImage Image;
    // The outcome of the last write; an incomplete write is asked about
    // before the monitor is reset.
    bool WriteIncomplete() const { return writeIncomplete_; }
    QColor WindowColour() const;

    // The file names chosen in the open and save dialogs; tests set them.
    std::function<std::string()> ChooseOpenFile, ChooseSaveFile;

    // Made with the window's contents (see BuildContents).
    QTableView* Tabulka_firmware = nullptr;
    TextTableModel* FirmwareTable = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QProgressBar* Procenta = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;

public slots:
    void reject() override;

protected:
    void BuildContents() override;

private:
    enum class After { Activation, UpdateMode, Emergency, FileLoaded, Transfer };
    void SetButtons(After step);
    void AllButtonsOff();
    void SetWindowColour(const QColor& colour);
    void ShowGauge(const QColor& colour);
    void HideGauge();
    void ShowImage();
    void EndTransfer();
    std::string ChooseFile(bool save);

    LazyFileDialog OpenDialog1, SaveDialog1; // firmware images

    bool transferring_ = false;
    bool writeIncomplete_ = false;
    bool serviceMode_ = false;
};

extern TForm_firmware* Form_firmware;

} // namespace vrx
