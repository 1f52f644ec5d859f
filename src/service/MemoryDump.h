#pragma once
// Raw dumps of the monitor's memories into binary files: the data FLASH read
// in 128-byte blocks straight into the file, the EEPROM and the SRAM read
// byte by byte into an image that is saved on request. The files hold the
// bytes in address order and nothing else.
#include "link/Exchange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

constexpr uint32_t FlashDumpSize = 2097152;
constexpr uint32_t FlashDumpBlock = 128;
constexpr int FlashDumpAttempts = 5;
constexpr uint32_t EepromDumpSize = 1024;
constexpr uint32_t SramDumpSize = 256;

// What the FLASH dump shows while it runs.
class FlashDumpView {
public:
    virtual ~FlashDumpView() = default;
    virtual void SetStatus(const std::string& text) = 0; // the present operation
    virtual void SetProgress(int percent) = 0;           // 0 .. 100
    // The cancel request of the window's button, and its clearing after a
    // declined confirmation.
    virtual bool CancelRequested() = 0;
    virtual void ClearCancel() = 0;
};

enum class FlashDumpEnd {
    Complete,
    Cancelled,  // the user confirmed the cancel: the blocks before are kept
    LinkFailed, // the link failed or the monitor answered with an error
    NoReply,    // five requests of one block stayed unanswered
    FileFailed, // the file could not be created or written
};

struct FlashDumpOutcome {
    FlashDumpEnd end = FlashDumpEnd::Complete;
    uint32_t bytesWritten = 0;
    int retries = 0;
};

// Reads `size` bytes of FLASH (a multiple of the block) into `path`. The file
// is written beside its target and renamed into place when the dump ends: a
// complete dump, and an interrupted one with the blocks received so far (as
// the monitor sent them; a block that did not arrive is never written). A
// dump that received nothing, and a file that cannot be written, leave the
// target as it was; the latter is reported.
FlashDumpOutcome DumpFlash(const std::string& path, FlashDumpView& view, uint32_t size = FlashDumpSize);

// The progress text after `bytesDone` bytes: text 1618, the percentage of
// 2,097,151 bytes ("#,##0.00"), text 1619 and the retry count.
std::string FlashProgressText(uint32_t bytesDone, int retries);

// An EEPROM or SRAM image: the bytes read, 0xFF where none was read yet, and
// whether the last read covered the whole memory.
struct MemoryImage {
    std::vector<uint8_t> bytes;
    bool valid = false;
};

using ByteReader = std::function<CommandResult(uint32_t address, uint8_t& value)>;
struct HexCell {
    int row = 0, column = 0;
};
// Where the byte of `address` stands in the hexadecimal table: 16 bytes a
// row, column 0 holds the row's first address.
HexCell HexCellOf(uint32_t address);

// Reads a whole memory byte by byte. A failed byte is asked again up to five
// times, 2 s apart; then the read ends with -1 (the image keeps the bytes read
// and 0xFF after them, and is not valid). 0 when all was read (the valid flag
// is then set). `onByte` is told each byte, `progress` the
// percentage before each byte is asked.
int ReadMemoryDump(MemoryImage& image, uint32_t size, const ByteReader& read,
                   const std::function<void(uint32_t address, uint8_t value)>& onByte,
                   const std::function<void(int percent)>& progress);
int ReadEepromDump(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                   const std::function<void(int)>& progress);
int ReadSramDump(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                 const std::function<void(int)>& progress);

// Writes the image as a dump file. False (with nothing changed on disk) when
// the file cannot be written.
bool SaveMemoryImage(const MemoryImage& image, const std::string& path);

} // namespace vrx
