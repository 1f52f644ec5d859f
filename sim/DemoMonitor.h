#pragma once
// The demonstration monitor of `vrx20-sim --demo` (and of the walkthrough
// test): back from a week in the field with a recorded measurement.
#include "sim/MonitorState.h"

namespace vrxsim {

// A monitor back from a week in the field: every quantity recorded at
// 10-minute intervals for a week and an hour up to the host's present time,
// with a few current overloads, missing values and events, the recording
// stopped. Its class histograms and extremes ("HU", "HI", "EX") are those of
// the records it holds, dated by them.
void SetUpDemoMonitor(MonitorState& s);

} // namespace vrxsim
