#pragma once
// Shared steps of the command operations (internal to the link library).
#include "link/Exchange.h"

namespace vrx::detail {

// One exchange whose failures all read as -1, the rule of most operations.
inline CommandResult RunFolded(uint8_t ShowErrors) {
    return SendCommand(ShowErrors) < 0 ? -1 : 0;
}

} // namespace vrx::detail
