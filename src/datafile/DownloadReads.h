#pragma once
// Reads of the monitor's data memory for the download and the memory map.
// A reply that passed its checks but brought other letters or another number
// of bytes than were asked for counts as a failed read: missing bytes would
// read as 0 and look like records, and a reply with the wrong letters or
// length answers some other request.
#include "link/Exchange.h"

#include <cstdint>
#include <span>

namespace vrx {

// "F?": `length` bytes (one slot) at `address`. 0, or a negative result.
CommandResult ReadFlashSlot(uint32_t address, int length, std::span<uint8_t> out);
// "FE": `length` bytes (a chunk of whole records) at `address`. 0 or -1.
CommandResult ReadFlashChunk(uint32_t address, int length, std::span<uint8_t> out);

// A slot whose status byte (its last byte) is 0xFF holds no record (the rule
// of the first-record scan and the memory map).
inline bool SlotWritten(std::span<const uint8_t> slot) {
    return !slot.empty() && slot.back() != 0xFF;
}

// A slot that holds any byte other than 0xFF has been written to, also when
// its status byte is still erased (a record the monitor was writing): the
// end-of-data search copies such slots unchanged.
inline bool SlotHoldsData(std::span<const uint8_t> slot) {
    for (uint8_t byte : slot)
        if (byte != 0xFF)
            return true;
    return false;
}

} // namespace vrx
