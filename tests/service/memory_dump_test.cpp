// The FLASH dump and the EEPROM and SRAM reads against the emulated monitor.
#include "link/LinkFixture.h"
#include "service/MemoryDump.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

// A view that records what the dump shows and can ask to cancel after a
// given number of blocks.
class RecordingDumpView : public FlashDumpView {
public:
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    // Each progress call counts one block; when the count reaches cancelAfter the cancel flag is
    // raised, and cancelAfter 0 never raises it.
    void SetProgress(int percent) override {
        progress = percent;
        ++blocks;
        if (cancelAfter > 0 && blocks == cancelAfter)
            cancel = true;
    }
    bool CancelRequested() override { return cancel; }
    // Lowering the flag again is what lets a declined cancel go on.
    void ClearCancel() override { cancel = false; }

    std::vector<std::string> statuses;
    int progress = -1;
    int blocks = 0;
    int cancelAfter = 0;
    bool cancel = false;
};

class FlashDump : public PtyLinkTest {
protected:
    void SetUp() override {
        PtyLinkTest::SetUp();
        SetNumberLocale({".", ","});
        // Flash byte i is (7i + i / 256) mod 256, so blocks hold different bytes.
        monitor.Edit([](vrxsim::MonitorState& s) {
            for (size_t i = 0; i < s.commands.memory.flash.size(); ++i)
                s.commands.memory.flash[i] = static_cast<uint8_t>(i * 7 + i / 256);
        });
    }
    // Flash returns the first bytes of the monitor's flash and File the whole file, so the saved
    // dump can be compared with the memory.
    std::vector<uint8_t> Flash(size_t bytes) {
        auto flash = monitor.Snapshot().commands.memory.flash;
        return {flash.begin(), flash.begin() + static_cast<long>(bytes)};
    }
    std::vector<uint8_t> File(const std::string& path) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    static constexpr uint32_t Size = 16 * FlashDumpBlock;
    RecordingDumpView view;
};

TEST_F(FlashDump, CopiesTheMemoryAndCountsARetry) {
    // One "F?" goes unanswered, so its block is asked again; the file still matches and one retry
    // is counted.
    monitor.AddFault(vrxsim::Fault::Silence(1).For("F?"));
    const std::string path = settings.Path() + "/flash.bin";
    FlashDumpOutcome out = DumpFlash(path, view, Size);
    EXPECT_EQ(out.end, FlashDumpEnd::Complete);
    EXPECT_EQ(out.retries, 1);
    EXPECT_EQ(File(path), Flash(Size));
    EXPECT_EQ(view.statuses.front(), "T1611");
    // The last progress keeps the retry count; then the dump says it is done.
    ASSERT_GE(view.statuses.size(), 2u);
    // The next-to-last status is the progress text for the full Size with the one retry, and T2914
    // comes after it.
    EXPECT_EQ(view.statuses[view.statuses.size() - 2], FlashProgressText(Size, 1));
    EXPECT_EQ(view.statuses.back(), "T2914");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FlashDump, LastProgressShowsAHundredPercent) {
    // With zero retries the text for the full size shows 100.00 % and a retry count of 0.
    EXPECT_EQ(FlashProgressText(FlashDumpSize, 0), "T1618 (100.00 %), T1619 0");
}

