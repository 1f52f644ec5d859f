#pragma once
// The demonstration monitor of `vrx20-sim --demo` (and of the walkthrough
// test): back from a week in the field with a recorded measurement.
#include "sim/MonitorState.h"

namespace vrxsim {

// A monitor back from a week in the field: every quantity recorded at
// 10-minute intervals for the last seven days, with a few overloads, missing
// values and events, the recording stopped.
void SetUpDemoMonitor(MonitorState& s);

} // namespace vrxsim
