// The download engine against the emulated monitor over a pseudo-terminal:
// the file it writes against the oracle, the reads it makes, its retries,
// failures and cancel, and what it leaves on disk.
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileLoader.h"
#include "download_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace vrx::test {
namespace {

using vrxsim::Fault;
using vrxsim::MonitorState;

// Records per block for R = 66 (all 30 quantities).
constexpr int S66 = 65536 / 66;

struct RingCase {
    const char* name;
    int startBlock; // where the monitor began to write
    int records;    // records written (circular memory)
    std::vector<int> chosen;
    std::vector<int> order; // blocks in the file, in order
};

class RingOrderTest : public DownloadTest, public ::testing::WithParamInterface<RingCase> {};

// The file equals the header and the chosen blocks' records in ring order
// from the oldest, for a ring that wraps past block 31 with a partly filled
// last block.
TEST_P(RingOrderTest, FileEqualsOracle) {
    const RingCase& c = GetParam();
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, c.records, 1), c.startBlock);
    Choose({});
    for (int b : c.chosen)
        DownloadSelection[static_cast<size_t>(b)] = 1;
    const auto chosen = Chosen();

    EXPECT_EQ(Download(), DownloadOutcome::Complete);

    const Bytes file = ReadAll(Out());
    const Bytes oracle = OracleRecords(image.bytes, 66, chosen);
    ASSERT_GE(file.size(), DataFileHeaderSize);
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), oracle);
    EXPECT_EQ(DownloadDone, 1);
    EXPECT_EQ(DownloadIncomplete, 0);
    EXPECT_EQ(file[HeaderOffset::BlocksChosen], 1);
    EXPECT_EQ(view.button, T(2218));

    // The blocks were searched in the expected order.
    std::vector<int> searched;
    for (const std::string& line : view.log) {
        auto at = line.find(T(2237) + " ");
        if (at != std::string::npos)
            searched.push_back(std::stoi(line.substr(at + T(2237).size() + 1)));
    }
    EXPECT_EQ(searched, c.order);
    EXPECT_EQ(FolderEntries(files.Path()), std::vector<std::string>{"out.vrx"});
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingOrderTest,
    ::testing::Values(RingCase{"WrapPast31", 29, 4 * S66 + 100, {29, 30, 31, 0, 1}, {29, 30, 31, 0, 1}},
                      RingCase{"SingleBlock", 29, 4 * S66 + 100, {31}, {31}},
                      RingCase{"NotAllChosen", 29, 4 * S66 + 100, {1, 30}, {30, 1}},
                      RingCase{"AllBlocks",
                               0,
                               2 * S66 + 5,
                               {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
                               {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two chosen blocks whose first records carry the same time: the lower
// block number is the oldest, whatever their places in the ring.
TEST_F(DownloadTest, EqualFirstTimesMakeTheLowerBlockTheOldest) {
    Fill(MakeMeasurement(30, 3 * S66));
    monitor.Edit([](MonitorState& s) {
        auto& f = s.commands.memory.flash;
        // Block 2's first record gets block 1's time bytes.
        std::copy_n(f.begin() + 65536 + 60, 5, f.begin() + 2 * 65536 + 60);
    });
    Choose({1, 2});
    const auto chosen = Chosen();
    EXPECT_EQ(Download(), DownloadOutcome::Complete);
    const Bytes file = ReadAll(Out());
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), OracleRecords(Flash(), 66, chosen));
    EXPECT_TRUE(view.Contains(T(2215) + ": 1 ("));
}

// Statistics only, and chosen blocks that are all empty: the header alone,
// byte 1001 telling which; "*p" and the first-record scan still run.
TEST_F(DownloadTest, HeaderOnlyFiles) {
    Fill(MakeMeasurement(30, 10));
    for (bool blocksChosen : {false, true}) {
        SCOPED_TRACE(blocksChosen);
        if (blocksChosen)
            Choose({5, 6});
        else
            Choose({});
        monitor.ClearLog();
        EXPECT_EQ(Download(), DownloadOutcome::HeaderOnly);
        const Bytes file = ReadAll(Out());
        ASSERT_EQ(file.size(), DataFileHeaderSize);
        EXPECT_EQ(file[HeaderOffset::BlocksChosen], blocksChosen ? 1 : 0);
        EXPECT_EQ(DownloadDone, 1);
        EXPECT_EQ(DownloadIncomplete, 0);
        EXPECT_EQ(std::count(DownloadSelection.begin(), DownloadSelection.end(), 0), 32);
        const auto letters = monitor.RequestLetters();
        EXPECT_EQ(std::count(letters.begin(), letters.end(), "*p"), 1);
        EXPECT_EQ(std::count(letters.begin(), letters.end(), "F?"), 32);
        EXPECT_EQ(view.log.back(), T(2219));
        EXPECT_TRUE(view.Contains(T(2216)));
    }
}

// The header carries the monitor's identity, set-up, ranges and statistics.
TEST_F(DownloadTest, HeaderFromTheMonitor) {
    Fill(MakeMeasurement(6, 10));
    monitor.Edit([](MonitorState& s) {
        s.commands.settings.spareHundredths = 3;
        s.commands.ranges.recProbes = {2, 3, 4, 13}; // I1, I2, I3, I0
        s.commands.live.histograms[6][13] = 0x123456;
        s.commands.live.extremes[10] = {5000, {9, 3, 7, 12, 30, 15}};
    });
    Choose({0});
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    const Bytes file = ReadAll(Out());
    DataFileHeader h;
    ASSERT_EQ(DecodeHeader(file, h), HeaderStatus::Ok);
    const MonitorState s = monitor.Snapshot();
    EXPECT_EQ(h.serialNumber, s.serialNumber);
    EXPECT_EQ(h.identification.substr(0, 5), "VRX20");
    EXPECT_EQ(h.RecordLength(), 18);
    EXPECT_EQ(h.averagingPeriod, 600);
    EXPECT_EQ(h.setupValueHundredths, 2); // 100 x 0.03f taken whole
    EXPECT_EQ(h.temperatureFlag, 1);
    EXPECT_EQ(h.probeCodes, (std::array<uint8_t, 4>{13, 2, 3, 4}));
    EXPECT_EQ(h.rangesPresent, 1);
    EXPECT_EQ(h.histograms.counts[6][13], 0x123456u);
    EXPECT_FLOAT_EQ(h.extremes[10].percent, 50.0f);
    EXPECT_EQ(h.extremes[10].day, 7);
    EXPECT_EQ(h.extremes[10].year, 9);
    EXPECT_EQ(file.size(), DataFileHeaderSize + 10 * 18);
}

// The header's bytes where they stand: the download stamp from the
// computer's clock, the start in the file's order (hour first), the ranges,
// the constant 1 at 242 and the zero gaps.
TEST_F(DownloadTest, HeaderBytesWhereTheyStand) {
    Fill(MakeMeasurement(6, 10));
    monitor.Edit([](MonitorState& s) {
        auto& k = s.commands.settings;
        k.startHour = 7, k.startMinute = 8, k.startSecond = 9;
        k.startDay = 21, k.startMonth = 11, k.startYear = 24;
        k.startMode = 3;
        k.interval = 0x0384;
        k.phaseFlag = 1;
        k.memoryMode = 1;
        const std::string name = "Twenty characters!!!"; // fills the field, no zero
        std::copy(name.begin(), name.end(), k.name.begin());
        s.commands.ranges.recNominalVoltage = 230.0f;
        s.commands.ranges.recCurrents = {50.0f, 60.0f, 70.0f, 5.0f};
    });
    clock.SetNow(45000.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0 + 0.2 / 86400.0); // 15.3.2023 13:14:15
    Choose({0});
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    const Bytes f = ReadAll(Out());
    ASSERT_GE(f.size(), DataFileHeaderSize);
    auto at = [&](size_t o, size_t n) {
        return Bytes(f.begin() + static_cast<long>(o), f.begin() + static_cast<long>(o + n));
    };
    auto f32 = [&](size_t o) {
        float v;
        std::memcpy(&v, f.data() + o, 4);
        return v;
    };
    EXPECT_EQ(at(17, 6), (Bytes{15, 3, 23, 13, 14, 15}));
    EXPECT_FLOAT_EQ(f32(23), 230.0f);
    EXPECT_FLOAT_EQ(f32(27), 50.0f);
    EXPECT_EQ(f[31], 1);
    EXPECT_EQ(at(33, 6), Bytes(6, 0));
    EXPECT_EQ(at(39, 6), (Bytes{7, 8, 9, 21, 11, 24}));
    EXPECT_EQ(f[45], 3);
    EXPECT_EQ(at(46, 2), (Bytes{0x84, 0x03}));
    EXPECT_EQ(f[79], 1);
    EXPECT_EQ(at(83, 20), Bytes(std::begin("Twenty characters!!!"), std::begin("Twenty characters!!!") + 20));
    EXPECT_FLOAT_EQ(f32(143), 50.0f);
    EXPECT_FLOAT_EQ(f32(147), 60.0f);
    EXPECT_FLOAT_EQ(f32(151), 70.0f);
    EXPECT_FLOAT_EQ(f32(155), 5.0f);
    EXPECT_EQ(at(163, 79), Bytes(79, 0));
    EXPECT_EQ(f[242], 1);
    EXPECT_EQ(at(247, 248), Bytes(248, 0));
    EXPECT_EQ(f[1001], 1);
}

// Chunks of whole records at the packet length, the last one cut to the
// data; a packet shorter than a record still moves one record per read.
TEST_F(DownloadTest, ChunkLengths) {
    struct Case {
        int packet;
        int records;
        std::vector<int> lengths;
    };
    for (const Case& c : {Case{4000, 135, {3960, 3960, 990}}, Case{4000, 10, {3960}},
                          Case{20, 4, {66, 66, 66, 66}}, Case{200, 7, {198, 198, 66}}}) {
        SCOPED_TRACE(c.packet);
        vrxsim::FlashImage image = Fill(MakeMeasurement(30, c.records));
        SetLinkPacketLength(c.packet);
        Choose({0});
        const auto chosen = Chosen();
        monitor.ClearLog();
        ASSERT_EQ(Download(), DownloadOutcome::Complete);
        EXPECT_EQ(ChunkLengths(), c.lengths);
        const Bytes file = ReadAll(Out());
        EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()),
                  OracleRecords(image.bytes, 66, chosen));
    }
}

