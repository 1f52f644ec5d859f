#pragma once
// A programming view that shows nothing, for tests that look only at the
// monitor and the messages.
#include "setup/ProgramMeasurement.h"

namespace vrx::test {

class NullProgrammingView : public ProgrammingView {
public:
    void SetStep(ProgrammingStep, StepState) override {}
    void SetColour(ProgrammingColour) override {}
    void ShowDevice(const std::string&, uint16_t) override {}
    void ShowWait(bool) override {}
    void SetWaitProgress(int) override {}
    void ToggleBlink() override {}
    void ShowPoll(bool) override {}
};

} // namespace vrx::test
