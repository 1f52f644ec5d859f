/*
 * Defines the shared download values, all cleared at start-up, and checks whether a selection asks
 * for any block.
 */
#include "datafile/DownloadGlobals.h"

namespace vrx {

std::string DataFileName;
std::array<uint8_t, MemoryBlockCount> DownloadSelection{};
uint8_t DownloadDone = 0;
uint8_t DownloadIncomplete = 0;
uint8_t DownloadCancel = 0;

// Stops at the first chosen entry. An entry of 0x80 reads as -128, so it is not chosen.
bool AnyBlockChosen(const std::array<uint8_t, MemoryBlockCount>& selection) {
    for (int b = 0; b < MemoryBlockCount; ++b)
        if (BlockChosen(selection, b))
            return true;
    return false;
}

} // namespace vrx
