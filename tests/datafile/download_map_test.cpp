// The memory map read from the emulated monitor over a pseudo-terminal:
// first and last records, addresses and fill levels of partly filled, full
// and empty blocks.
#include "datafile/MemoryMap.h"
#include "download_fixture.h"
#include "shell/Format.h"

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

using vrxsim::MonitorState;

class MemoryMapTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        SetNumberLocale({".", ","});
    }
};

TEST_F(MemoryMapTest, FirstAndLastRecordsAndFillLevels) {
    // Ten quantities give 26-byte records, so a 64 KiB block holds S = 2520 slots and 4 × S
    // records fill blocks 0 to 3 exactly.
    constexpr int R = 26, S = 65536 / R; // 10 quantities
    Fill(MakeMeasurement(10, 4 * S));
    monitor.Edit([](MonitorState& s) {
        // CutBlock keeps the given number of slots, so block 0 keeps only slot 0 and block 1 keeps
        // slots 0 to 999.
        vrxsim::CutBlock(s, 0, 1, R);
        vrxsim::CutBlock(s, 1, 1000, R);
        vrxsim::CutBlock(s, 2, S - 1, R); // last written slot S - 2
    });
    // The same measurement is built again so that RecordTime can give the time each slot was
    // filled with.
    const vrxsim::Measurement m = MakeMeasurement(10, 4 * S);

    std::array<MapBlock, MemoryBlockCount> blocks;
    std::vector<int> done;
    // The callback runs once per block, so all 32 blocks are read even though only four hold
    // records.
    ASSERT_EQ(ReadFlashMap(blocks, [&](int b) { done.push_back(b); }), 0);
    EXPECT_EQ(done.size(), 32u);

    struct Expect {
        int block, lastSlot;
        const char* percent;
    };
    // The percentage is written slots × R / 65536: for example 1000 × 26 / 65536 = 39.67 %, and a
    // full block is 2520 × 26 / 65536 = 99.98 %.
    for (const Expect& e : {Expect{0, 0, "0.04 %"}, Expect{1, 999, "39.67 %"}, Expect{2, S - 2, "99.94 %"},
                            Expect{3, S - 1, "99.98 %"}}) {
        SCOPED_TRACE(e.block);
        const MapBlock& b = blocks[static_cast<size_t>(e.block)];
        ASSERT_TRUE(b.written);
        EXPECT_EQ(b.lastSlot, e.lastSlot);
        EXPECT_EQ(b.base, static_cast<uint32_t>(e.block) * 65536);
        // For example block 1 gives 65536 + 999 × 26 = 91510.
        EXPECT_EQ(b.lastAddress, b.base + static_cast<uint32_t>(e.lastSlot * R));
        const auto texts = MapRowTexts(e.block, b);
        EXPECT_EQ(texts[5], e.percent);
        EXPECT_EQ(texts[6], "true");
        EXPECT_EQ(texts[3], std::to_string(b.base));
        EXPECT_EQ(texts[4], std::to_string(b.lastAddress));
        // The times are the records' own.
        const vrxsim::GenTime first = vrxsim::RecordTime(m, e.block * S);
        const vrxsim::GenTime last = vrxsim::RecordTime(m, e.block * S + e.lastSlot);
        EXPECT_EQ(texts[1], FormatDeviceDateTime(first.day, first.month, first.year - 2000, first.hour,
                                                 first.minute, 0));
        EXPECT_EQ(texts[2],
                  FormatDeviceDateTime(last.day, last.month, last.year - 2000, last.hour, last.minute, 0));
    }
    EXPECT_EQ(MapRowTexts(0, blocks[0])[1], MapRowTexts(0, blocks[0])[2]); // one record: first = last

    // Blocks 4 to 31 were never filled, so their rows carry no times or addresses.
    const auto empty = MapRowTexts(7, blocks[7]);
    EXPECT_FALSE(blocks[7].written);
    EXPECT_EQ(empty, (std::array<std::string, 7>{"T452 7", "T453", "", "", "", "0.00 %", "false"}));

    // One read for an empty block, two for a full one.
    int reads = 0;
    for (const auto& e : monitor.RequestLog())
        reads += e.request.letters == "F?";
    // The 28 empty blocks take one read each and full block 3 takes two; each of the three partly
    // filled blocks takes at most 18 probes.
    EXPECT_LE(reads, 28 + 2 + 3 * 18);
}

TEST_F(MemoryMapTest, FailuresLeaveTheMapIncomplete) {
    Fill(MakeMeasurement(10, 100));
    std::array<MapBlock, MemoryBlockCount> blocks;

    // A record length of 70 bytes makes the map stop with one message naming it, before any block
    // is marked read.
    monitor.Edit([](MonitorState& s) { s.commands.memory.recordLength = 70; });
    EXPECT_EQ(ReadFlashMap(blocks, {}), -1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "T454 (70 B)");
    EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](const MapBlock& b) { return b.read; }));

    monitor.Edit([](MonitorState& s) { s.commands.memory.recordLength = 26; });
    // A failing "F?" ends the map at its first block.
    monitor.AddFault(vrxsim::Fault::Error(2).For("F?"));
    EXPECT_EQ(ReadFlashMap(blocks, {}), -1);
    EXPECT_FALSE(blocks[0].read);
}

} // namespace
} // namespace vrx::test
