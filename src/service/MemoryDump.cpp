#include "service/MemoryDump.h"

#include "link/Link.h"
#include "link/MemoryCommands.h"
#include "shell/Clock.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <array>

namespace vrx {

namespace {

// Seconds between two requests of an unanswered FLASH block, and of a failed
// EEPROM or SRAM byte.
constexpr int FlashRetryWaitSeconds = 3;
constexpr int ByteRetryWaitSeconds = 2;
constexpr int ByteRetries = 5;
constexpr int FlashDoneText = 2914;

FlashDumpOutcome Fail(FlashDumpOutcome out, FlashDumpEnd end) {
    out.end = end;
    return out;
}

// An interrupted dump keeps the blocks it received; one that received none
// leaves an older file of that name as it was.
void KeepWhatArrived(AtomicFileWriter& file, const FlashDumpOutcome& out) {
    if (out.bytesWritten > 0)
        file.Commit();
    else
        file.Abandon();
}

} // namespace

std::string FlashProgressText(uint32_t bytesDone, int retries) {
    // 2,097,151 rather than the size, so that the last block shows 100.00.
    const double percent = static_cast<double>(bytesDone) * 100.0 / 2097151.0;
    return GetText(1618) + " (" + FormatNumber(percent, 2, true) + " %), " + GetText(1619) + " " +
           std::to_string(retries);
}

FlashDumpOutcome DumpFlash(const std::string& path, FlashDumpView& view, uint32_t size) {
    FlashDumpOutcome out;
    AtomicFileWriter file;
    if (!file.Open(path)) {
        ShowMessage(1617, 1609, MsgIcon::Error);
        view.SetStatus(GetText(1609));
        return Fail(out, FlashDumpEnd::FileFailed);
    }
    view.ClearCancel();
    LinkGuard busy(LinkActivity::Dump);
    std::array<uint8_t, FlashDumpBlock> block{};
    for (uint32_t address = 0; address + FlashDumpBlock <= size;) {
        CommandResult result = -2;
        for (int attempt = 0; attempt < FlashDumpAttempts; ++attempt) {
            result = QueryFlashBlock(address, FlashDumpBlock, block);
            if (result == -1 || result == -3 || result < -10) {
                // A lost link, a port that cannot be opened, or an error reply:
                // the block did not arrive and the dump ends with what it has.
                view.SetStatus(GetText(1609));
                KeepWhatArrived(file, out);
                return Fail(out, FlashDumpEnd::LinkFailed);
            }
            ProcessPendingEvents();
            if (result == 0)
                break;
            view.SetStatus(GetText(1611));
            if (view.CancelRequested())
                break;
            ProcessPendingEvents();
            WaitSeconds(FlashRetryWaitSeconds, false);
            ++out.retries;
        }
        if (result != 0 && !view.CancelRequested()) {
            ShowMessage(1617, 1612, MsgIcon::Error);
            KeepWhatArrived(file, out);
            return Fail(out, FlashDumpEnd::NoReply);
        }
        if (view.CancelRequested()) {
            if (ShowMessage(1614, 1613, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) ==
                MsgAnswer::Yes) {
                view.SetStatus(GetText(1615));
                KeepWhatArrived(file, out);
                return Fail(out, FlashDumpEnd::Cancelled);
            }
            view.ClearCancel();
            if (result != 0)
                continue; // the block did not arrive: ask for it again
        }
        if (!file.Write(block.data(), block.size())) {
            ShowMessage(1617, 1609, MsgIcon::Error);
            view.SetStatus(GetText(1609));
            file.Abandon();
            return Fail(out, FlashDumpEnd::FileFailed);
        }
        address += FlashDumpBlock;
        out.bytesWritten = address;
        view.SetProgress(static_cast<int>(static_cast<uint64_t>(address) * 100 / 2097151));
        view.SetStatus(FlashProgressText(address, out.retries));
        ProcessPendingEvents();
    }
    if (!file.Commit()) {
        ShowMessage(1617, 1609, MsgIcon::Error);
        view.SetStatus(GetText(1609));
        return Fail(out, FlashDumpEnd::FileFailed);
    }
    // The last progress text would still say "reading": the user is told the
    // dump is complete.
    view.SetStatus(GetTextOr(FlashDoneText, "Hotovo: celá paměť FLASH byla uložena."));
    return out;
}

HexCell HexCellOf(uint32_t address) {
    return HexCell{static_cast<int>(address / 16), 1 + static_cast<int>(address % 16)};
}

int ReadMemoryDump(MemoryImage& image, uint32_t size, const ByteReader& read,
                   const std::function<void(uint32_t, uint8_t)>& onByte,
                   const std::function<void(int)>& progress) {
    LinkGuard busy(LinkActivity::Dump);
    // The image is only worth saving once this read has covered the whole
    // memory: a read that stops early must not save filler bytes as read.
    image.valid = false;
    image.bytes.assign(size, 0xFF);
    if (progress)
        progress(0);
    for (uint32_t a = 0; a < size; ++a) {
        uint8_t value = 0;
        CommandResult result = read(a, value);
        for (int retry = 0; result != 0 && retry < ByteRetries; ++retry) {
            WaitSeconds(ByteRetryWaitSeconds, false);
            result = read(a, value);
        }
        if (result != 0)
            return -1;
        image.bytes[a] = value;
        if (onByte)
            onByte(a, value);
        if (progress)
            progress(static_cast<int>(static_cast<uint64_t>(a) * 100 / size));
        if (a % 4 == 0)
            ProcessPendingEvents();
    }
    image.valid = true;
    return 0;
}

int ReadEepromDump(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                   const std::function<void(int)>& progress) {
    return ReadMemoryDump(
        image, EepromDumpSize,
        [](uint32_t a, uint8_t& v) { return QueryEepromByte(static_cast<uint16_t>(a), v, 0); }, onByte,
        progress);
}

int ReadSramDump(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                 const std::function<void(int)>& progress) {
    return ReadMemoryDump(
        image, SramDumpSize,
        [](uint32_t a, uint8_t& v) { return QuerySramByte(static_cast<uint8_t>(a), v, 0); }, onByte,
        progress);
}

bool SaveMemoryImage(const MemoryImage& image, const std::string& path) {
    return WriteFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
}

} // namespace vrx
