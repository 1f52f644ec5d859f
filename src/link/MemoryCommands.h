#pragma once
// Commands that read the monitor's memories and move its firmware: "*p",
// "F?", "FE", "E?", "r?", "rd", "sv", "fw". Each fills RequestBuffer, runs one
// exchange and unpacks the reply; out-parameters are written only on success.
#include "link/CommandPacking.h"
#include "link/DeviceRecords.h"
#include "link/Exchange.h"

#include <cstdint>
#include <span>

namespace vrx {

// Longest "FE" read: the reply body (two letters, the data, a 4-byte checksum)
// must fit into ReplyBuffer.
constexpr int MaxFlashBlockLongLength = MaxReplyBody - 2 - 4;

// "*p" with messages: 0 or -1.
CommandResult QueryMemoryPointers(MemoryPointers& pointers);
// "F?", silent: `length` bytes from `address` into data[0 .. length-1]; bytes a
// short reply did not bring read as 0. 0, or the exchange's own negative
// result (the FLASH dump tells a lost link from a missing reply by it); -1
// without an exchange when `data` is shorter than `length`.
CommandResult QueryFlashBlock(uint32_t address, uint8_t length, std::span<uint8_t> data);
// "FE", silent: as QueryFlashBlock but up to MaxFlashBlockLongLength bytes in a
// long reply. 0 or -1; a length that `data` or ReplyBuffer cannot hold is
// refused with -1 and nothing is sent.
CommandResult QueryFlashBlockLong(uint32_t address, uint16_t length, std::span<uint8_t> data);
// "E?": one EEPROM byte (addresses 0 .. 1023). 0 or -1.
CommandResult QueryEepromByte(uint16_t address, uint8_t& value, uint8_t ShowErrors);
// "r?": one SRAM byte. 0 or -1.
CommandResult QuerySramByte(uint8_t address, uint8_t& value, uint8_t ShowErrors);
// "rd", silent: the 64 bytes of a firmware block in the device's read order.
CommandResult QueryFirmwareBlock(uint32_t address, std::span<uint8_t, FirmwareBlockLength> data);
// "sv", silent: a firmware block as given (the caller swaps each byte pair).
CommandResult SendFirmwareBlock(uint32_t address, std::span<const uint8_t, FirmwareBlockLength> data);
// "fw", silent: puts the monitor into its firmware-update mode.
CommandResult StartFirmwareUpdate();

} // namespace vrx
