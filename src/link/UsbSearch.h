#pragma once
// Looks for a monitor on the attached FTDI bridges and makes the answering
// bridge the program's link.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// Location ids examined by a search at most.
constexpr size_t MaxUsbDevices = 64;

// The location ids of the attached bridges, at most MaxUsbDevices of them.
// False when the bridges cannot be listed. Pending events are handled after
// the listing.
bool ListUsbLocations(std::vector<uint32_t>& locations);

// The description the bridge open as the link gives of itself.
std::string OpenUsbDescription();

// Tries every attached bridge with "??" (silently). When one or more answer,
// the one listed last becomes the open link, its location id is stored in
// config.r20 and the result is 0; otherwise the chosen port is left as it was
// and the result is -1. A serial link that was open is closed first. The
// search holds the link's Search guard (timers skip their tick meanwhile).
int FindUsbDevice();

} // namespace vrx
