#pragma once
// Commands that read what the monitor measures now and the statistics it keeps
// while running ("AK", "V", "HU"/"HI", "EX", "P1"/"P2", "PR"), and two small
// switches ("sf", "x"). Results are 0 or -1; out-parameters are written only
// by a reply that arrived.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <cstdint>

namespace vrx {

// "AK", silent.
CommandResult QueryLiveValues(LiveValuesReply& live);
// "V" with the channel number (0 the fourth input, 1-3 I1..I3, 4-6 U1..U3) in
// byte 2, silent. A channel outside 0 .. 6 gives -1 and sends nothing.
CommandResult QueryWaveform(int8_t channel, WaveformReply& wave);
// "HU" then "HI", with messages. A failure of "HU" ends at once; a failure of
// "HI" leaves the voltage arrays filled.
CommandResult QueryHistograms(HistogramCounts& counts);
// "EX", silent.
CommandResult QueryExtremes(ExtremesReply& extremes);
// "P1" then "P2", with messages; a failure of "P2" leaves arrays 0-6 and the
// two bytes of "P1" filled.
CommandResult QueryPeriodValues(PeriodValues& values);
// "PR", with messages.
CommandResult QueryAverages(FloatingAverages& averages);
// "sf", silent: 1 for phase voltages on the monitor's display, any other flag
// sends 0 (line-to-line).
CommandResult SendDisplayPhaseMode(uint8_t phaseFlag);
// "x" with the channel character ('0' .. '9') in byte 2, silent.
CommandResult SelectChannel(char channel);

} // namespace vrx
