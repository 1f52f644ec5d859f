#pragma once
// Reads of the monitor's data memory for the download and the memory map.
// A reply that passed its checks but brought fewer bytes than were asked for
// counts as a failed read: the bytes it lacks would read as 0 and look like
// records.
#include "link/Exchange.h"

#include <cstdint>
#include <span>

namespace vrx {

// "F?": `length` bytes (one slot) at `address`. 0, or a negative result.
CommandResult ReadFlashSlot(uint32_t address, int length, std::span<uint8_t> out);
// "FE": `length` bytes (a chunk of whole records) at `address`. 0 or -1.
CommandResult ReadFlashChunk(uint32_t address, int length, std::span<uint8_t> out);

// A slot whose status byte (its last byte) is 0xFF holds no record.
inline bool SlotWritten(std::span<const uint8_t> slot) {
    return !slot.empty() && slot.back() != 0xFF;
}

} // namespace vrx
