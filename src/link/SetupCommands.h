#pragma once
// Commands that read and write the monitor's own settings: the measurement
// set-up ("k?", "ks"), the display screens ("o?", "os"), the relay limits
// ("R?", "Rs"), the GSM record ("g?", "gw") and the modem's text ("G?"), the
// substitute phase shift ("u?", "uc") and the option command "BB"/"bb".
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <cstdint>
#include <string>

namespace vrx {

// "k?" with messages: 0 or -1. Texts end at their first zero byte, at most 20
// characters.
CommandResult QueryMeasurementSetup(MeasurementSetup& setup);
// "ks", silent: 0 or -1. `status` is not sent; texts longer than 20 bytes are
// cut, shorter ones zero-filled; the spare value goes as 100 x value truncated.
CommandResult SendMeasurementSetup(const MeasurementSetup& setup);
// "o?" with messages: all 43 bytes. 0 or -1.
CommandResult QueryDisplaySetup(DisplaySetup& display);
// "os", silent: bytes 0 .. 40 of the table (41 and 42 are not sent). 0 or -1.
CommandResult SendDisplaySetup(const DisplaySetup& display);
// "R?" with messages: each limit in whole percent (hundredths divided by 100
// in integer arithmetic: 65535 and 65534 read as 655). 0 or -1.
CommandResult QueryRelayLimits(RelayLimits& limits);
// "Rs", silent: each limit as 100 x value truncated; only the two high bytes
// of the energy limit reach the monitor. 0 or -1.
CommandResult SendRelayLimits(const RelayLimits& limits);
// "g?", silent. The three texts are emptied first, so they are empty after a
// failure. 0 or -1.
CommandResult QueryGsmSettings(GsmSettings& gsm);
// "gw", silent: the exchange's result unchanged.
CommandResult SendGsmSettings(const GsmSettings& gsm);
// "G?", silent: the modem's identification, at most 63 characters; emptied
// first. 0 or -1.
CommandResult QueryModemIdentity(std::string& text);
// "uc": the angle in radians. The exchange's result unchanged (-13 is the
// monitor's refusal).
CommandResult SendPowerFactor(float angle, uint8_t ShowErrors);
// "u?": the angle in radians, written on a result of 0. The exchange's result
// unchanged.
CommandResult QueryPowerFactor(float& angle, uint8_t ShowErrors);
// "BB" when `choice` is 1, else "bb". The exchange's result unchanged (-19 is
// the monitor's error code 8).
CommandResult SendOptionBb(uint8_t ShowErrors, uint8_t choice);

} // namespace vrx
