/*
 * Converts the monitor's nine option bytes into check-box and radio states and back; most slots
 * map to a single byte, while slots 5 to 7 share byte 6 as bit flags.
 */
#include "service/HardwareOptionControls.h"

namespace vrx {

namespace {

// Read as signed, so 0x80..0xFF count as off: 255 becomes -1 and leaves the box unticked.
bool Positive(uint8_t byte) {
    return static_cast<int8_t>(byte) > 0;
}

} // namespace

HardwareOptionControls ControlsFromOptions(const HardwareOptionBytes& o) {
    HardwareOptionControls c;
    c.checks[0] = Positive(o[0]);
    c.checks[1] = Positive(o[1]);
    c.checks[2] = Positive(o[2]);
    c.checks[3] = Positive(o[3]);
    c.checks[4] = Positive(o[5]);
    c.checks[5] = (o[6] & 1) != 0;
    c.checks[6] = (o[6] & 2) != 0;
    c.checks[7] = (o[6] & 4) != 0;
    c.checks[8] = o[7] == 1;
    c.checks[9] = Positive(o[8]);
    c.version = o[4] <= 2 ? o[4] : 3;
    return c;
}

HardwareOptionBytes OptionsFromControls(const HardwareOptionControls& c) {
    HardwareOptionBytes o{};
    o[0] = c.checks[0];
    o[1] = c.checks[1];
    o[2] = c.checks[2];
    o[3] = c.checks[3];
    o[5] = c.checks[4];
    o[7] = c.checks[8];
    o[8] = c.checks[9];
    // Other (3) and none (-1) both become 255, which ControlsFromOptions reads back as 3, so an
    // unset version returns as other.
    o[4] = c.version >= 0 && c.version <= 2 ? static_cast<uint8_t>(c.version) : 255;
    o[6] = static_cast<uint8_t>(c.checks[5] + 2 * c.checks[6] + 4 * c.checks[7]);
    return o;
}

} // namespace vrx
