#pragma once
// The memory map: for each of the 32 blocks of the monitor's data memory
// whether it holds records, the time and address of its first and last
// record and how full it is. Built from single-slot reads ("F?"): the first
// slot of every block, the last slot, and a binary search for the last
// written slot of a block that is not full.
#include "datafile/DataFileFormat.h"
#include "datafile/DownloadGlobals.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vrx {

// Language texts of the map.
namespace MapText {
inline constexpr int Refresh = 440, Download = 441, SelectAll = 442, Close = 443, Caption = 444;
inline constexpr int FirstColumn = 445; // captions of columns 0 .. 6: 445 .. 451
inline constexpr int BlockName = 452, Empty = 453;
inline constexpr int BadRecordLength = 454; // the monitor reports a record length no record can have
} // namespace MapText

inline constexpr int MapColumnCount = 7;
inline constexpr std::array<int, MapColumnCount> MapColumnWidths{50, 110, 110, 100, 100, 60, 73};

// One block of the map.
struct MapBlock {
    bool read = false;    // the block's reads succeeded
    bool written = false; // slot 0 holds a record
    // Day, month, year - 2000, hour, minute of the first and the last record.
    std::array<uint8_t, 5> first{}, last{};
    uint32_t base = 0;        // address of the block
    uint32_t lastAddress = 0; // address of the last record
    int lastSlot = -1;
    double percent = 0; // share of the block's 65536 bytes up to the end of the last record
};

// A probe of one slot for the map: 1 written, 0 erased, negative for a
// failed read (returned by the search).
using MapProbe = std::function<int(int slot)>;

// The last written slot of a block of `slots` slots whose slot 0 is written:
// the last slot when it is written (a full block), otherwise a binary search
// ended once its middle moves by 1 or less, and a walk back from the upper
// bound (at most the last slot) to the first written slot. The walk never
// leaves the block: `lastSlot` is -1 when even slot 0 is erased by then.
// 0, or the probe's negative value.
int FindLastRecordSlot(int slots, const MapProbe& probe, int& lastSlot);

// Column texts 1 .. 6 of a row (column 0 is the block's caption).
std::array<std::string, MapColumnCount> MapRowTexts(int block, const MapBlock& entry);
// Caption of row `block`: text 452, a blank and the number.
std::string MapRowCaption(int block);

// Reads the map from the monitor: "*p" (with its message on failure) for
// the record length, then every block; `blockDone` is told after each block
// (the window fills the row and lets pending events run). 0, or -1 when a
// read failed or the record length cannot be read; the blocks after a
// failed one stay unread.
int ReadFlashMap(std::array<MapBlock, MemoryBlockCount>& blocks,
                 const std::function<void(int block)>& blockDone);

} // namespace vrx
