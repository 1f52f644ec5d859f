#pragma once
// Reading the set-up programmed in the monitor ("k?") and its recording
// ranges ("c?") back, for the set-up window to show.
#include "setup/ProgramMeasurement.h"

#include <optional>

namespace vrx {

struct SetupReadResult {
    // "k?" answered; nothing else below is meaningful otherwise.
    bool setupRead = false;
    SetupFrame frame;
    // The start of bytes 3 to 8 when they form a date and time; otherwise
    // message 364 was shown and the set-up window keeps the computer's clock.
    std::optional<SetupStart> start;
    // "c?" answered: level, currents and probes can be chosen.
    bool rangesRead = false;
    InputRanges ranges;
};

// "k?" with the exchange's own messages, then "c?" silently.
SetupReadResult ReadSetupFromDevice();

// The plain fields of a read set-up put into a request: start (when valid),
// start mode (1 at once, anything else at the set time), interval in whole
// minutes within 1 to 60, quantities, memory mode (1 ring), clock, texts and
// presentation (phase flag not 0: phase values).
void ApplySetupFrame(const SetupReadResult& read, ProgrammingRequest& request);

} // namespace vrx
