// The arithmetic of the download without a device: chunk plans, the probes
// of the end-of-data search and of the map's search, block order.
#include "datafile/DownloadPlan.h"
#include "datafile/MemoryMap.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

// Probes of a block whose slots 0 .. written-1 hold records, recorded.
struct BlockProbe {
    int written;
    std::vector<int> probes;
    int operator()(int slot) {
        probes.push_back(slot);
        return slot < written ? 1 : 0;
    }
};

TEST(DownloadPlan, ChunkPlans) {
    struct Case {
        int lastSlot, R, chunk;
        std::vector<std::pair<int, int>> readWrite; // read length, write length
    };
    const Case cases[] = {
        {134, 66, 3960, {{3960, 3960}, {3960, 3960}, {990, 990}}}, // 135 records
        {9, 66, 3960, {{3960, 660}}},                              // shorter than a chunk
        {59, 66, 3960, {{3960, 3960}}},                            // exactly one chunk
        {60, 66, 3960, {{3960, 3960}, {66, 66}}},
        {2, 66, 66, {{66, 66}, {66, 66}, {66, 66}}}, // packet below one record
        {-1, 66, 3960, {}},                          // a block erased meanwhile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastSlot);
        std::vector<std::pair<int, int>> got;
        uint32_t expectedOffset = 0;
        for (const ChunkStep& s : PlanBlockTransfer(c.lastSlot, c.R, c.chunk)) {
            got.emplace_back(s.readLength, s.writeLength);
            EXPECT_EQ(s.offset, expectedOffset);
            expectedOffset += static_cast<uint32_t>(s.readLength);
        }
        EXPECT_EQ(got, c.readWrite);
    }
}

TEST(DownloadPlan, ChunkLengthKeepsWholeRecords) {
    EXPECT_EQ(ChunkLength(4000, 66), 3960);
    EXPECT_EQ(ChunkLength(20, 66), 66); // a modem packet shorter than a record
    EXPECT_EQ(ChunkLength(4000, 6), 3996);
    EXPECT_EQ(ChunkLength(100000, 26), 3978);
}

TEST(DownloadPlan, EndOfDataSearchProbes) {
    struct Case {
        int written;
        std::vector<int> coarse, fine;
        int last;
    };
    const Case cases[] = {
        {992, {991}, {991}, 991}, // full block, confirmed by one fine probe
        {200, {991, 841, 691, 541, 391, 241, 150}, {299, 298, 297}, 199},
        {1, {991, 841, 691, 541, 391, 241, 150, 0}, {149}, 0},
        {0, {991, 841, 691, 541, 391, 241, 150, 0}, {}, -1}, // erased meanwhile: never below slot 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::vector<int> coarse, fine;
        auto probe = [&](int slot, bool isCoarse) {
            (isCoarse ? coarse : fine).push_back(slot);
            return slot < c.written ? 1 : 0;
        };
        int last = -2;
        EXPECT_EQ(FindLastWrittenSlot(992, probe, last), 0);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(coarse, c.coarse);
        if (c.written == 200) {
            ASSERT_EQ(fine.size(), 101u); // 299 down to 199
            fine.resize(3);
        } else if (c.written == 1) {
            ASSERT_EQ(fine.size(), 150u); // 149 down to 0
            fine.resize(1);
        }
        EXPECT_EQ(fine, c.fine);
        for (int s : fine)
            EXPECT_GE(s, 0);
    }
    // A stop asked by the probe ends the search with its value.
    int last = 0;
    EXPECT_EQ(FindLastWrittenSlot(
                  992, [](int, bool) { return -2; }, last),
              -2);
}

TEST(MemoryMapSearch, LastRecordSlot) {
    const int S = 65536 / 26; // 2520
    for (int written : {1, 1000, S - 1, S - 2, S}) {
        SCOPED_TRACE(written);
        BlockProbe probe{written, {}};
        int last = -2;
        EXPECT_EQ(FindLastRecordSlot(S, std::ref(probe), last), 0);
        EXPECT_EQ(last, written - 1);
        for (int s : probe.probes) {
            EXPECT_GE(s, 0);
            EXPECT_LT(s, S); // never into the next block
        }
        EXPECT_LE(probe.probes.size(), 18u);
        if (written == S) {
            EXPECT_EQ(probe.probes, std::vector<int>{S - 1}); // full: no search
        }
    }
    // Slot 0 erased by the time of the walk back: it stops at slot 0.
    BlockProbe none{0, {}};
    int last = 5;
    EXPECT_EQ(FindLastRecordSlot(S, std::ref(none), last), 0);
    EXPECT_EQ(last, -1);
}

TEST(DownloadPlan, RingOrderAndOldest) {
    std::array<uint8_t, 32> sel{};
    for (int b : {29, 30, 31, 0, 1})
        sel[static_cast<size_t>(b)] = 1;
    EXPECT_EQ(RingOrder(29, sel), (std::vector<int>{29, 30, 31, 0, 1}));
    EXPECT_EQ(NextSelectedBlock(1, 29, sel), -1);
    EXPECT_EQ(NextSelectedBlock(31, 29, sel), 0);
    sel[5] = 0x80; // -128 as a signed byte: not chosen
    EXPECT_EQ(NextSelectedBlock(1, 29, sel), -1);

    std::array<FirstRecord, 32> first{};
    auto at = [&](int b, double t) {
        first[static_cast<size_t>(b)].written = true;
        first[static_cast<size_t>(b)].time = t;
    };
    at(0, 10);
    at(1, 11);
    at(29, 10); // same time as block 0: block 0 stays the oldest
    at(30, 10.5);
    EXPECT_EQ(OldestChosenBlock(first, sel), 0);
    first[0].time.reset(); // an impossible date cannot be the oldest
    EXPECT_EQ(OldestChosenBlock(first, sel), 29);
}

TEST(DownloadPlan, RecordLengthChecks) {
    std::array<uint8_t, QuantityCount> flags{};
    flags[0] = flags[1] = 1;
    flags[2] = 2; // only a flag of 1 counts
    EXPECT_EQ(CheckRecordLength(10, flags), RecordLengthCheck::Ok);
    EXPECT_EQ(CheckRecordLength(12, flags), RecordLengthCheck::SetupMismatch);
    for (int r : {0, 4, 7, 68, -66})
        EXPECT_EQ(CheckRecordLength(r), RecordLengthCheck::Impossible) << r;
    EXPECT_EQ(CheckRecordLength(66), RecordLengthCheck::Ok);
    EXPECT_EQ(CheckRecordLength(6), RecordLengthCheck::Ok);
}

} // namespace
} // namespace vrx
