/*
 * Each command packs its request into the link's shared RequestBuffer and runs one exchange. A
 * query unpacks the shared ReplyBuffer into the caller's record only after the exchange succeeded,
 * so a failed query leaves that record as it was. Queries check the reply against a fixed byte
 * count through RunForRecord. Sends return RunFolded's result.
 */
#include "link/RangeCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryRecordingConstants(InputRanges& ranges) {
    PackRecordingConstantsRequest(Link().RequestBuffer);
    if (RunForRecord(RecordingRangesReplyBytes, 0) < 0)
        return -1;
    ranges = UnpackRecordingRanges(Link().ReplyBuffer);
    return 0;
}

// Packs the same request as QueryRecordingConstants. Only the reply length expected and the
// unpacking differ, so one request gives two readings.
CommandResult QueryCorrections(CorrectionValues& values) {
    PackRecordingConstantsRequest(Link().RequestBuffer);
    if (RunForRecord(CorrectionsReplyBytes, 0) < 0)
        return -1;
    values = UnpackCorrections(Link().ReplyBuffer);
    return 0;
}

CommandResult SendRecordingRanges(const InputRanges& ranges) {
    PackSendRecordingRanges(Link().RequestBuffer, ranges);
    return RunFolded(0);
}

CommandResult QueryMeterRanges(InputRanges& ranges) {
    PackMeterRangesRequest(Link().RequestBuffer);
    if (RunForRecord(MeterRangesReplyBytes, 0) < 0)
        return -1;
    ranges = UnpackMeterRanges(Link().ReplyBuffer);
    return 0;
}

CommandResult SendMeterRanges(const InputRanges& ranges) {
    PackSendMeterRanges(Link().RequestBuffer, ranges);
    return RunFolded(0);
}

CommandResult SendCorrections(const CorrectionTable& table) {
    PackSendCorrections(Link().RequestBuffer, table);
    return RunFolded(0);
}

// ShowErrors is passed on to RunForRecord here, while the other queries in this file pass 0 and
// stay silent.
CommandResult QueryHardwareOptions(HardwareOptionBytes& options, uint8_t ShowErrors) {
    PackHardwareOptionsRequest(Link().RequestBuffer);
    if (RunForRecord(HardwareOptionsReplyBytes, ShowErrors) < 0)
        return -1;
    options = UnpackHardwareOptions(Link().ReplyBuffer);
    return 0;
}

CommandResult SendHardwareOptions(const HardwareOptionBytes& options) {
    PackSendHardwareOptions(Link().RequestBuffer, options);
    return RunFolded(0);
}

CommandResult SendSerialNumber(uint16_t serial) {
    PackSendSerialNumber(Link().RequestBuffer, serial);
    return RunFolded(0);
}

CommandResult SendProbeTest(uint8_t input, uint8_t range) {
    PackProbeTest(Link().RequestBuffer, input, range);
    // Goes through SendCommand rather than RunFolded, so the exchange's own result comes back
    // unchanged.
    return SendCommand(0);
}

} // namespace vrx
