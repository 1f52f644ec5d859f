/*
 * Each query packs its request into the shared Link().RequestBuffer, runs one exchange that
 * expects a fixed reply size, and unpacks Link().ReplyBuffer only after that exchange succeeded.
 * The second argument of RunForRecord is 1 for the commands that report errors and 0 for the
 * silent ones. Two-part queries send their second request only after the first reply was unpacked,
 * because both parts use the same request and reply buffers.
 */
#include "link/LiveCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryLiveValues(LiveValuesReply& live) {
    PackLiveValuesRequest(Link().RequestBuffer);
    if (RunForRecord(LiveValuesReplyBytes, 0) < 0)
        return -1;
    live = UnpackLiveValues(Link().ReplyBuffer);
    return 0;
}

CommandResult QueryWaveform(int8_t channel, WaveformReply& wave) {
    // The channel is checked before anything is packed, so a bad channel never reaches the request
    // buffer, and the cast to uint8_t below loses nothing.
    if (channel < 0 || channel >= WaveformChannels)
        return -1;
    PackWaveformRequest(Link().RequestBuffer, static_cast<uint8_t>(channel));
    if (RunForRecord(WaveformReplyBytes, 0) < 0)
        return -1;
    wave = UnpackWaveform(Link().ReplyBuffer);
    return 0;
}

CommandResult QueryHistograms(HistogramCounts& counts) {
    PackVoltageHistogramRequest(Link().RequestBuffer);
    if (RunForRecord(VoltageHistogramReplyBytes, 1) < 0)
        return -1;
    // This must happen before "HI" is packed and run, because that exchange overwrites ReplyBuffer
    // and the voltage data would be lost.
    UnpackVoltageHistograms(Link().ReplyBuffer, counts);
    PackCurrentHistogramRequest(Link().RequestBuffer);
    if (RunForRecord(CurrentHistogramReplyBytes, 1) < 0)
        return -1;
    UnpackCurrentHistograms(Link().ReplyBuffer, counts);
    return 0;
}

CommandResult QueryExtremes(ExtremesReply& extremes) {
    PackExtremesRequest(Link().RequestBuffer);
    if (RunForRecord(ExtremesReplyBytes, 0) < 0)
        return -1;
    extremes = UnpackExtremes(Link().ReplyBuffer);
    return 0;
}

CommandResult QueryPeriodValues(PeriodValues& values) {
    PackPeriodValues1Request(Link().RequestBuffer);
    if (RunForRecord(PeriodValues1ReplyBytes, 1) < 0)
        return -1;
    UnpackPeriodValues1(Link().ReplyBuffer, values);
    PackPeriodValues2Request(Link().RequestBuffer);
    if (RunForRecord(PeriodValues2ReplyBytes, 1) < 0)
        return -1;
    UnpackPeriodValues2(Link().ReplyBuffer, values);
    return 0;
}

CommandResult QueryAverages(FloatingAverages& averages) {
    PackAveragesRequest(Link().RequestBuffer);
    if (RunForRecord(AveragesReplyBytes, 1) < 0)
        return -1;
    averages = UnpackAverages(Link().ReplyBuffer);
    return 0;
}

CommandResult SendDisplayPhaseMode(uint8_t phaseFlag) {
    PackDisplayPhaseMode(Link().RequestBuffer, phaseFlag);
    // No reply is unpacked here; the folded result of the exchange is returned as it is.
    return RunFolded(0);
}

CommandResult SelectChannel(char channel) {
    PackSelectChannel(Link().RequestBuffer, channel);
    return RunFolded(0);
}

} // namespace vrx
