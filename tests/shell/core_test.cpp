#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace vrx;

TEST(Packing, WordsDwordsAndFloatsRoundTripMostSignificantFirst) {
    uint8_t h, l;
    SplitWord(0x1234, h, l);
    EXPECT_EQ(h, 0x12);
    EXPECT_EQ(l, 0x34);
    EXPECT_EQ(MakeWord(0x12, 0x34), 0x1234);

    uint8_t b3, b2, b1, b0;
    SplitDword(0x10000, b3, b2, b1, b0);
    EXPECT_EQ((std::array<int, 4>{b3, b2, b1, b0}), (std::array<int, 4>{0, 1, 0, 0}));
    EXPECT_EQ(MakeDword(0, 1, 0, 0), 0x10000u);

    SplitFloat(1.0f, b3, b2, b1, b0);
    EXPECT_EQ((std::array<int, 4>{b3, b2, b1, b0}), (std::array<int, 4>{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(MakeFloat(0xC2, 0x48, 0, 0), -50.0f);

    for (float f : {NAN, INFINITY, -INFINITY, -0.0f, 1e-40f}) {
        SplitFloat(f, b3, b2, b1, b0);
        float back = MakeFloat(b3, b2, b1, b0);
        EXPECT_EQ(std::memcmp(&back, &f, 4), 0);
    }
}

TEST(DateTime, EncodesAndDecodesClassLibraryDays) {
    struct Case {
        DateTimeParts p;
        double value;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
        {{2024, 2, 29, 6, 0, 0, 0}, 45351.25},
    };
    for (auto& c : cases) {
        auto v = EncodeDateTime(c.p);
        ASSERT_TRUE(v);
        EXPECT_DOUBLE_EQ(*v, c.value);
        DateTimeParts back;
        ASSERT_TRUE(DecodeDateTime(c.value, back));
        EXPECT_EQ(back.year, c.p.year);
        EXPECT_EQ(back.month, c.p.month);
        EXPECT_EQ(back.day, c.p.day);
        EXPECT_EQ(back.hour, c.p.hour);
    }
    EXPECT_FALSE(EncodeDate(2023, 2, 29));
    EXPECT_FALSE(EncodeDate(2024, 13, 1));
    EXPECT_FALSE(EncodeTime(24, 0, 0));
    EXPECT_EQ(DayOfWeek(36526.0), 7); // 2000-01-01 was a Saturday
}

// Before 1899-12-30 the time of day is a positive fraction after a negative
// whole day; a time that rounds up to midnight moves to the next calendar day.
TEST(DateTime, ValuesBeforeTheEpochAndMidnightRounding) {
    struct Case {
        double value;
        int year, month, day, hour;
    } cases[] = {
        {-1.25, 1899, 12, 29, 6},
        {-1.0 - (86400000.0 - 0.2) / 86400000.0, 1899, 12, 30, 0}, // 12-29 23:59:59.9998
        {-(86400000.0 - 0.2) / 86400000.0, 1899, 12, 31, 0},       // 12-30 23:59:59.9998
        {36526.0 + (86400000.0 - 0.2) / 86400000.0, 2000, 1, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DateTimeParts p;
        ASSERT_TRUE(DecodeDateTime(c.value, p));
        EXPECT_EQ((std::array<int, 5>{p.year, p.month, p.day, p.hour, p.minute}),
                  (std::array<int, 5>{c.year, c.month, c.day, c.hour, 0}));
    }
    EXPECT_EQ(DayOfWeek(-1.25), 6); // 1899-12-29 was a Friday
    EXPECT_EQ(DayOfWeek(-7.5), 7);
}

TEST(TextCodec, Windows1250RoundTripsCzechAndDegreeSign) {
    std::string cp = "\xB0"
                     "C \xE8"
                     "e\x9Atina";
    std::string utf = Cp1250ToUtf8(cp);
    EXPECT_EQ(utf, "°C čeština");
    EXPECT_EQ(Utf8ToCp1250(utf), cp);
    EXPECT_EQ(Utf8ToCp1250("日"), "?");
}

TEST(SafeFile, FailedWriteLeavesTheOldFileAndNoStrayFile) {
    auto dir = std::filesystem::temp_directory_path() / ("vrx_safe_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.r20").string();
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(path));
        ASSERT_TRUE(w.Write("new and half"));
        // destroyed without Commit
    }
    std::string s;
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_EQ(s, "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    ASSERT_TRUE(WriteWithBackup(path, "new"));
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_EQ(s, "new");
    ASSERT_TRUE(ReadWholeFile((dir / "a.bak").string(), s));
    EXPECT_EQ(s, "old");

    if (geteuid() != 0) { // root writes anywhere
        chmod(dir.c_str(), 0500);
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(path, "x", &error));
        EXPECT_EQ(error, std::error_code(EACCES, std::generic_category()).message());
        chmod(dir.c_str(), 0700);
    }
    std::filesystem::remove_all(dir);
}

// A long file goes to the disk in stretches while it is written: the
// target gets every byte in order, and a long write given up halfway still
// leaves the old file and no stray one.
TEST(SafeFile, LongFileWrittenInPiecesArrivesWholeOrNotAtAll) {
    auto dir = std::filesystem::temp_directory_path() / ("vrx_safe_long_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "export.csv").string();
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>('a' + (k * 7 + k / 4096) % 26);
    auto writeInPieces = [&](AtomicFileWriter& w, size_t upTo) {
        for (size_t at = 0; at < upTo; at += 65536)
            ASSERT_TRUE(w.Write(bytes.data() + at, std::min<size_t>(65536, upTo - at)));
    };
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(path));
        writeInPieces(w, 2 * 1024 * 1024 + 5);
        // given up without Commit
    }
    std::string s;
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_EQ(s, "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path));
    writeInPieces(w, bytes.size());
    ASSERT_TRUE(w.Commit());
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_TRUE(s == bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A disk that fills after two megabytes: the failure is reported (by a
    // Write or by Commit), the file written before stays whole, nothing is
    // left.
    {
        AtomicFileWriter full;
        ASSERT_TRUE(full.Open(path));
        bool accepted = true;
        {
            test::FileSizeLimit limit(2 * 1024 * 1024);
            for (size_t at = 0; at < bytes.size() && accepted; at += 65536)
                accepted = full.Write(bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
            EXPECT_FALSE(accepted && full.Commit());
        }
        EXPECT_FALSE(full.Error().empty());
        EXPECT_FALSE(full.Commit());
    }
    ASSERT_TRUE(ReadWholeFile(path, s));
    EXPECT_TRUE(s == bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

namespace {

namespace fs = std::filesystem;

// A folder of its own for as long as it lives.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path path;
};

std::string ReadText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text)) << path;
    return text;
}

} // namespace

// The backup needs no room on the disk: with space for the new content but
// not for a copy of the old one, layers.bak still holds the whole old file.
// A backup that cannot be made at all stops the save; the old file stays.
TEST(SafeFile, BackupSurvivesAFullDiskAndAFailedBackupStopsTheSave) {
    ScratchFolder dir("vrx_backup");
    const std::string path = dir.File("layers.r20");
    const std::string old(64 * 1024, 'o');
    ASSERT_TRUE(WriteFileAtomic(path, old));
    {
        test::FileSizeLimit almostFull(4096);
        std::string error;
        EXPECT_TRUE(WriteWithBackup(path, "new", &error)) << error;
    }
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(ReadText(dir.File("layers.bak")), old);

    // The new content itself does not fit: nothing changes.
    {
        test::FileSizeLimit almostFull(4096);
        EXPECT_FALSE(WriteWithBackup(path, std::string(8192, 'n')));
    }
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(ReadText(dir.File("layers.bak")), old);

    // A backup name that cannot be replaced (a folder holding a file).
    fs::remove(dir.File("layers.bak"));
    fs::create_directories(dir.path / "layers.bak" / "kept");
    bool backupFailed = false;
    std::string error;
    EXPECT_FALSE(WriteWithBackup(path, "newer", &error, &backupFailed));
    EXPECT_TRUE(backupFailed);
    EXPECT_NE(error.find("layers.bak"), std::string::npos) << error;
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"layers.bak", "layers.r20"}));
}