TEST_F(FlashDump, FiveUnansweredRequestsEndTheDumpWithTheBlocksBefore) {
    // Blocks 0 and 1 arrive, then the monitor falls silent.
    int answered = 0;
    // The handler answers the first two requests with the bytes at the 3-byte big-endian address
    // in payload[0..2], payload[3] bytes long, and stays silent from the third on.
    monitor.SetHandler("F?",
                       [&answered](vrxsim::MonitorState& s, const vrxsim::Request& q, vrxsim::Reply& r) {
                           if (answered++ >= 2) {
                               r.silent = true;
                               return;
                           }
                           const uint32_t address = (q.payload[0] << 16) | (q.payload[1] << 8) | q.payload[2];
                           r.letters = "F?";
                           for (uint32_t i = 0; i < q.payload[3]; ++i)
                               r.Add(s.commands.memory.flash[address + i]);
                       });
    const std::string path = settings.Path() + "/flash.bin";
    FlashDumpOutcome out = DumpFlash(path, view, Size);
    EXPECT_EQ(out.end, FlashDumpEnd::NoReply);
    // The blocks received before the silence stay in the file, message 1612 is shown and the
    // retries reach FlashDumpAttempts.
    EXPECT_EQ(out.bytesWritten, 2 * FlashDumpBlock);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1612});
    EXPECT_EQ(out.retries, FlashDumpAttempts);
    EXPECT_EQ(File(path), Flash(2 * FlashDumpBlock));
}

TEST_F(FlashDump, ConfirmedCancelKeepsTheBlocksBefore) {
    view.cancelAfter = 3; // the button is pressed while block 3 is read
    // Yes to the cancel question keeps the three blocks already read in the file and ends with
    // status T1615 and message 1613.
    ui.answers.push_back(MsgAnswer::Yes);
    const std::string path = settings.Path() + "/flash.bin";
    FlashDumpOutcome out = DumpFlash(path, view, Size);
    EXPECT_EQ(out.end, FlashDumpEnd::Cancelled);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1613});
    EXPECT_EQ(File(path), Flash(3 * FlashDumpBlock));
    EXPECT_EQ(view.statuses.back(), "T1615");
}

TEST_F(FlashDump, DeclinedCancelGoesOn) {
    view.cancelAfter = 3;
    // No clears the request and the dump goes on to a complete file.
    ui.answers.push_back(MsgAnswer::No);
    const std::string path = settings.Path() + "/flash.bin";
    EXPECT_EQ(DumpFlash(path, view, Size).end, FlashDumpEnd::Complete);
    EXPECT_EQ(File(path), Flash(Size));
}

TEST_F(FlashDump, AnErrorReplyWritesNothingOfItsBlock) {
    const std::string path = settings.Path() + "/flash.bin";
    std::vector<uint8_t> old(10, 0x55);
    ASSERT_TRUE(WriteFileAtomic(path, std::string(old.begin(), old.end())));
    // An error reply to the very first request ends the dump as a link failure with 0 bytes
    // written and status T1609.
    monitor.AddFault(vrxsim::Fault::Error(4, -1).For("F?"));
    FlashDumpOutcome out = DumpFlash(path, view, Size);
    EXPECT_EQ(out.end, FlashDumpEnd::LinkFailed);
    EXPECT_EQ(out.bytesWritten, 0u);
    EXPECT_EQ(File(path), old); // nothing arrived: the older file stays
    EXPECT_EQ(view.statuses.back(), "T1609");
}

TEST_F(FlashDump, AFileThatCannotBeCreatedIsReported) {
    // The file is opened before any request: a path in a missing directory fails with 1609 and no
    // letters reach the monitor.
    FlashDumpOutcome out = DumpFlash(settings.Path() + "/missing/flash.bin", view, Size);
    EXPECT_EQ(out.end, FlashDumpEnd::FileFailed);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1609});
    EXPECT_TRUE(monitor.RequestLetters().empty());
}

class ByteDumps : public PtyLinkTest {};

