// What the download dialog shows, from the set-up and the memory pointers.
#include "datafile/DownloadInfo.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

class DownloadInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InstallNumberedLanguage(2900);
        SetNumberLocale({",", " "});
    }
};

TEST_F(DownloadInfoTest, SetupRows) {
    MeasurementSetup s;
    s.startTime = {9, 3, 5, 14, 7, 0}; // year - 2000, month, day, hour, minute, second
    s.interval = 90;
    s.status = 4;
    MeasurementInfo none;
    FillSetupInfo(s, 1, none);
    EXPECT_EQ(*none.cells[2], " 1 T537"); // whole minutes
    EXPECT_EQ(*none.cells[0], " T554 " + FormatDate(5, 3, 9) + " T555 " + FormatTime(14, 7, 0));
    EXPECT_FALSE(none.cells[6]); // an unknown state leaves the cell as it was
    EXPECT_EQ(*none.state, "T531");
    for (int row : {7, 8, 9})
        EXPECT_EQ(*none.cells[static_cast<size_t>(row)], " ");

    s.quantityFlags.fill(1);
    s.quantityFlags[11] = 0x80; // negative as a signed byte: not recorded
    s.status = 2;
    for (auto [probe, name] : {std::pair<uint8_t, std::string>{5, "T559"}, {13, "T566"}, {14, "?"}}) {
        MeasurementInfo info;
        FillSetupInfo(s, probe, info);
        EXPECT_EQ(*info.cells[7], " T556 T557 T558 " + name + " T560 T561 T562 T563 T564 T565 ");
        EXPECT_EQ(*info.cells[9], " T556 T557 T558 T560 T561 T562 T563 T564 T565 ");
        EXPECT_EQ(*info.state, "T530");
        EXPECT_EQ(*info.cells[6], " T540");
    }
}

TEST_F(DownloadInfoTest, MemoryRowsAndTimeLeft) {
    MemoryPointers p;
    p.recordLength = 26;
    p.interval = 600;
    MeasurementInfo empty;
    FillMemoryInfo(p, 1, empty);
    EXPECT_EQ(*empty.cells[15], " 0,00%");
    EXPECT_EQ(*empty.gauge, 0);
    // 80659 free records of 10 minutes: 560 days 3 hours 10 minutes.
    EXPECT_EQ(*empty.timeLeft, FormatDuration(560, 3, 10));
    EXPECT_EQ(*empty.cells[14], " 26 B");
    EXPECT_EQ(*empty.cells[10], " 0  (T542 0)");

    p.writeAddress = 3 * 65536 + 100;
    p.fullFlag = 1;
    MeasurementInfo full;
    FillMemoryInfo(p, 1, full);
    EXPECT_EQ(*full.cells[15], " T547");
    EXPECT_EQ(*full.gauge, 100);
    EXPECT_EQ(*full.timeLeft, " T548");
    EXPECT_EQ(*full.cells[11], " 196708  (T542 3)");

    // No usable record length: no division by it.
    p.fullFlag = 0;
    p.recordLength = 0;
    MeasurementInfo bad;
    FillMemoryInfo(p, 1, bad);
    EXPECT_EQ(*bad.timeLeft, " T567");
    for (auto [status, text] : {std::pair<uint8_t, const char*>{2, " T549"}, {3, " T550"}, {0, " T551"}}) {
        MeasurementInfo info;
        FillMemoryInfo(p, status, info);
        EXPECT_EQ(*info.timeLeft, text);
    }
}

} // namespace
} // namespace vrx
