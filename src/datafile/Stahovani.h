#pragma once
// The download dialog: what the monitor records, how full its data memory is
// and how long the recording can still run, read on every activation; from
// here the user stops the recording, downloads all blocks or the statistics
// alone, or opens the memory map to choose blocks.
#include "datafile/DownloadInfo.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <functional>
#include <string>

class QFileDialog;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_stahovani : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_stahovani(QWidget* parent = nullptr);

    void FormCreate();
    // Reads the monitor again at every activation.
    void FormActivate() override;
    // Shows the dialog modally for a command that has identified the monitor
    // first. When the monitor did not answer, the command has said so
    // already: the dialog then does not read it again on opening (a second
    // message for the same failure), shows that it could not be read and
    // offers no download until "Read information" reads the monitor.
    int ShowModalFor(bool monitorAnswered);
    void BitBtn2Click(); // read information: captions, then ReadMeasurementInfo
    void BitBtn4Click(); // stop the measurement
    void BitBtn5Click(); // download all blocks
    void BitBtn3Click(); // download the statistics only
    void BitBtn6Click(); // the memory map
    int ReadMeasurementInfo();

    // Made with the window's contents (see BuildContents).
    QLabel* Label1 = nullptr;
    QTableWidget* Tabulka_flash = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QProgressBar* CGauge1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr;
    QPushButton *BitBtn5 = nullptr, *BitBtn3 = nullptr, *BitBtn6 = nullptr, *BitBtn4 = nullptr,
                *BitBtn2 = nullptr, *BitBtn1 = nullptr;
    LazyFileDialog SaveDialog1;

    // Runs the save dialog and gives the chosen file, or an empty text when
    // the user cancelled (tests replace it).
    std::function<std::string()> RunSaveDialog;

protected:
    void BuildContents() override;

private:
    void Download(bool allBlocks);
    void ShowInfo(const MeasurementInfo& info);
    // After a reading: a failed one says so in the state line and disables
    // the downloads, which need what it should have read.
    void ShowReadingResult(bool read);

    bool readOnActivation_ = true;
};

extern TForm_stahovani* Form_stahovani;

// The save dialog of the download dialog and of the memory map: data files,
// the overwrite question, an empty name to begin with, named "SaveDialog1"
// (set on the window's dialog when it is made).
void SetUpDataFileSaveDialog(QFileDialog* dialog);
// The language text of the data files' filter.
constexpr int DataFileFilterText = 2001;
std::string RunDataFileSaveDialog(QFileDialog* dialog);

// Asks for the data file with `runSaveDialog` (no file when it is empty) and
// downloads into the chosen one in the download window. False when no file
// was chosen.
bool DownloadToChosenFile(const std::function<std::string()>& runSaveDialog);

} // namespace vrx
