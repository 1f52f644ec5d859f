#pragma once
// The download window: performs one complete download from the monitor into
// a new data file every time it is shown modally, with a log, two progress
// bars and a button that cancels the transfer and, afterwards, closes the
// window. The caller sets DownloadSelection and DataFileName before and
// reads DownloadDone and DownloadIncomplete after.
#include "datafile/DownloadEngine.h"
#include "shell/FormBase.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vrx {

class TForm_expres : public TFormBase, public DownloadView {
    Q_OBJECT
public:
    explicit TForm_expres(QWidget* parent = nullptr);

    void FormCreate();
    // Starts the download once the window is on the screen.
    void FormActivate() override;
    // The download itself (runs from the window's event loop).
    void DownloadToDataFile();
    // Cancel while the download runs, close afterwards.
    void BitBtn1Click();

    bool Running() const { return running_; }
    // True once the download of this showing has ended (the button closes).
    bool Ended() const { return ended_; }
    DownloadOutcome LastOutcome() const { return outcome_; }

    // Made with the window's contents (see BuildContents).
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // DownloadView.
    void ClearLog() override;
    void AddLogLine(const std::string& line) override;
    void AppendToLastLogLine(const std::string& text) override;
    void SetProgressShown(bool shown) override;
    void SetBlockProgress(int percent) override;
    void SetTotalProgress(int percent) override;
    void SetButtonText(const std::string& text) override;

public slots:
    // Escape or the window's close box: a cancel while the download runs.
    void reject() override;

protected:
    // The log, the progress bars and the button, made when the window is
    // first shown or its download first reports.
    void BuildContents() override;
    void hideEvent(QHideEvent* event) override;

private:
    bool running_ = false;
    bool started_ = false;
    bool ended_ = false;
    DownloadOutcome outcome_ = DownloadOutcome::CannotCreate;
};

extern TForm_expres* Form_expres;

} // namespace vrx