// A save whose disk fills: every Write that fits is in the temporary file
// when it returns (BytesWritten counts exactly what the file holds), the
// Write that does not fit fails at once with the reason of the failure, and
// nothing after it is written even when room comes back: the file never gets
// a later piece without an earlier one. Commit fails with the first reason,
// the old file stays, nothing is left beside it.
TEST(SafeFile, AFullDiskFailsTheWriteThatDoesNotFitAndEveryLaterOne) {
    const std::string room = std::error_code(EFBIG, std::generic_category()).message();
    struct Case {
        const char* name;
        size_t fits;      // bytes the disk takes
        size_t fileBytes; // the file written
        size_t pieceBytes;
    };
    const Case cases[] = {
        {"a short file in one piece", 4096, 10000, 10000},
        {"a long file in one piece", 1536 * 1024, 3 * 1024 * 1024, 3 * 1024 * 1024},
        {"a long file in pieces, full after two megabytes", 2 * 1024 * 1024, 3 * 1024 * 1024 + 17, 65536},
        {"a long file in pieces, full in the middle of a piece", 2 * 1024 * 1024 + 1000, 3 * 1024 * 1024,
         65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir("vrx_full");
        const std::string path = dir.File("export.csv");
        ASSERT_TRUE(WriteFileAtomic(path, "old"));
        const std::string bytes(c.fileBytes, 'x');
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(path));
        auto tempSize = [&] {
            struct stat st {};
            return stat(w.TempPath().c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : ~uint64_t{0};
        };
        size_t at = 0;
        {
            test::FileSizeLimit limit(c.fits);
            for (; at < bytes.size(); at += c.pieceBytes) {
                const size_t piece = std::min(c.pieceBytes, bytes.size() - at);
                const bool fits = at + piece <= c.fits;
                ASSERT_EQ(w.Write(bytes.data() + at, piece), fits) << "piece at " << at;
                if (!fits)
                    break;
                EXPECT_EQ(w.BytesWritten(), at + piece);
                EXPECT_EQ(tempSize(), at + piece);
                EXPECT_EQ(w.Error(), "");
            }
        }
        EXPECT_EQ(w.Error(), room);
        EXPECT_EQ(w.BytesWritten(), c.fits);
        EXPECT_EQ(tempSize(), c.fits);
        // Room again: the rest is refused and the file does not grow.
        EXPECT_FALSE(w.Write(bytes.data() + at, std::min(c.pieceBytes, bytes.size() - at)));
        EXPECT_FALSE(w.Write("more"));
        EXPECT_EQ(w.BytesWritten(), c.fits);
        EXPECT_EQ(tempSize(), c.fits);
        EXPECT_FALSE(w.Commit());
        EXPECT_EQ(w.Error(), room);
        EXPECT_EQ(ReadText(path), "old");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"export.csv"});
    }
}

