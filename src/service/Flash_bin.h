#pragma once
// The FLASH dump window: asks for the target file as soon as it is shown and
// reads the monitor's whole data FLASH into it, with progress, retries and a
// cancel button.
#include "service/MemoryDump.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vrx {

class TForm_FLASH_BIN : public TFormBase, private FlashDumpView {
    Q_OBJECT
public:
    explicit TForm_FLASH_BIN(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    // Asks for the file and dumps the FLASH into it.
    void DumpFlashToFile();
    void BitBtn1Click();
    void FormClose();

    // The file name chosen in the save dialog; tests set it through this.
    std::function<std::string()> ChooseFile;
    const FlashDumpOutcome& LastOutcome() const { return outcome_; }

    QLabel *Label1, *Label2, *Label3, *Label4;
    QProgressBar* ProgressBar1;
    QLabel* Animate1;
    QPushButton* BitBtn1;
    LazyFileDialog SaveDialog1;
    bool FlashDumpCancel = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetStatus(const std::string& text) override;
    void SetProgress(int percent) override;
    bool CancelRequested() override { return FlashDumpCancel; }
    void ClearCancel() override { FlashDumpCancel = false; }
    void Finish();

    bool running_ = false;
    FlashDumpOutcome outcome_;
};

extern TForm_FLASH_BIN* Form_FLASH_BIN;

} // namespace vrx