// A chunk read that fails four times and then succeeds: two failure lines,
// two dots lines, the success line, and a complete file. The waits pass on
// the injected clock while pending events run.
TEST_F(DownloadTest, ChunkReadRetriedFourTimes) {
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, 135));
    monitor.AddFault(Fault::Error(2, 4).For("FE"));
    Choose({0});
    const int64_t before = clock.TotalSleptMs();
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    EXPECT_EQ(view.CountEndingWith(T(2222)), 2);
    EXPECT_EQ(view.CountEndingWith("   ..."), 2);
    EXPECT_EQ(view.CountEndingWith(T(2223)), 1);
    EXPECT_GE(clock.TotalSleptMs() - before, (5 + 3 + 4 + 5) * 1000);
    EXPECT_GT(ui.eventRuns, 0);
    const Bytes file = ReadAll(Out());
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), OracleRecords(image.bytes, 66, [] {
                  std::array<uint8_t, 32> c{};
                  c[0] = 1;
                  return c;
              }()));
}

// A chunk read that fails five times stops cleanly: the message, and the
// file keeps the header and the whole chunks read before, marked incomplete.
TEST_F(DownloadTest, ChunkReadFailingFiveTimesKeepsTheIncompleteFile) {
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, 135));
    Choose({0});
    // The first chunk arrives, every later read is refused.
    vrxsim::Handler original = RegisteredHandler("FE");
    std::atomic<int> calls = 0; // counted on the monitor's thread
    monitor.SetHandler("FE", [&](MonitorState& s, const vrxsim::Request& q, vrxsim::Reply& r) {
        if (++calls == 1)
            return original(s, q, r);
        r.letters = "ER";
        r.data = {2};
    });
    ASSERT_EQ(Download(), DownloadOutcome::Stopped);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2224});
    EXPECT_EQ(DownloadDone, 1);
    EXPECT_EQ(DownloadIncomplete, 1);
    const Bytes file = ReadAll(Out());
    ASSERT_EQ(file.size(), DataFileHeaderSize + 3960);
    EXPECT_TRUE(std::equal(file.begin() + DataFileHeaderSize, file.end(), image.bytes.begin()));
    EXPECT_EQ(calls.load(), 6);
    EXPECT_TRUE(view.Contains(T(2244)));
    EXPECT_EQ(FolderEntries(files.Path()), std::vector<std::string>{"out.vrx"});
}

