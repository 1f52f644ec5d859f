#include "link/SetupCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryMeasurementSetup(MeasurementSetup& setup) {
    PackMeasurementSetupRequest(RequestBuffer);
    if (RunForRecord(MeasurementSetupReplyBytes, 1) < 0)
        return -1;
    setup = UnpackMeasurementSetup(ReplyBuffer);
    return 0;
}

CommandResult SendMeasurementSetup(const MeasurementSetup& setup) {
    PackSendMeasurementSetup(RequestBuffer, setup);
    return RunFolded(0);
}

CommandResult QueryDisplaySetup(DisplaySetup& display) {
    PackDisplaySetupRequest(RequestBuffer);
    if (RunForRecord(DisplaySetupReplyBytes, 1) < 0)
        return -1;
    display = UnpackDisplaySetup(ReplyBuffer);
    return 0;
}

CommandResult SendDisplaySetup(const DisplaySetup& display) {
    PackSendDisplaySetup(RequestBuffer, display);
    return RunFolded(0);
}

CommandResult QueryRelayLimits(RelayLimits& limits) {
    PackRelayLimitsRequest(RequestBuffer);
    if (RunForRecord(RelayLimitsReplyBytes, 1) < 0)
        return -1;
    limits = UnpackRelayLimits(ReplyBuffer);
    return 0;
}

CommandResult SendRelayLimits(const RelayLimits& limits) {
    PackSendRelayLimits(RequestBuffer, limits);
    return RunFolded(0);
}

CommandResult QueryGsmSettings(GsmSettings& gsm) {
    gsm.text.clear();
    gsm.email.clear();
    gsm.number.clear();
    PackGsmSettingsRequest(RequestBuffer);
    if (RunForRecord(GsmSettingsReplyBytes, 0) < 0)
        return -1;
    gsm = UnpackGsmSettings(ReplyBuffer);
    return 0;
}

CommandResult SendGsmSettings(const GsmSettings& gsm) {
    PackSendGsmSettings(RequestBuffer, gsm);
    return SendCommand(0);
}

CommandResult QueryModemIdentity(std::string& text) {
    text.clear();
    PackModemIdentityRequest(RequestBuffer);
    if (RunFolded(0) < 0)
        return -1;
    text = UnpackModemIdentity(ReplyBuffer);
    return 0;
}

CommandResult SendPowerFactor(float angle, uint8_t ShowErrors) {
    PackSendPowerFactor(RequestBuffer, angle);
    return SendCommand(ShowErrors);
}

CommandResult QueryPowerFactor(float& angle, uint8_t ShowErrors) {
    PackPowerFactorRequest(RequestBuffer);
    CommandResult result = SendCommand(ShowErrors);
    if (result == 0)
        result = detail::CheckRecordReply(PowerFactorReplyBytes, ShowErrors);
    if (result == 0)
        angle = UnpackPowerFactor(ReplyBuffer);
    return result;
}

CommandResult SendOptionBb(uint8_t ShowErrors, uint8_t choice) {
    PackOptionBb(RequestBuffer, choice);
    return SendCommand(ShowErrors);
}

} // namespace vrx
