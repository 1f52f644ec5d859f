/*
 * Reads and writes the monitor's setup records: measurement, display, relay limits, GSM settings,
 * modem identity, power-factor angle and option Bb. Each call packs its request into
 * Link().RequestBuffer and runs one exchange. On success it unpacks Link().ReplyBuffer into the
 * caller's value; on failure it returns -1 and the value is not assigned. The GSM texts and the
 * modem text are the exception: they are emptied before the exchange.
 */
#include "link/SetupCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

namespace vrx {

using detail::RunFolded;
using detail::RunForRecord;

CommandResult QueryMeasurementSetup(MeasurementSetup& setup) {
    PackMeasurementSetupRequest(Link().RequestBuffer);
    // Passes 1, unlike the silent range queries, so a failed read of the measurement, display or
    // relay setup is reported.
    if (RunForRecord(MeasurementSetupReplyBytes, 1) < 0)
        return -1;
    setup = UnpackMeasurementSetup(Link().ReplyBuffer);
    return 0;
}

CommandResult SendMeasurementSetup(const MeasurementSetup& setup) {
    PackSendMeasurementSetup(Link().RequestBuffer, setup);
    return RunFolded(0);
}

CommandResult QueryDisplaySetup(DisplaySetup& display) {
    PackDisplaySetupRequest(Link().RequestBuffer);
    if (RunForRecord(DisplaySetupReplyBytes, 1) < 0)
        return -1;
    display = UnpackDisplaySetup(Link().ReplyBuffer);
    return 0;
}

CommandResult SendDisplaySetup(const DisplaySetup& display) {
    PackSendDisplaySetup(Link().RequestBuffer, display);
    return RunFolded(0);
}

CommandResult QueryRelayLimits(RelayLimits& limits) {
    PackRelayLimitsRequest(Link().RequestBuffer);
    if (RunForRecord(RelayLimitsReplyBytes, 1) < 0)
        return -1;
    limits = UnpackRelayLimits(Link().ReplyBuffer);
    return 0;
}

CommandResult SendRelayLimits(const RelayLimits& limits) {
    PackSendRelayLimits(Link().RequestBuffer, limits);
    return RunFolded(0);
}

CommandResult QueryGsmSettings(GsmSettings& gsm) {
    // The three texts are emptied first, so a failed query leaves them empty rather than holding
    // earlier values.
    gsm.text.clear();
    gsm.email.clear();
    gsm.number.clear();
    PackGsmSettingsRequest(Link().RequestBuffer);
    if (RunForRecord(GsmSettingsReplyBytes, 0) < 0)
        return -1;
    gsm = UnpackGsmSettings(Link().ReplyBuffer);
    return 0;
}

CommandResult SendGsmSettings(const GsmSettings& gsm) {
    PackSendGsmSettings(Link().RequestBuffer, gsm);
    // Sent through SendCommand, not RunFolded, so SendCommand's result is returned unchanged.
    return SendCommand(0);
}

CommandResult QueryModemIdentity(std::string& text) {
    text.clear();
    PackModemIdentityRequest(Link().RequestBuffer);
    // No reply length is checked here. The text is unpacked from whatever ReplyBuffer holds once
    // RunFolded succeeded.
    if (RunFolded(0) < 0)
        return -1;
    text = UnpackModemIdentity(Link().ReplyBuffer);
    return 0;
}

CommandResult SendPowerFactor(float angle, uint8_t ShowErrors) {
    PackSendPowerFactor(Link().RequestBuffer, angle);
    return SendCommand(ShowErrors);
}

CommandResult QueryPowerFactor(float& angle, uint8_t ShowErrors) {
    PackPowerFactorRequest(Link().RequestBuffer);
    CommandResult result = SendCommand(ShowErrors);
    // The reply length is checked only after the exchange returned 0. Any other SendCommand result
    // is returned as it is, and angle is set only when both steps gave 0.
    if (result == 0)
        result = detail::CheckRecordReply(PowerFactorReplyBytes, ShowErrors);
    if (result == 0)
        angle = UnpackPowerFactor(Link().ReplyBuffer);
    return result;
}

CommandResult SendOptionBb(uint8_t ShowErrors, uint8_t choice) {
    PackOptionBb(Link().RequestBuffer, choice);
    return SendCommand(ShowErrors);
}

} // namespace vrx
