/*
 * Builds the memory map by reading single record slots from each flash block of the monitor, then
 * turns each block's result into row texts for the map window. ReadFlashMap asks for the record
 * length first. It then probes slot 0 of every block and, when that slot is written, hands a probe
 * closure to FindLastRecordSlot. The closure and ReadFlashMap share one slot buffer that holds
 * whichever slot was read last, and the first and last record times are taken from it.
 */
#include "datafile/MemoryMap.h"

#include "datafile/DownloadPlan.h"
#include "datafile/DownloadReads.h"
#include "link/MemoryCommands.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vrx {

int FindLastRecordSlot(int slots, const MapProbe& probe, int& lastSlot) {
    lastSlot = -1;
    if (slots <= 0)
        return 0;
    int r = probe(slots - 1);
    if (r < 0)
        return r;
    if (r > 0) {
        lastSlot = slots - 1; // a full block needs no search
        return 0;
    }
    // Example with 8 slots, of which 0..2 are written: slot 4 reads erased, so hi = 4 and mid = 2.
    // Slot 2 reads written, so lo = 2 and mid = 3. The middle moved by only 1, so the loop stops.
    // The walk back then probes 4, 3 and 2, and returns slot 2.
    int hi = slots, lo = 0, mid = slots / 2, prev = 0;
    do {
        r = probe(mid);
        if (r < 0)
            return r;
        prev = mid;
        if (r == 0) {
            if (mid < hi)
                hi = mid;
        } else if (mid > lo) {
            lo = mid;
        }
        mid = (hi + lo) / 2;
    } while (std::abs(mid - prev) > 1);
    // The last slot is already known to be erased; the walk back starts no
    // higher, so the next block's contents are never taken for this block's.
    for (int h = std::min(hi, slots - 1); h >= 0; --h) {
        r = probe(h);
        if (r < 0)
            return r;
        if (r > 0) {
            lastSlot = h;
            return 0;
        }
    }
    return 0;
}

std::string MapRowCaption(int block) {
    return GetText(MapText::BlockName) + " " + IntToAnsiString(block);
}

namespace {

std::string StampText(const std::array<uint8_t, 5>& t) {
    return FormatDeviceDateTime(t[0], t[1], t[2], t[3], t[4], 0);
}

std::string PercentText(double percent) {
    return FormatNumber(percent, 2) + " %";
}

} // namespace

std::array<std::string, MapColumnCount> MapRowTexts(int block, const MapBlock& e) {
    std::array<std::string, MapColumnCount> t;
    t[0] = MapRowCaption(block);
    // An empty block fills only the caption, the empty text, 0 % and "false"; its time and address
    // columns stay blank.
    if (!e.written) {
        t[1] = GetText(MapText::Empty);
        t[5] = PercentText(0);
        t[6] = "false";
        return t;
    }
    t[1] = StampText(e.first);
    t[2] = StampText(e.last);
    t[3] = std::to_string(e.base);
    t[4] = std::to_string(e.lastAddress);
    t[5] = PercentText(e.percent);
    t[6] = "true";
    return t;
}

namespace {

std::array<uint8_t, 5> TimeBytes(const std::vector<uint8_t>& slot) {
    // The time lies in the five bytes that begin six bytes before the end of the slot.
    const uint8_t* t = slot.data() + slot.size() - 6;
    return {t[0], t[1], t[2], t[3], t[4]};
}

} // namespace

int ReadFlashMap(std::array<MapBlock, MemoryBlockCount>& blocks,
                 const std::function<void(int block)>& blockDone) {
    blocks = {};
    MemoryPointers pointers;
    if (QueryMemoryPointers(pointers) < 0)
        return -1;
    // The length is read as a signed byte, so a reported value above 127 becomes negative before
    // it is checked.
    const int R = static_cast<int8_t>(pointers.recordLength);
    if (CheckRecordLength(R) != RecordLengthCheck::Ok) {
        // The record buffer holds at most 66 bytes, and the map divides by R.
        ShowMessageText(MapText::Caption,
                        GetText(MapText::BadRecordLength) + " (" + IntToAnsiString(R) + " B)",
                        MsgIcon::Error);
        return -1;
    }
    const int S = SlotsPerBlock(R);
    std::vector<uint8_t> slot(static_cast<size_t>(R));

    for (int b = 0; b < MemoryBlockCount; ++b) {
        MapBlock& e = blocks[static_cast<size_t>(b)];
        e.base = static_cast<uint32_t>(b) * FlashBlockSize;
        auto read = [&](int k) -> int {
            if (ReadFlashSlot(e.base + static_cast<uint32_t>(k * R), R, slot) < 0)
                return -1;
            return SlotWritten(slot) ? 1 : 0;
        };
        // When slot 0 is erased, the block keeps its base address, stays unwritten and gets no
        // search.
        int first = read(0);
        if (first < 0)
            return -1;
        if (first > 0) {
            e.first = TimeBytes(slot);
            int last = -1;
            if (FindLastRecordSlot(S, read, last) < 0)
                return -1;
            if (last >= 0) {
                // `slot` still holds the last slot read: the last record.
                e.written = true;
                e.last = TimeBytes(slot);
                e.lastSlot = last;
                e.lastAddress = e.base + static_cast<uint32_t>(last * R);
                e.percent = BlockFillPercent(last, R);
            }
        }
        // An empty block also counts as read. A failed read returns before this line, so that
        // block and every later one stay unread.
        e.read = true;
        if (blockDone)
            blockDone(b);
    }
    return 0;
}

} // namespace vrx
