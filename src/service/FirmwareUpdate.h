#pragma once
// The monitor's program memory: the 128 KiB image in the order "rd" gives it,
// the firmware file (the same bytes with every 16-bit word's two bytes
// swapped), and the transfers of the update mode: reading the image, writing
// it in 64-byte blocks and verifying it by reading it back.
#include "link/CommandPacking.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vrx {

constexpr uint32_t FirmwareImageSize = 0x20000;
constexpr uint32_t FirmwareBlockCount = FirmwareImageSize / FirmwareBlockLength;
// A write covers the image below this address; the top 4 KiB (the monitor's
// boot loader) are neither written nor compared.
constexpr uint32_t FirmwareWriteEnd = 0x1F000;
constexpr uint32_t FirmwareWriteBlockCount = FirmwareWriteEnd / FirmwareBlockLength;
// Bytes between two runs of pending window events during a transfer.
constexpr uint32_t FirmwareEventStep = 256;

using FirmwareImage = std::vector<uint8_t>;

// Swaps the two bytes of every 16-bit word (image order <-> file order).
void SwapBytePairs(std::span<uint8_t> bytes);

enum class FirmwareFileError { None, CannotOpen, WrongSize };
// Reads a firmware file into `image` (image order); `image` is left as it was
// unless the file is readable and exactly FirmwareImageSize bytes long.
FirmwareFileError LoadFirmwareFile(const std::string& path, FirmwareImage& image);
// Writes the image as a firmware file through the safe writer.
bool SaveFirmwareFile(const std::string& path, const FirmwareImage& image, std::string* error = nullptr);

// What a transfer reports while it runs: the percentage done (0 .. 100).
// Pending window events run every FirmwareEventStep bytes.
using FirmwareProgress = std::function<void(int percent)>;

struct FirmwareTransferOutcome {
    bool complete = false;
    uint32_t failedAddress = 0; // the block that failed, when not complete
    uint32_t blocks = 0;        // blocks transferred
};
// Reads the whole image from a monitor in update mode ("rd", silent). `image`
// is replaced only when every block arrived.
FirmwareTransferOutcome ReadFirmwareImage(FirmwareImage& image, const FirmwareProgress& progress);
// Writes the image below FirmwareWriteEnd ("sv", silent, in file order); the
// first refused block ends it.
FirmwareTransferOutcome WriteFirmwareImage(const FirmwareImage& image, const FirmwareProgress& progress);

struct FirmwareVerifyOutcome {
    FirmwareTransferOutcome read;
    uint32_t differences = 0;
    uint32_t firstDifference = 0; // lowest differing address, when there are differences
};
// Reads the monitor's image and compares it with `image` below FirmwareWriteEnd.
FirmwareVerifyOutcome VerifyFirmwareImage(const FirmwareImage& image, const FirmwareProgress& progress);

} // namespace vrx
