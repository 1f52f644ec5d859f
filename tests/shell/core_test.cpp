#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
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
        EXPECT_FALSE(WriteFileAtomic(path, "x"));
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
    std::filesystem::remove_all(dir);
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
