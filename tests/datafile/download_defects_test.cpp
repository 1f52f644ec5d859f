// The download against a monitor whose replies come late or answer another
// request, and the end of a block's data when the last slot is half written:
// the file is exact or the download stops cleanly, never "complete" with
// other data.
#include "datafile/DataFileFormat.h"
#include "download_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vrx::test {
namespace {

using vrxsim::Fault;
using vrxsim::MonitorState;

std::array<uint8_t, 32> OnlyBlock0() {
    std::array<uint8_t, 32> chosen{};
    chosen[0] = 1;
    return chosen;
}

Fault Late(const std::string& letters, int delayMs) {
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.delayMs = delayMs;
    f.letters = letters;
    return f;
}

struct LateCase {
    const char* name;
    std::string letters;
    // The first request of these letters is answered after its time-out; the
    // retry's reply comes late too, but within the time-out.
    int firstDelayMs;
    int retryDelayMs;
};

class LateReplyTest : public DownloadTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateReplyTest, FileIsExactOrTheDownloadStops) {
    const LateCase& c = GetParam();
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, 400));
    Choose({0});
    monitor.AddFault(Late(c.letters, c.firstDelayMs));
    monitor.AddFault(Late(c.letters, c.retryDelayMs));

    const DownloadOutcome outcome = Download();
    const Bytes file = ReadAll(Out());
    ASSERT_GE(file.size(), DataFileHeaderSize);
    const Bytes records(file.begin() + DataFileHeaderSize, file.end());
    const Bytes oracle = OracleRecords(image.bytes, 66, OnlyBlock0());
    if (outcome == DownloadOutcome::Complete) {
        EXPECT_EQ(records, oracle);
    } else {
        EXPECT_EQ(outcome, DownloadOutcome::Stopped);
        EXPECT_EQ(DownloadIncomplete, 1);
        ASSERT_LE(records.size(), oracle.size());
        EXPECT_TRUE(std::equal(records.begin(), records.end(), oracle.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, LateReplyTest,
                         ::testing::Values(LateCase{"ChunkAndItsRetry", "FE", 1200, 150},
                                           LateCase{"ProbeAndItsRetry", "F?", 1200, 150},
                                           LateCase{"ChunkOnly", "FE", 900, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A chunk reply that carries other letters, or more bytes than were asked
// for, answers another request: the read is tried again.
TEST_F(DownloadTest, ChunkReplyOfAnotherRequestIsRetried) {
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, 135));
    Choose({0});
    vrxsim::Handler original = RegisteredHandler("FE");
    std::atomic<int> calls = 0; // counted on the monitor's thread
    monitor.SetHandler("FE", [&](MonitorState& s, const vrxsim::Request& q, vrxsim::Reply& r) {
        original(s, q, r);
        const int call = ++calls;
        if (call == 1) {
            // Other letters, the bytes of another address.
            r.letters = "F?";
            std::fill(r.data.begin(), r.data.end(), uint8_t{0x11});
        } else if (call == 3) {
            r.data.insert(r.data.end(), 66, uint8_t{0x22});
        }
    });
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    EXPECT_EQ(calls.load(), 5); // three chunks, two of them read twice
    const Bytes file = ReadAll(Out());
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()),
              OracleRecords(image.bytes, 66, OnlyBlock0()));
}

// A slot after the last record that the monitor had begun to write (its
// status byte still erased, other bytes written) belongs to the data and is
// copied unchanged.
TEST_F(DownloadTest, HalfWrittenLastSlotIsCopied) {
    vrxsim::FlashImage image = Fill(MakeMeasurement(30, 135));
    Choose({0});
    monitor.Edit([](MonitorState& s) {
        auto& flash = s.commands.memory.flash;
        for (int i = 0; i < 20; ++i)
            flash[135 * 66 + static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    });
    const Bytes flash = Flash();
    ASSERT_EQ(flash[135 * 66 + 65], 0xFF);
    ASSERT_EQ(Download(), DownloadOutcome::Complete);
    const Bytes file = ReadAll(Out());
    ASSERT_EQ(file.size(), DataFileHeaderSize + 136 * 66);
    EXPECT_TRUE(std::equal(file.begin() + DataFileHeaderSize, file.end(), flash.begin()));
}

// The identification and the measurement texts go into the header as the
// monitor sent them: bytes after a zero and bytes that have no character
// stay as they are.
TEST_F(DownloadTest, HeaderTextsKeepTheMonitorsBytes) {
    Fill(MakeMeasurement(30, 10));
    Choose({});
    const std::string identity("VRX\x81"
                               "20\0x\x98yz12345",
                               15);
    const std::array<uint8_t, 20> name{'A', 0x81, 'B', 0, 'C', 'D', 0x98, 0, 0, 0, 'E'};
    const std::array<uint8_t, 20> note{'N', 'o', 't', 'e', 0, 0xFF, 0x83};
    monitor.Edit([&](MonitorState& s) {
        s.identity = identity;
        s.commands.settings.name = name;
        s.commands.settings.note = note;
    });
    ASSERT_EQ(Download(), DownloadOutcome::HeaderOnly);
    const Bytes file = ReadAll(Out());
    ASSERT_EQ(file.size(), DataFileHeaderSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 15), identity);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), file.begin() + HeaderOffset::Name));
    EXPECT_TRUE(std::equal(note.begin(), note.end(), file.begin() + HeaderOffset::Note));
}

} // namespace
} // namespace vrx::test
