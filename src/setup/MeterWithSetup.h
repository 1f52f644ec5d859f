#pragma once
// The live meter with the ranges of the set-up being composed: the meter
// ranges are sent ("cr"), then "bb", then the meter is shown. While the
// monitor records or waits for its start its own ranges stay.
#include "setup/SetupChoices.h"
#include "shell/UiHooks.h"

namespace vrx {

enum class MeterSetupResult {
    NotIdentified, // "??" failed: a beep, no meter
    MonitorBusy,   // recording or waiting: message 388, the meter with the monitor's ranges
    BadChoices,    // no level or a current that is no number: its message, no meter
    RangesFailed,  // "cr" failed: message 389, no meter
    RangesSent,    // "cr" and "bb" done: the meter
};

// Sends "BB" (choice 1) or "bb" (0) silently. While the monitor answers
// with its error code 8 (probes not ready) the user is asked to abort, retry
// or ignore; Retry sends again. Ok: the command went through (or failed
// otherwise, which is not examined); Abort or Ignore: the user's answer.
MsgAnswer SendOptionBbAsking(uint8_t choice);

// True when the meter window is to be shown after this result.
bool ShowsMeter(MeterSetupResult result);

// Everything before the meter window opens.
MeterSetupResult PrepareMeterWithSetup(const SetupChoices& choices);

} // namespace vrx
