#pragma once
// Shared steps of the command operations (internal to the link library).
#include "link/Exchange.h"

namespace vrx::detail {

// One exchange whose failures all read as -1, the rule of most operations.
inline CommandResult RunFolded(uint8_t ShowErrors) {
    return SendCommand(ShowErrors) < 0 ? -1 : 0;
}

// Checks that the last reply brought the `recordBytes` data bytes of the
// fixed record that an operation unpacks. A shorter reply (an echo of the
// request by a modem, a cut reply) fails like the exchange: -1, with the
// "no reply or incomplete" message when `ShowErrors`.
CommandResult CheckRecordReply(int recordBytes, uint8_t ShowErrors);

// RunFolded for an operation that unpacks a fixed record of `recordBytes`
// data bytes.
inline CommandResult RunForRecord(int recordBytes, uint8_t ShowErrors) {
    if (RunFolded(ShowErrors) < 0)
        return -1;
    return CheckRecordReply(recordBytes, ShowErrors);
}

} // namespace vrx::detail