TEST_F(ByteDumps, EepromAndSramReadWhole) {
    // EEPROM byte i is 255 − i mod 251 and SRAM byte i is i; the address callback ends at 1023, so
    // 1024 EEPROM bytes are read, while the last progress is 99, not 100.
    monitor.Edit([](vrxsim::MonitorState& s) {
        for (size_t i = 0; i < s.commands.memory.eeprom.size(); ++i)
            s.commands.memory.eeprom[i] = static_cast<uint8_t>(255 - i % 251);
        for (size_t i = 0; i < s.commands.memory.sram.size(); ++i)
            s.commands.memory.sram[i] = static_cast<uint8_t>(i);
    });
    MemoryImage eeprom;
    int lastProgress = -1;
    uint32_t lastAddress = 0;
    ASSERT_EQ(ReadEepromDump(
                  eeprom, [&](uint32_t a, uint8_t) { lastAddress = a; }, [&](int p) { lastProgress = p; }),
              0);
    const auto state = monitor.Snapshot().commands.memory;
    EXPECT_TRUE(eeprom.valid);
    EXPECT_TRUE(std::equal(state.eeprom.begin(), state.eeprom.end(), eeprom.bytes.begin()));
    EXPECT_EQ(lastAddress, 1023u);
    EXPECT_EQ(lastProgress, 99);

    MemoryImage sram;
    ASSERT_EQ(ReadSramDump(sram, {}, {}), 0);
    EXPECT_TRUE(std::equal(state.sram.begin(), state.sram.end(), sram.bytes.begin()));

    // The SRAM image saves as 256 bytes; saving into a missing directory returns false.
    const std::string path = settings.Path() + "/sram.bin";
    ASSERT_TRUE(SaveMemoryImage(sram, path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 256u);
    EXPECT_FALSE(SaveMemoryImage(sram, settings.Path() + "/missing/sram.bin"));
}

TEST_F(ByteDumps, AByteThatStaysUnansweredEndsTheRead) {
    // The first byte answers, then every request stays silent: one try and
    // five more, 2 s apart on the program's clock.
    monitor.Edit([](vrxsim::MonitorState& s) { s.commands.memory.sram[0] = 0x12; });
    MemoryImage image;
    int calls = 0;
    // The reader answers address 0 only; address 1 is tried once and retried five times, 7 calls
    // in all, and the read returns −1 with the image invalid and the unread bytes at 0xFF.
    const int result = ReadMemoryDump(image, 4,
                                      [&](uint32_t a, uint8_t& v) {
                                          ++calls;
                                          if (a == 0) {
                                              v = 0x12;
                                              return CommandResult{0};
                                          }
                                          return CommandResult{-1};
                                      },
                                      {}, {});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(calls, 1 + 6);
    EXPECT_FALSE(image.valid);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{0x12, 0xFF, 0xFF, 0xFF}));
    // The clock check is only a lower bound on the waiting between the retries.
    EXPECT_GE(clock.TotalSleptMs(), 5 * 1000);
}

TEST_F(ByteDumps, AReadThatFailsAfterACompleteOneLeavesNothingToSave) {
    MemoryImage image;
    bool answer = true;
    const ByteReader reader = [&](uint32_t a, uint8_t& v) {
        if (!answer && a >= 2)
            return CommandResult{-1};
        v = static_cast<uint8_t>(0x40 + a);
        return CommandResult{0};
    };
    ASSERT_EQ(ReadMemoryDump(image, 4, reader, {}, {}), 0);
    EXPECT_TRUE(image.valid);
    answer = false;
    // A failed second read marks the image invalid although the first one was whole, and its bytes
    // show the second read: 0x40, 0x41, then 0xFF.
    EXPECT_EQ(ReadMemoryDump(image, 4, reader, {}, {}), -1);
    EXPECT_FALSE(image.valid);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{0x40, 0x41, 0xFF, 0xFF}));
}

// The hex table has 16 byte columns after an address column: row = address / 16 and column =
// address mod 16 + 1, so 1023 lands at row 63 column 16 and 16 at column 1.
TEST(HexTable, CellsOfTheLastAddresses) {
    EXPECT_EQ(HexCellOf(1023).row, 63);
    EXPECT_EQ(HexCellOf(1023).column, 16);
    EXPECT_EQ(HexCellOf(255).row, 15);
    EXPECT_EQ(HexCellOf(255).column, 16);
    EXPECT_EQ(HexCellOf(16).column, 1);
}

} // namespace
} // namespace vrx::test
