#include "link/LiveCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryLiveValues(LiveValuesReply& live) {
    PackLiveValuesRequest(RequestBuffer);
    if (RunForRecord(LiveValuesReplyBytes, 0) < 0)
        return -1;
    live = UnpackLiveValues(ReplyBuffer);
    return 0;
}

CommandResult QueryWaveform(int8_t channel, WaveformReply& wave) {
    if (channel < 0 || channel >= WaveformChannels)
        return -1;
    PackWaveformRequest(RequestBuffer, static_cast<uint8_t>(channel));
    if (RunForRecord(WaveformReplyBytes, 0) < 0)
        return -1;
    wave = UnpackWaveform(ReplyBuffer);
    return 0;
}

CommandResult QueryHistograms(HistogramCounts& counts) {
    PackVoltageHistogramRequest(RequestBuffer);
    if (RunForRecord(VoltageHistogramReplyBytes, 1) < 0)
        return -1;
    UnpackVoltageHistograms(ReplyBuffer, counts);
    PackCurrentHistogramRequest(RequestBuffer);
    if (RunForRecord(CurrentHistogramReplyBytes, 1) < 0)
        return -1;
    UnpackCurrentHistograms(ReplyBuffer, counts);
    return 0;
}

CommandResult QueryExtremes(ExtremesReply& extremes) {
    PackExtremesRequest(RequestBuffer);
    if (RunForRecord(ExtremesReplyBytes, 0) < 0)
        return -1;
    extremes = UnpackExtremes(ReplyBuffer);
    return 0;
}

CommandResult QueryPeriodValues(PeriodValues& values) {
    PackPeriodValues1Request(RequestBuffer);
    if (RunForRecord(PeriodValues1ReplyBytes, 1) < 0)
        return -1;
    UnpackPeriodValues1(ReplyBuffer, values);
    PackPeriodValues2Request(RequestBuffer);
    if (RunForRecord(PeriodValues2ReplyBytes, 1) < 0)
        return -1;
    UnpackPeriodValues2(ReplyBuffer, values);
    return 0;
}

CommandResult QueryAverages(FloatingAverages& averages) {
    PackAveragesRequest(RequestBuffer);
    if (RunForRecord(AveragesReplyBytes, 1) < 0)
        return -1;
    averages = UnpackAverages(ReplyBuffer);
    return 0;
}

CommandResult SendDisplayPhaseMode(uint8_t phaseFlag) {
    PackDisplayPhaseMode(RequestBuffer, phaseFlag);
    return RunFolded(0);
}

CommandResult SelectChannel(char channel) {
    PackSelectChannel(RequestBuffer, channel);
    return RunFolded(0);
}

} // namespace vrx
