#pragma once
// The arithmetic of a download, without the device: which record lengths can
// be read, the order in which the chosen blocks are copied, the oldest block,
// the length of the memory reads and the end-of-data search of a block.
#include "datafile/DataFileFormat.h"
#include "datafile/DownloadGlobals.h"
#include "link/LinkState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vrx {

// A record holds 0 to 30 values of 2 bytes and 6 bytes of time and status.
inline constexpr int MinRecordLength = 6;
inline constexpr int MaxRecordLength = 6 + 2 * QuantityCount;

enum class RecordLengthCheck {
    Ok,
    Impossible,    // odd, or outside 6 .. 66
    SetupMismatch, // not 2N + 6 for the N quantities of the measurement set-up
};
// A record length that the memory can hold at all.
RecordLengthCheck CheckRecordLength(int length);
// The same, and the length that the set-up's quantity flags give (a flag of
// exactly 1 counts, as every reader of data files counts it).
RecordLengthCheck CheckRecordLength(int length, const std::array<uint8_t, QuantityCount>& flags);

// The next chosen block after `from` in ring order (31 is followed by 0),
// `from` itself last; -1 when none is chosen or when the block found is
// `stop`.
int NextSelectedBlock(int from, int stop, const std::array<uint8_t, MemoryBlockCount>& selection);
// The same on DownloadSelection.
int8_t NextSelectedBlock(int8_t from, int8_t stop);

// What the first slot of a block holds.
struct FirstRecord {
    bool written = false;       // its status byte is not 0xFF
    RecordStamp stamp;          // its time bytes
    std::optional<double> time; // empty for an impossible date or time
};

// The oldest of the chosen written blocks: the earliest first record; on
// equal times the lower block number. A block whose first record has an
// impossible date cannot be the oldest, unless no chosen block has a valid
// one (then the lowest chosen written block is). -1 when no chosen block is
// written.
int OldestChosenBlock(const std::array<FirstRecord, MemoryBlockCount>& first,
                      const std::array<uint8_t, MemoryBlockCount>& selection);

// The chosen blocks in the order they are copied: `oldest` first, then the
// following chosen blocks in ascending number, block 0 after block 31.
std::vector<int> RingOrder(int oldest, const std::array<uint8_t, MemoryBlockCount>& selection);

// Bytes of one memory read: whole records of at most `packetLength` bytes,
// but at least one record (a modem link allows packets shorter than a
// record) and never more than MaxPacketLength.
int ChunkLength(int32_t packetLength, int recordLength);

// One read of a block's transfer: `readLength` bytes at `offset` from the
// block's start, of which the first `writeLength` go into the file.
struct ChunkStep {
    uint32_t offset = 0;
    int readLength = 0;
    int writeLength = 0;
};
// The reads that copy slots 0 .. lastSlot of a block with reads of `chunk`
// bytes: full chunks, then the rest cut to whole records. A block shorter
// than one chunk is read with one full chunk of which only its data are
// written. Nothing for lastSlot below 0 or a chunk shorter than a record.
std::vector<ChunkStep> PlanBlockTransfer(int lastSlot, int recordLength, int chunk);

// Slots stepped over by the coarse probes of the end-of-data search.
inline constexpr int SearchStep = 150;

// A probe of one slot for the end-of-data search: 1 when the slot holds a
// record, 0 when it is empty, a negative value to stop the search (a read
// that failed for good, a cancel), which the search returns.
using SlotProbe = std::function<int(int slot, bool coarse)>;

// Finds the last written slot of a block of `slots` slots, stepping back
// from the last slot by 150 slots, then one slot at a time. `lastSlot` is -1
// when even slot 0 is empty (the monitor erased the block meanwhile); the
// search never leaves the block. 0, or the probe's negative value.
int FindLastWrittenSlot(int slots, const SlotProbe& probe, int& lastSlot);

// Share of the block's 65536 bytes up to the end of slot `lastSlot`, in percent.
double BlockFillPercent(int lastSlot, int recordLength);

} // namespace vrx