// A failure before the header is complete leaves an existing file of the
// chosen name untouched and no stray file behind.
TEST_F(DownloadTest, FailureBeforeTheHeaderKeepsTheOldFile) {
    Fill(MakeMeasurement(30, 10));
    Choose({0});
    for (const char* letters : {"??", "HU", "EX"}) {
        SCOPED_TRACE(letters);
        ASSERT_TRUE(vrxsim::WriteBytes(Out(), Bytes{'O', 'L', 'D'}));
        monitor.ClearFaults();
        monitor.AddFault(Fault::Error(2, -1).For(letters));
        DownloadOutcome outcome = Download();
        EXPECT_TRUE(outcome == DownloadOutcome::HeaderFailed || outcome == DownloadOutcome::NoIdentity);
        EXPECT_EQ(ReadAll(Out()), (Bytes{'O', 'L', 'D'}));
        EXPECT_EQ(FolderEntries(files.Path()), std::vector<std::string>{"out.vrx"});
        EXPECT_EQ(DownloadDone, 0);
    }
    monitor.ClearFaults();
}

// "*p" failing after the header: the header alone is kept, as incomplete.
TEST_F(DownloadTest, PointersFailingAfterTheHeaderKeepTheHeader) {
    Fill(MakeMeasurement(30, 10));
    Choose({0});
    monitor.AddFault(Fault::Error(2).For("*p"));
    EXPECT_EQ(Download(), DownloadOutcome::Stopped);
    EXPECT_EQ(ReadAll(Out()).size(), DataFileHeaderSize);
    EXPECT_EQ(DownloadDone, 1);
    EXPECT_EQ(DownloadIncomplete, 1);
}

