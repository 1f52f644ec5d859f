#pragma once
// Commands for the monitor's measuring constants and product identity: the
// recording constants ("c?", read two ways), the recording ranges ("cm"), the
// meter ranges ("m?", "cr"), the correction table ("ck"), the hardware
// options ("hw", "hs"), the serial number ("vc") and one probe-test step
// ("Bb"). Results are 0 or -1 unless said otherwise.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <cstdint>

namespace vrx {

// "c?", silent: the range fields (nominal voltage, currents, probe codes,
// sensor offset).
CommandResult QueryRecordingConstants(InputRanges& ranges);
// "c?", silent: the 34 floats (0 nominal voltage, 1 a further float, 2-33 the
// correction values).
CommandResult QueryCorrections(CorrectionValues& values);
// "cm", silent.
CommandResult SendRecordingRanges(const InputRanges& ranges);
// "m?", silent.
CommandResult QueryMeterRanges(InputRanges& ranges);
// "cr", silent.
CommandResult SendMeterRanges(const InputRanges& ranges);
// "ck", silent: correction values 2-33.
CommandResult SendCorrections(const CorrectionTable& table);
// "hw"; with ShowErrors a failure is reported (the main window's periodic
// status refresh asks silently). `options` is left as it was on failure.
CommandResult QueryHardwareOptions(HardwareOptionBytes& options, uint8_t ShowErrors = 1);
// "hs", silent: the nine bytes and a 0.
CommandResult SendHardwareOptions(const HardwareOptionBytes& options);
// "vc", silent; -1 also for the monitor's error reply.
CommandResult SendSerialNumber(uint16_t serial);
// "Bb", silent: input 0-3 (I0, I1, I2, I3) and range 0-3 (100, 300, 600,
// 1000 A). The exchange's result unchanged: 0 only when the monitor answered
// without an error reply.
CommandResult SendProbeTest(uint8_t input, uint8_t range);

} // namespace vrx