// Temporary files that interrupted saves left beside a file go at its next
// save: only those of that file's name pattern, regular, and not held by a
// save that is still running.
TEST(SafeFile, TheNextSaveRemovesWhatInterruptedSavesLeft) {
    ScratchFolder dir("vrx_stale");
    const std::string path = dir.File("data.vrx");
    AtomicFileWriter running; // a save still in progress
    ASSERT_TRUE(running.Open(path));
    const std::string runningName = fs::path(running.TempPath()).filename().string();
    for (const char* name : {"data.vrx.Ab12Cd.part", "data.vrx.zzzzzz.part"})
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), "left over"));
    const std::vector<std::string> others{"data.vrx.Ab12C.part", "data.vrx.Ab-2Cd.part", "data.vrx.part",
                                          "other.vrx.Ab12Cd.part", "xdata.vrx.Ab12Cd.part"};
    for (const std::string& name : others)
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), "not ours"));
    fs::create_directory(dir.path / "data.vrx.Folder.part");
    fs::create_symlink(dir.File("other.vrx.Ab12Cd.part"), dir.path / "data.vrx.Linked.part");

    ASSERT_TRUE(WriteFileAtomic(path, "saved"));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(),
                    {"data.vrx", "data.vrx.Folder.part", "data.vrx.Linked.part", runningName});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Names(), expected);
    running.Abandon();
}

