#include "link/RangeCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryRecordingConstants(InputRanges& ranges) {
    PackRecordingConstantsRequest(RequestBuffer);
    if (RunForRecord(RecordingRangesReplyBytes, 0) < 0)
        return -1;
    ranges = UnpackRecordingRanges(ReplyBuffer);
    return 0;
}

CommandResult QueryCorrections(CorrectionValues& values) {
    PackRecordingConstantsRequest(RequestBuffer);
    if (RunForRecord(CorrectionsReplyBytes, 0) < 0)
        return -1;
    values = UnpackCorrections(ReplyBuffer);
    return 0;
}

CommandResult SendRecordingRanges(const InputRanges& ranges) {
    PackSendRecordingRanges(RequestBuffer, ranges);
    return RunFolded(0);
}

CommandResult QueryMeterRanges(InputRanges& ranges) {
    PackMeterRangesRequest(RequestBuffer);
    if (RunForRecord(MeterRangesReplyBytes, 0) < 0)
        return -1;
    ranges = UnpackMeterRanges(ReplyBuffer);
    return 0;
}

CommandResult SendMeterRanges(const InputRanges& ranges) {
    PackSendMeterRanges(RequestBuffer, ranges);
    return RunFolded(0);
}

CommandResult SendCorrections(const CorrectionTable& table) {
    PackSendCorrections(RequestBuffer, table);
    return RunFolded(0);
}

CommandResult QueryHardwareOptions(HardwareOptionBytes& options, uint8_t ShowErrors) {
    PackHardwareOptionsRequest(RequestBuffer);
    if (RunForRecord(HardwareOptionsReplyBytes, ShowErrors) < 0)
        return -1;
    options = UnpackHardwareOptions(ReplyBuffer);
    return 0;
}

CommandResult SendHardwareOptions(const HardwareOptionBytes& options) {
    PackSendHardwareOptions(RequestBuffer, options);
    return RunFolded(0);
}

CommandResult SendSerialNumber(uint16_t serial) {
    PackSendSerialNumber(RequestBuffer, serial);
    return RunFolded(0);
}

CommandResult SendProbeTest(uint8_t input, uint8_t range) {
    PackProbeTest(RequestBuffer, input, range);
    return SendCommand(0);
}

} // namespace vrx
