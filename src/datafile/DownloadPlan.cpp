#include "datafile/DownloadPlan.h"

#include <algorithm>

namespace vrx {

RecordLengthCheck CheckRecordLength(int length) {
    if (length < MinRecordLength || length > MaxRecordLength || length % 2 != 0)
        return RecordLengthCheck::Impossible;
    return RecordLengthCheck::Ok;
}

RecordLengthCheck CheckRecordLength(int length, const std::array<uint8_t, QuantityCount>& flags) {
    RecordLengthCheck check = CheckRecordLength(length);
    if (check != RecordLengthCheck::Ok)
        return check;
    return MakeRecordLayout(flags).length == length ? RecordLengthCheck::Ok
                                                    : RecordLengthCheck::SetupMismatch;
}

int NextSelectedBlock(int from, int stop, const std::array<uint8_t, MemoryBlockCount>& selection) {
    for (int step = 1; step <= MemoryBlockCount; ++step) {
        int block = (from + step) % MemoryBlockCount;
        if (BlockChosen(selection, block))
            return block == stop ? -1 : block;
    }
    return -1;
}

int8_t NextSelectedBlock(int8_t from, int8_t stop) {
    return static_cast<int8_t>(NextSelectedBlock(int{from}, int{stop}, DownloadSelection));
}

int OldestChosenBlock(const std::array<FirstRecord, MemoryBlockCount>& first,
                      const std::array<uint8_t, MemoryBlockCount>& selection) {
    int oldest = -1;
    int firstWritten = -1;
    for (int b = 0; b < MemoryBlockCount; ++b) {
        const FirstRecord& r = first[static_cast<size_t>(b)];
        if (!r.written || !BlockChosen(selection, b))
            continue;
        if (firstWritten < 0)
            firstWritten = b;
        if (!r.time)
            continue;
        // Only an earlier time replaces the block found first, so that on
        // equal times the lower block number stays the oldest.
        if (oldest < 0 || *r.time < *first[static_cast<size_t>(oldest)].time)
            oldest = b;
    }
    return oldest >= 0 ? oldest : firstWritten;
}

std::vector<int> RingOrder(int oldest, const std::array<uint8_t, MemoryBlockCount>& selection) {
    std::vector<int> order;
    if (oldest < 0 || oldest >= MemoryBlockCount || !BlockChosen(selection, oldest))
        return order;
    for (int block = oldest; block >= 0; block = NextSelectedBlock(block, oldest, selection))
        order.push_back(block);
    return order;
}

int ChunkLength(int32_t packetLength, int recordLength) {
    if (recordLength <= 0)
        return 0;
    int32_t packet = std::min(packetLength, MaxPacketLength);
    int records = std::max(packet / recordLength, 1);
    return records * recordLength;
}

std::vector<ChunkStep> PlanBlockTransfer(int lastSlot, int recordLength, int chunk) {
    std::vector<ChunkStep> steps;
    if (lastSlot < 0 || recordLength <= 0)
        return steps;
    const int64_t R = recordLength;
    const int64_t end = lastSlot * R; // offset of the last record
    const int64_t dataLength = end + R;
    int64_t address = 0;
    int64_t length = chunk;
    while (address <= end) {
        if (length == 0 || length < R)
            break;
        steps.push_back({static_cast<uint32_t>(address), static_cast<int>(length),
                         static_cast<int>(std::min(length, dataLength))});
        const int64_t remainder = end + R - (address + length);
        if (length < remainder) {
            address += length;
        } else if (remainder < R) {
            length = 0;
        } else {
            address += length;
            length = remainder / R * R; // the last read, cut to whole records
        }
    }
    return steps;
}

int FindLastWrittenSlot(int slots, const SlotProbe& probe, int& lastSlot) {
    lastSlot = -1;
    if (slots <= 0)
        return 0;
    // Coarse step: back from the last whole slot by 150 slots at a time; a
    // probe between 0 and 150 is made at slot 150, so the next one is slot 0.
    int p = slots - 1;
    for (;;) {
        if (p > 0 && p < SearchStep)
            p = std::min(SearchStep, slots - 1);
        int r = probe(p, true);
        if (r < 0)
            return r;
        if (r > 0)
            break;
        if (p == 0)
            return 0; // slot 0 is empty: the monitor erased the block meanwhile
        p -= SearchStep;
    }
    // Fine step: one slot at a time down from the slot before the next
    // coarse probe, but never below slot 0.
    int q = std::min(p + SearchStep, slots);
    for (;;) {
        --q;
        if (q < 0)
            return 0; // even slot 0 is empty now
        int r = probe(q, false);
        if (r < 0)
            return r;
        if (r > 0)
            break;
    }
    lastSlot = q;
    return 0;
}

double BlockFillPercent(int lastSlot, int recordLength) {
    return static_cast<double>(lastSlot + 1) * recordLength * 100.0 / FlashBlockSize;
}

} // namespace vrx
