/*
 * Moves the about window's offsets one step along the four-phase path; a phase that ends also
 * makes the next phase's first move in the same call.
 */
#include "shell/AboutAnimation.h"

namespace vrx {

void AboutAnimation::Step() {
    if (phase_ == 1) {
        --dx_;
        --dy_;
        if (dx_ < -10)
            phase_ = 2;
    }
    if (phase_ == 2) {
        ++dy_;
        if (dy_ == 0)
            phase_ = 3;
    }
    if (phase_ == 3) {
        ++dx_;
        --dy_;
        if (dy_ < -10)
            phase_ = 4;
    }
    if (phase_ == 4) {
        ++dy_;
        if (dy_ == 0)
            phase_ = 1;
    }
}

} // namespace vrx
