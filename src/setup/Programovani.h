#pragma once
// The programming window: runs the programming of a measurement into the
// monitor once each time it is shown, and shows each step in a row of its
// table, the outcome in its background colour and the monitor's restart wait
// on a panel.
#include "setup/ProgramMeasurement.h"
#include "shell/FormBase.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vrx {

class TForm_programovani : public TFormBase, public ProgrammingView {
    Q_OBJECT
public:
    explicit TForm_programovani(QWidget* parent = nullptr);
    void FormCreate();
    // Runs `ProgramMeasurement` once per showing (a later activation, after a
    // message box closed over the window, runs nothing).
    void FormActivate() override;
    void Btn_okClick();

    // The set-up to program; the set-up window gives it before showing.
    void SetRequest(const ProgrammingRequest& request);
    // The outcome of the last run.
    const ProgrammingOutcome& LastOutcome() const { return outcome_; }
    // True while a run is going on.
    bool Running() const { return running_; }

    // ProgrammingView
    void SetStep(ProgrammingStep step, StepState state) override;
    void SetColour(ProgrammingColour colour) override;
    void ShowDevice(const std::string& identity, uint16_t serialNumber) override;
    void ShowWait(bool shown) override;
    void SetWaitProgress(int percent) override;
    void ToggleBlink() override;
    void ShowPoll(bool shown) override;
    bool WaitCancelled() override { return waitCancelled_; }

    // Made with the window's contents (see BuildContents).
    QPushButton* Btn_ok = nullptr;
    QTableWidget* Tabulka_programovani = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label7 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

protected:
    void BuildContents() override;
    void reject() override;

private:
    // The width the title needs to show whole in a title bar.
    int TitleWidth() const;
    // Widens the window for its title, keeping the contents in the middle.
    void FitWidthToTitle();

    ProgrammingRequest request_;
    int contentsShift_ = 0; // how far the contents stand right of their places
    ProgrammingOutcome outcome_;
    bool runPending_ = false;
    bool running_ = false;
    bool waitCancelled_ = false;
    bool closeAfterRun_ = false;
};

extern TForm_programovani* Form_programovani;

// Shows the programming window modally for `request` and gives the outcome
// of its run (the set-up window's start button).
ProgrammingOutcome ShowProgramming(const ProgrammingRequest& request);

} // namespace vrx
