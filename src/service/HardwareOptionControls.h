#pragma once
// The hardware options window's controls as plain values, and their
// conversion from and to the nine option bytes of "hw"/"hs".
#include "link/DeviceRecords.h"

#include <array>

namespace vrx {

struct HardwareOptionControls {
    // CheckBox1 .. CheckBox10 (index 0 = CheckBox1).
    std::array<bool, 10> checks{};
    // The version radio button checked: 0 DIN rail, 1 portable, 2 panel,
    // 3 other; -1 none.
    int version = -1;
};

// Reads the bytes into the controls: a yes/no byte ticks its box when it is
// 1 to 127 (as a signed byte, above 0); byte 7 only when it is exactly 1.
HardwareOptionControls ControlsFromOptions(const HardwareOptionBytes& options);
// Builds the nine bytes to send from the controls (a version of "other", or
// none chosen, is written as 255).
HardwareOptionBytes OptionsFromControls(const HardwareOptionControls& controls);

// The channel digit sent for the channel switch's radio button 1 .. 10
// (I0 I1 I2 I3 U1 U2 U3 U12 U23 U31): '0' .. '9'.
constexpr char ChannelDigit(int radioButton) {
    return static_cast<char>('0' + radioButton - 1);
}

} // namespace vrx
