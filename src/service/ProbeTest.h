#pragma once
// The RC-LOOP probe test: for every ticked current input (I0, I1, I2, I3) and
// each probe range (100, 300, 600, 1000 A) one "Bb" request, repeated pass
// after pass until the user aborts. The window drives it from a timer, one
// exchange per tick, so that Abort and Cancel act at once.
#include <array>
#include <cstdint>

namespace vrx {

constexpr int ProbeInputs = 4; // input byte 0 = I0, 1 = I1, 2 = I2, 3 = I3
constexpr int ProbeRanges = 4; // range byte 0 = 100 A .. 3 = 1000 A
// Pause between two steps of the test.
constexpr int ProbeTestStepMs = 1000;

enum class ProbeStatus { Untested, Communicating, Ok, Error };

// The checks before the passes: the monitor is identified (link failures
// reported), it must control RC-LOOP probes (hardware option byte 7 is 1,
// else text 2615), and a monitor that is not idle is stopped after a question
// (text 2614). True when the passes may begin.
bool PrepareProbeTest();

// What the test shows and asks of its window.
class ProbeTestView {
public:
    virtual ~ProbeTestView() = default;
    virtual void ShowProbeStatus(int input, int range, ProbeStatus status) = 0;
    virtual bool InputTicked(int input) const = 0;
};

// The position of the passes: which input and range the next step tests.
class ProbeTestRun {
public:
    // Back to input 0, range 0.
    void Restart() {
        input_ = 0;
        range_ = 0;
    }
    // One step: the next (input, range) of a ticked input is tested with one
    // "Bb" exchange; its status shows "communicating" and then OK or error.
    // An input is looked at when its turn comes: unticked, it is skipped
    // (its pictures keep what they show). With no input ticked nothing is
    // sent and false is returned.
    bool Step(ProbeTestView& view);
    int Input() const { return input_; }
    int Range() const { return range_; }

private:
    int input_ = 0;
    int range_ = 0;
};

} // namespace vrx
