#pragma once
// The values that the link window, the download dialog, the memory map and
// the download window share. They live from start-up to the end of the
// program.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vrx {

inline constexpr int MemoryBlockCount = 32;

// The data file a download writes.
extern std::string DataFileName;

// One entry per 64 KiB memory block; an entry above 0 (read as a signed
// byte) asks for the block. The download clears the entry of every block
// whose first slot is erased.
extern std::array<uint8_t, MemoryBlockCount> DownloadSelection;
// 0 while no complete header has been written; 1 from the moment the
// 1002-byte header of the new file is complete, also when a later step fails
// or the user cancels (the file then holds what arrived).
extern uint8_t DownloadDone;
// 1 when the file under DataFileName holds a complete header but the
// transfer of the records did not end (read failure, cancel, unusable
// record length): the file is there, but incomplete.
extern uint8_t DownloadIncomplete;
// 2 while the user asks to cancel the running download; 0 otherwise.
extern uint8_t DownloadCancel;
// A download holds the link's Download guard while it runs (link/Link.h):
// timers skip their tick, also in its waits between two exchanges.
// The longest memory read of the download is the link's packet length
// (LinkPacketLength, link/LinkState.h).

inline constexpr uint8_t CancelRequested = 2;

// True when the entry of `block` asks for the block (above 0 as a signed byte).
inline bool BlockChosen(const std::array<uint8_t, MemoryBlockCount>& selection, int block) {
    return static_cast<int8_t>(selection[static_cast<size_t>(block)]) > 0;
}
// True when any block is chosen.
bool AnyBlockChosen(const std::array<uint8_t, MemoryBlockCount>& selection);

} // namespace vrx
