#pragma once
// The about window's moving maker name: offsets from the label's base
// position that run a closed path, one step every 100 ms.
namespace vrx {

class AboutAnimation {
public:
    // Each showing of the window starts again in phase 1 from the offsets
    // where the previous showing stopped.
    void Restart() { phase_ = 1; }
    // One step: the phases are tested one after the other, so a change of
    // phase takes effect within the same step.
    void Step();
    int Dx() const { return dx_; }
    int Dy() const { return dy_; }
    int Phase() const { return phase_; }

private:
    int dx_ = 0, dy_ = 0; // pixels
    int phase_ = 1;       // 1 up-left, 2 down, 3 up-right, 4 down
};

} // namespace vrx
