#pragma once
// The RC-LOOP probe test dialog: a 4 x 4 matrix of status pictures (input x
// probe range), filled pass after pass by the test until Abort or Cancel.
#include "service/ProbeTest.h"
#include "shell/FormBase.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vrx {

class TForm_testloop : public TFormBase, private ProbeTestView {
    Q_OBJECT
public:
    explicit TForm_testloop(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() override;
    void BitBtn1Click(); // Abort
    void BitBtn3Click(); // Cancel: abort and close
    // The OK button: the checks, then the passes run from the timer.
    void RunProbeTest();
    // One tick of the timer: one step of the test, or its end after Abort.
    void TimerTick();
    bool Running() const;
    ProbeStatus StatusOf(int input, int range) const {
        return status_[static_cast<size_t>(input)][static_cast<size_t>(range)];
    }

    uint8_t ProbeTestAbort = 0;
    // Made with the window's contents (see BuildContents).
    // Status pictures by input byte (0 = I0 .. 3 = I3) and range byte.
    std::array<std::array<QLabel*, ProbeRanges>, ProbeInputs> Images{};
    std::array<QCheckBox*, ProbeInputs> InputBoxes{}; // CheckBox1 (I0) .. CheckBox4 (I3)
    std::array<QGroupBox*, ProbeInputs> InputGroups{};
    QLabel *Img_otaznik = nullptr, *Img_komunikace = nullptr, *Img_OK = nullptr, *Img_chyba = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QTimer* StepTimer;

protected:
    void BuildContents() override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowProbeStatus(int input, int range, ProbeStatus status) override;
    bool InputTicked(int input) const override;
    void StopTest();

    ProbeTestRun run_;
    std::array<std::array<ProbeStatus, ProbeRanges>, ProbeInputs> status_{};
};

extern TForm_testloop* Form_testloop;

} // namespace vrx