// A record length that no record can have, or one that does not fit the
// set-up's quantities, stops the download with a message.
TEST_F(DownloadTest, WrongRecordLengthStops) {
    Fill(MakeMeasurement(30, 10));
    for (int R : {0, 7, 70, 64}) {
        SCOPED_TRACE(R);
        monitor.Edit([R](MonitorState& s) { s.commands.memory.recordLength = static_cast<uint8_t>(R); });
        ui.shown.clear();
        Choose({0});
        EXPECT_EQ(Download(), DownloadOutcome::Stopped);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_NE(ui.shown[0].text.find(T(2240)), std::string::npos);
        EXPECT_EQ(ReadAll(Out()).size(), DataFileHeaderSize);
        EXPECT_EQ(DownloadIncomplete, 1);
        // The statistics alone need no record length.
        Choose({});
        ui.shown.clear();
        EXPECT_EQ(Download(), DownloadOutcome::HeaderOnly);
        EXPECT_TRUE(ui.shown.empty());
    }
}

// A first-record read whose reply lacks its data is retried, never counted
// as a record; when it keeps failing the download stops cleanly.
TEST_F(DownloadTest, FirstRecordReadRetriedAndStopped) {
    Fill(MakeMeasurement(30, 20));
    // Block 1 is empty; its first two reads bring a valid "OK" frame without
    // data, whose missing bytes would read as 0, a written status byte.
    vrxsim::Handler original = RegisteredHandler("F?");
    std::atomic<int> emptyReplies = 0; // counted on the monitor's thread
    monitor.SetHandler("F?", [&](MonitorState& s, const vrxsim::Request& q, vrxsim::Reply& r) {
        if (q.Byte(0) == 1 && q.Byte(1) == 0 && q.Byte(2) == 0 && emptyReplies < 2) {
            ++emptyReplies;
            return;
        }
        original(s, q, r);
    });
    Choose({0, 1});
    EXPECT_EQ(Download(), DownloadOutcome::Complete);
    EXPECT_EQ(emptyReplies.load(), 2);
    EXPECT_EQ(view.CountEndingWith(T(2222)), 1);
    EXPECT_EQ(ReadAll(Out()).size(), DataFileHeaderSize + 20 * 66);
    EXPECT_EQ(DownloadSelection[1], 0);
    monitor.SetHandler("F?", original);

    monitor.AddFault(Fault::Error(2, 5).For("F?"));
    ui.shown.clear();
    EXPECT_EQ(Download(), DownloadOutcome::Stopped);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2224});
    EXPECT_EQ(ReadAll(Out()).size(), DataFileHeaderSize);
    EXPECT_EQ(DownloadIncomplete, 1);
}