// A bounded read refuses a file beyond its limit before reading a byte (a
// sparse file of 2 GiB takes no time), and a named pipe at once.
TEST(SafeFile, BoundedReadsRefuseLargeFilesUnreadAndPipesAtOnce) {
    ScratchFolder dir("vrx_bounded");
    const std::string big = dir.File("big.r20");
    ASSERT_TRUE(test::MakeSparseFile(big, 2ull << 30));
    std::string out = "kept";
    test::FileReadWatch watch(big);
    ASSERT_TRUE(watch.Watching());
    EXPECT_EQ(ReadFileUpTo(big, out, 1024), ReadOutcome::TooLarge);
    EXPECT_EQ(watch.Reads(), 0);
    EXPECT_EQ(out, "kept");

    const std::string exact = dir.File("exact.r20");
    ASSERT_TRUE(WriteFileAtomic(exact, std::string(1024, 'x')));
    EXPECT_EQ(ReadFileUpTo(exact, out, 1024), ReadOutcome::Read);
    EXPECT_EQ(out.size(), 1024u);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadFileUpTo(exact, bytes, 1023), ReadOutcome::TooLarge);
    EXPECT_TRUE(bytes.empty());

    const std::string pipe = dir.File("pipe.r20");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileUpTo(pipe, out, 1024), ReadOutcome::CannotOpen);
    EXPECT_EQ(ReadFileUpTo(dir.File("missing.r20"), out, 1024), ReadOutcome::CannotOpen);
}

// Whatever stands at a file's name and is not a regular file is never
// replaced by a save.
TEST(SafeFile, ASaveNeverReplacesWhatIsNotARegularFile) {
    ScratchFolder dir("vrx_special");
    const std::string pipe = dir.File("jazyk.r20");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(pipe, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteWithBackup(pipe, "x"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"jazyk.r20"});
}

// A settings file kept as a symbolic link (to a shared folder, say) is
// written where the link points; the link stays a link.
TEST(SafeFile, WritingThroughASymbolicLinkKeepsTheLink) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vrx_link_" + std::to_string(getpid()));
    fs::create_directories(dir / "shared");
    const std::string real = (dir / "shared" / "jazyk.r20").string();
    const std::string link = (dir / "jazyk.r20").string();
    ASSERT_TRUE(WriteFileAtomic(real, "old"));
    fs::create_symlink(real, link);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(real, content));
    EXPECT_EQ(content, "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator{}), 1);
    fs::remove_all(dir);
}

TEST(SafeFile, SplitLinesDropsOnlyTheCarriageReturn) {
    EXPECT_EQ(SplitLines("a\r\nbc\nd"), (std::vector<std::string>{"a", "bc", "d"}));
    EXPECT_EQ(SplitLines("x\n\n"), (std::vector<std::string>{"x", ""}));
}

TEST(Clock, FakeClockRunsWaitsInstantly) {
    FakeClock fake(45000.0);
    SetClock(&fake);
    EXPECT_TRUE(WaitSeconds(3, false));
    EXPECT_GE(fake.TotalSleptMs(), 2990);
    EXPECT_LE(fake.TotalSleptMs(), 3010);
    EXPECT_FALSE(WaitMs(1000, false, [] { return true; }));
    SetClock(nullptr);
}

// A local time that jumps back an hour (end of summer time) while waiting
// for whole seconds does not make the wait last an hour.
TEST(Clock, WaitSecondsSurvivesTheLocalTimeJumpingBack) {
    FakeClock fake(45000.0);
    SetClock(&fake);
    bool jumped = false;
    EXPECT_TRUE(WaitSeconds(2, false, [&] {
        if (!jumped && fake.TotalSleptMs() >= 500) {
            fake.SetNow(fake.Now() - 1.0 / 24);
            jumped = true;
        }
        return false;
    }));
    EXPECT_TRUE(jumped);
    EXPECT_LE(fake.TotalSleptMs(), 3010);
    SetClock(nullptr);
}
