// Memory pointers, FLASH, EEPROM and SRAM reads, and the firmware area with its
// update mode, of the emulated monitor.
#include "sim/Handlers.h"

#include <fstream>
#include <iterator>

namespace vrxsim {

namespace {

// Payload bytes p..p+2 as a 24-bit address, most significant first.
uint32_t Address24(const Request& q, size_t p) {
    return uint32_t(q.Byte(p)) << 16 | uint32_t(q.Byte(p + 1)) << 8 | q.Byte(p + 2);
}

void Refuse(Reply& r, uint8_t code) {
    r.letters = "ER";
    r.data = {code};
}

// Error code for a request the monitor cannot serve (an address beyond a
// memory, a block outside the update mode).
constexpr uint8_t BadRequestCode = 2;
// Error code for a write into the protected boot-loader area.
constexpr uint8_t ProtectedAreaCode = 3;

void MemoryPointers(MonitorState& s, const Request&, Reply& r) {
    const MemoryState& m = s.commands.memory;
    r.Add(m.recordLength);
    r.Add(static_cast<uint8_t>(m.startAddress >> 16));
    r.AddWord(static_cast<uint16_t>(m.startAddress));
    r.Add(static_cast<uint8_t>(m.writeAddress >> 16));
    r.AddWord(static_cast<uint16_t>(m.writeAddress));
    r.Add(m.ringFlag);
    r.Add(m.fullFlag);
    r.AddWord(m.interval);
}

void SendFlash(const MemoryState& m, uint32_t address, size_t length, Reply& r) {
    // The FLASH's address lines wrap at 2 MiB.
    for (size_t i = 0; i < length; ++i)
        r.Add(m.flash[(address + i) % FlashSize]);
}

// "F?": address (3 bytes), length (1 byte).
void FlashShort(MonitorState& s, const Request& q, Reply& r) {
    SendFlash(s.commands.memory, Address24(q, 0), q.Byte(3), r);
}

// "FE": address (3 bytes), length (2 bytes); long replies go in the long form.
void FlashLong(MonitorState& s, const Request& q, Reply& r) {
    size_t length = size_t(q.Byte(3)) << 8 | q.Byte(4);
    SendFlash(s.commands.memory, Address24(q, 0), length, r);
}

// "E?": the address is repeated before the byte.
void EepromByte(MonitorState& s, const Request& q, Reply& r) {
    uint16_t address = static_cast<uint16_t>(q.Byte(0) << 8 | q.Byte(1));
    if (address >= EepromSize)
        return Refuse(r, BadRequestCode);
    r.AddWord(address);
    r.Add(s.commands.memory.eeprom[address]);
}

// "r?": likewise.
void SramByte(MonitorState& s, const Request& q, Reply& r) {
    r.Add(q.Byte(0));
    r.Add(s.commands.memory.sram[q.Byte(0)]);
}

void StartUpdate(MonitorState& s, const Request&, Reply& r) {
    MemoryState& m = s.commands.memory;
    m.updateModeRequested = true;
    m.resetCountAtUpdate = s.resetCount;
    ++m.updateRequests;
    r.letters = "OK";
}

bool FirmwareBlockOk(const MonitorState& s, uint32_t address) {
    return InFirmwareUpdateMode(s) && address % FirmwareBlock == 0 && address + FirmwareBlock <= FirmwareSize;
}

// "rd": the address is repeated, then the block as stored.
void ReadFirmware(MonitorState& s, const Request& q, Reply& r) {
    uint32_t address = Address24(q, 0);
    if (!FirmwareBlockOk(s, address))
        return Refuse(r, BadRequestCode);
    r.Add(q.Byte(0));
    r.Add(q.Byte(1));
    r.Add(q.Byte(2));
    const auto& fw = s.commands.memory.firmware;
    r.data.insert(r.data.end(), fw.begin() + address, fw.begin() + address + FirmwareBlock);
}

// "sv": the block arrives with the bytes of every pair swapped against the
// order in which "rd" gives them back.
void WriteFirmware(MonitorState& s, const Request& q, Reply& r) {
    uint32_t address = Address24(q, 0);
    if (!FirmwareBlockOk(s, address) || q.payload.size() < 3 + FirmwareBlock)
        return Refuse(r, BadRequestCode);
    if (address >= s.commands.memory.protectedStart)
        return Refuse(r, ProtectedAreaCode);
    ++s.commands.memory.blocksWritten;
    auto& fw = s.commands.memory.firmware;
    for (size_t j = 0; j < FirmwareBlock; j += 2) {
        fw[address + j] = q.Byte(3 + j + 1);
        fw[address + j + 1] = q.Byte(3 + j);
    }
    r.letters = "OK";
}

} // namespace

bool InFirmwareUpdateMode(const MonitorState& s) {
    const MemoryState& m = s.commands.memory;
    return m.updateModeRequested && m.resetCountAtUpdate == s.resetCount;
}

bool LoadFlashImage(MonitorState& state, std::span<const uint8_t> image) {
    if (image.size() > FlashSize)
        return false;
    auto& flash = state.commands.memory.flash;
    std::fill(flash.begin(), flash.end(), 0xFF);
    std::copy(image.begin(), image.end(), flash.begin());
    return true;
}

bool LoadFlashImageFile(MonitorState& state, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    return LoadFlashImage(state, image);
}

VRXSIM_HANDLERS(Memory) {
    table.Add("*p", MemoryPointers);
    table.Add("F?", FlashShort);
    table.Add("FE", FlashLong);
    table.Add("E?", EepromByte);
    table.Add("r?", SramByte);
    table.Add("fw", StartUpdate);
    table.Add("rd", ReadFirmware);
    table.Add("sv", WriteFirmware);
}

} // namespace vrxsim