// Cancel in the middle of the transfer: the header and the whole chunks so
// far are kept, marked incomplete; the cancel also ends a retry wait.
TEST_F(DownloadTest, CancelInTheMiddle) {
    Fill(MakeMeasurement(30, 3 * S66));
    Choose({0, 1, 2});
    ui.onEvents = [&] {
        if (view.Contains(T(2221) + " 1..."))
            DownloadCancel = CancelRequested;
    };
    EXPECT_EQ(Download(), DownloadOutcome::Cancelled);
    EXPECT_TRUE(view.Contains(T(2226)));
    EXPECT_EQ(DownloadDone, 1);
    EXPECT_EQ(DownloadIncomplete, 1);
    const Bytes file = ReadAll(Out());
    EXPECT_GT(file.size(), DataFileHeaderSize + 65472);
    EXPECT_LT(file.size(), DataFileHeaderSize + 2 * 65472);
    EXPECT_EQ((file.size() - DataFileHeaderSize) % 3960, 65472 % 3960);
    EXPECT_TRUE(ui.shown.empty());

    // During the wait before a retry.
    ui.onEvents = [&] {
        if (view.Contains(T(2222)))
            DownloadCancel = CancelRequested;
    };
    monitor.AddFault(Fault::Error(2, 5).For("FE"));
    const int64_t before = clock.TotalSleptMs();
    EXPECT_EQ(Download(), DownloadOutcome::Cancelled);
    EXPECT_LT(clock.TotalSleptMs() - before, 1000);
    monitor.ClearFaults();
}

// A block erased by the monitor after the first-record scan: its search
// stops at slot 0, never reading below the block, and it is left out.
TEST_F(DownloadTest, BlockErasedDuringTheDownload) {
    Fill(MakeMeasurement(30, 3 * S66));
    Choose({0, 1, 2});
    vrxsim::RequestHooks hooks(monitor, {"F?"});
    // Request 33 of "F?" is the first probe of the search after the scan.
    hooks.Add(vrxsim::OnNthRequest(33, [](MonitorState& s) { vrxsim::EraseFlashBlock(s, 0); }));
    auto flashBefore = Flash();
    EXPECT_EQ(Download(), DownloadOutcome::Complete);
    EXPECT_TRUE(view.Contains(T(2227) + " 0 " + T(2242)));
    const Bytes file = ReadAll(Out());
    std::array<uint8_t, 32> rest{};
    rest[1] = rest[2] = 1;
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), OracleRecords(flashBefore, 66, rest));
    for (const auto& e : monitor.RequestLog())
        if (e.request.letters == "F?") {
            const uint32_t address = e.request.Byte(0) << 16 | e.request.Byte(1) << 8 | e.request.Byte(2);
            EXPECT_TRUE(address % 65536 == 0 || address < 3u * 65536) << address;
        }
}

// A recording that goes on during the download (circular memory, the
// newest block growing): the file holds whole records in time order.
TEST_F(DownloadTest, RecordingGoesOnDuringTheDownload) {
    vrxsim::Measurement m = MakeMeasurement(30, 2 * S66 + 50, 1);
    vrxsim::FlashImage image = Fill(m, 30);
    vrxsim::RequestHooks hooks(monitor, {"F?", "FE"});
    hooks.Add(vrxsim::ContinueRecording(m, image, 2, 30));
    DownloadSelection.fill(1);
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    const Bytes file = ReadAll(Out());
    ASSERT_EQ((file.size() - DataFileHeaderSize) % 66, 0u);
    EXPECT_GE(file.size(), DataFileHeaderSize + static_cast<size_t>(2 * S66 + 50) * 66);
    LoadedDataFile model;
    DecodeOutcome outcome = DecodeDataFile(file, model);
    EXPECT_EQ(outcome.status, DecodeStatus::Ok);
    EXPECT_FALSE(outcome.TimeGoesBackwards());
}

// A file that cannot be created: nothing written, the message shown.
TEST_F(DownloadTest, FileThatCannotBeCreated) {
    Fill(MakeMeasurement(30, 10));
    DataFileName = files.Path() + "/missing/out.vrx";
    Choose({0});
    EXPECT_EQ(Download(), DownloadOutcome::CannotCreate);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2205});
    EXPECT_EQ(DownloadDone, 0);
    EXPECT_TRUE(monitor.RequestLetters().empty());
}

} // namespace
} // namespace vrx::test
