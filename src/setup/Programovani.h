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

    QPushButton* Btn_ok;
    QTableWidget* Tabulka_programovani;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Panel1;
    QLabel* Label7;
    QProgressBar* ProgressBar1;
    QLabel* Image1;
    QLabel* Image2;

protected:
    void reject() override;

private:
    ProgrammingRequest request_;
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
