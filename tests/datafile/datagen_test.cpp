// The generator's FLASH image: slots per block, the unused end of a block,
// stop and circular memory modes from a start block, and the values the
// monitor reports about them; and its record times across a month's end.
#include "sim/datagen/DataGen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vrxsim::BuildFlash;
using vrxsim::BuildRecord;
using vrxsim::Measurement;

constexpr size_t Block = 65536;

Measurement AllQuantities(int records, uint8_t memoryMode) {
    Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = records;
    m.memoryMode = memoryMode;
    m.intervalSeconds = 60;
    return m;
}

bool Erased(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](uint8_t b) { return b == 0xFF; });
}

bool SlotHolds(const vrxsim::FlashImage& f, int block, int slot, const std::vector<uint8_t>& record) {
    const size_t at = static_cast<size_t>(block) * Block + static_cast<size_t>(slot) * record.size();
    return std::equal(record.begin(), record.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(DataGen, StopModeFillsTheBlocksFromTheStartBlockAndStops) {
    const Measurement m = AllQuantities(3000, 0);
    const vrxsim::FlashImage f = BuildFlash(m, 30);
    ASSERT_EQ(f.bytes.size(), 32 * Block);
    EXPECT_EQ(f.recordLength, 66);
    EXPECT_EQ(f.slotsPerBlock, 992);
    EXPECT_TRUE(f.full);
    EXPECT_EQ(f.recordsWritten, 2 * 992);
    EXPECT_EQ(f.firstBlock, 30);
    EXPECT_EQ(f.lastBlock, 31);
    EXPECT_TRUE(SlotHolds(f, 30, 0, BuildRecord(m, 0)));
    EXPECT_TRUE(SlotHolds(f, 31, 991, BuildRecord(m, 1983)));
    EXPECT_TRUE(Erased(f.bytes, 30 * Block + 992 * 66, 64)); // the end of a block holds no record
    EXPECT_TRUE(Erased(f.bytes, 0, 30 * Block));
}

TEST(DataGen, CircularModeWrapsToBlockZeroAndKeepsTheNewestBlocks) {
    const Measurement m = AllQuantities(33 * 992 + 5, 1);
    const vrxsim::FlashImage f = BuildFlash(m, 30);
    EXPECT_TRUE(f.full);
    EXPECT_EQ(f.recordsWritten, 33 * 992 + 5);
    EXPECT_EQ(f.firstStoredRecord, 2 * 992);
    EXPECT_EQ(f.recordsStored, 31 * 992 + 5);
    EXPECT_EQ(f.lastBlock, 31); // the 34th block written: 30, 31, 0, ... 31 again
    EXPECT_EQ(f.firstBlock, 0); // the oldest block still held
    EXPECT_TRUE(SlotHolds(f, 0, 0, BuildRecord(m, 2 * 992)));
    EXPECT_TRUE(SlotHolds(f, 31, 4, BuildRecord(m, 33 * 992 + 4)));
    EXPECT_TRUE(Erased(f.bytes, 31 * Block + 5 * 66, 987 * 66)); // erased before it was written again
    EXPECT_EQ(f.startAddress, 0u);
    EXPECT_EQ(f.writeAddress, 31 * Block + 5 * 66);

    const vrxsim::FlashImage few = BuildFlash(AllQuantities(10, 1), 5);
    EXPECT_FALSE(few.full);
    EXPECT_EQ(few.firstBlock, 5);
    EXPECT_EQ(few.lastBlock, 5);
    EXPECT_EQ(few.writeAddress, 5 * Block + 10 * 66);
}

TEST(DataGen, RecordsCarryTheirTimeStatusAndValues) {
    Measurement m;
    m.quantities = {2};
    m.start = {2009, 2, 28, 23, 50, 0};
    m.recordCount = 3;
    m.intervalSeconds = 600;
    m.events = {{1, 0x04}};
    m.overrides = {{2, 2, 0xABCD}};
    EXPECT_EQ(BuildRecord(m, 1),
              (std::vector<uint8_t>{BuildRecord(m, 1)[0], BuildRecord(m, 1)[1], 1, 3, 9, 0, 0, 4}));
    EXPECT_EQ(BuildRecord(m, 2), (std::vector<uint8_t>{0xAB, 0xCD, 1, 3, 9, 0, 10, 0}));
    m.erasedRecords = {0};
    EXPECT_EQ(BuildRecord(m, 0), std::vector<uint8_t>(8, 0xFF));
}

} // namespace
