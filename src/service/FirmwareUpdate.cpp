/*
 * Holds the firmware work that needs no window: file load and save, which turn image order into
 * file order and back by swapping byte pairs, and the read, write and verify loops over
 * FirmwareBlockLength blocks. Each transfer holds a LinkGuard for its whole run, reports whole
 * percentages through the progress callback and runs pending window events every 256 bytes. Verify
 * reuses the read loop and then compares below FirmwareWriteEnd.
 */
#include "service/FirmwareUpdate.h"

#include "link/Link.h"
#include "link/MemoryCommands.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vrx {

namespace {

// Progress of `done` of `total` blocks, as whole percent.
int Percent(uint32_t done, uint32_t total) {
    // Widened to 64 bits so done * 100 cannot overflow. Example: 1024 of 2048 blocks gives 50.
    return static_cast<int>(uint64_t{done} * 100 / total);
}

} // namespace

void SwapBytePairs(std::span<uint8_t> bytes) {
    // An odd last byte stays where it is, and i + 1 < size keeps an empty span from entering the
    // loop.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

FirmwareFileError LoadFirmwareFile(const std::string& path, FirmwareImage& image) {
    std::error_code ec;
    // The size is checked before reading, so a wrong file is never loaded. The second check below
    // catches a file that changed size in between.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return FirmwareFileError::CannotOpen;
    if (size != FirmwareImageSize)
        return FirmwareFileError::WrongSize;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return FirmwareFileError::CannotOpen;
    if (bytes.size() != FirmwareImageSize)
        return FirmwareFileError::WrongSize;
    SwapBytePairs(bytes);
    // image is assigned only here, so every error path leaves it untouched.
    image = std::move(bytes);
    return FirmwareFileError::None;
}

bool SaveFirmwareFile(const std::string& path, const FirmwareImage& image, std::string* error) {
    // The copy keeps the caller's image in image order while the file gets the swapped order.
    std::string bytes(image.begin(), image.end());
    SwapBytePairs(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    return WriteFileAtomic(path, bytes, error);
}

FirmwareTransferOutcome ReadFirmwareImage(FirmwareImage& image, const FirmwareProgress& progress) {
    LinkGuard busy(LinkActivity::Firmware);
    FirmwareTransferOutcome out;
    // The blocks go into scratch, so a read that stops partway never touches image.
    FirmwareImage scratch(FirmwareImageSize);
    for (uint32_t address = 0; address < FirmwareImageSize; address += FirmwareBlockLength) {
        std::span<uint8_t, FirmwareBlockLength> block(scratch.data() + address, FirmwareBlockLength);
        if (QueryFirmwareBlock(address, block) != 0) {
            out.failedAddress = address;
            return out;
        }
        ++out.blocks;
        if (progress)
            progress(Percent(out.blocks, FirmwareBlockCount));
        // With 64-byte blocks this runs events every fourth block.
        if ((address + FirmwareBlockLength) % FirmwareEventStep == 0)
            ProcessPendingEvents();
    }
    image = std::move(scratch);
    out.complete = true;
    return out;
}

FirmwareTransferOutcome WriteFirmwareImage(const FirmwareImage& image, const FirmwareProgress& progress) {
    FirmwareTransferOutcome out;
    // A wrong-sized image returns at once with complete false and failedAddress 0, before the link
    // is taken.
    if (image.size() != FirmwareImageSize)
        return out;
    LinkGuard busy(LinkActivity::Firmware);
    std::array<uint8_t, FirmwareBlockLength> block{};
    // 0x1F000 / 64 = 1984 blocks; the top 4 KiB are never sent.
    for (uint32_t address = 0; address < FirmwareWriteEnd; address += FirmwareBlockLength) {
        std::copy_n(image.begin() + address, FirmwareBlockLength, block.begin());
        SwapBytePairs(block); // "sv" carries the file order
        if (SendFirmwareBlock(address, block) != 0) {
            out.failedAddress = address;
            return out;
        }
        ++out.blocks;
        if (progress)
            progress(Percent(out.blocks, FirmwareWriteBlockCount));
        if (address % FirmwareEventStep == 0)
            ProcessPendingEvents();
    }
    out.complete = true;
    return out;
}

FirmwareVerifyOutcome VerifyFirmwareImage(const FirmwareImage& image, const FirmwareProgress& progress) {
    FirmwareVerifyOutcome out;
    FirmwareImage device;
    // The same progress callback follows the read, so the gauge shows the read-back.
    out.read = ReadFirmwareImage(device, progress);
    if (!out.read.complete || image.size() != FirmwareImageSize)
        return out;
    for (uint32_t a = 0; a < FirmwareWriteEnd; ++a)
        if (device[a] != image[a]) {
            // The post-increment records the address only when the count was still 0, which makes
            // it the lowest difference.
            if (out.differences++ == 0)
                out.firstDifference = a;
        }
    return out;
}

} // namespace vrx
