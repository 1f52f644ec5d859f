// Correction files and the check of the correction grid, firmware files and
// the ratio constants' check, without a monitor.
#include "service/CorrectionFile.h"
#include "service/FirmwareUpdate.h"
#include "service/RatioConstants.h"
#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrx::test {
namespace {

// Fixture without a monitor: the numbered language makes messages compare as "T" plus a text id,
// and Write stores bytes under a temporary directory and returns the path.
class ServiceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
    std::string Write(const std::string& name, std::string_view bytes) {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(WriteFileAtomic(path, bytes));
        return path;
    }
    TempDir dir;
};

// Values i × 0.125 − 1.5 are exact in float and differ per index, from −1.5 at 0 to 0 at 12, so
// any reordering shows.
CorrectionTable SampleTable() {
    CorrectionTable t{};
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<float>(i) * 0.125f - 1.5f;
    return t;
}

TEST_F(ServiceFiles, CorrectionFileRoundTripKeepsTheTableOrder) {
    const CorrectionTable table = SampleTable();
    const std::string bytes = EncodeCorrectionFile(table);
    // 133 bytes are the 5-byte tag followed by 32 little-endian floats of 4 bytes each.
    ASSERT_EQ(bytes.size(), 133u);
    EXPECT_EQ(bytes.substr(0, 5), "VRX20");
    // Row 13 column 1 is table index 6, at offset 5 + 6 * 4 = 29.
    EXPECT_EQ(CorrectionIndex(13, 1), 6);
    EXPECT_EQ(ReadLeFloat(reinterpret_cast<const uint8_t*>(bytes.data()) + 29), table[6]);
    CorrectionTable loaded{};
    EXPECT_EQ(LoadCorrectionFile(Write("a.c20", bytes), loaded), CorrectionFileError::None);
    EXPECT_EQ(loaded, table);
}

TEST_F(ServiceFiles, DamagedCorrectionFilesChangeNothing) {
    const std::string good = EncodeCorrectionFile(SampleTable());
    // The first copy gets a changed last tag byte; the second gets a NaN at table index 9, offset
    // 5 + 4 × 9 = 41.
    std::string badTag = good;
    badTag[4] = '1';
    std::string nan = good;
    WriteLeFloat(reinterpret_cast<uint8_t*>(nan.data()) + 5 + 4 * 9, std::numeric_limits<float>::quiet_NaN());
    const struct {
        const char* name;
        std::string bytes;
        CorrectionFileError error;
    } cases[] = {
        {"tag", badTag, CorrectionFileError::NotACorrectionFile},
        {"short", good.substr(0, 132), CorrectionFileError::Damaged},
        {"long", good + "x", CorrectionFileError::Damaged},
        {"tiny", "VR", CorrectionFileError::NotACorrectionFile},
        {"nan", nan, CorrectionFileError::Damaged},
    };
    // Each damaged file returns its error and leaves the table exactly as passed in: a wrong or
    // too short tag means not a correction file, a wrong length or a NaN means damaged.
    for (const auto& c : cases) {
        CorrectionTable table = DefaultCorrections();
        EXPECT_EQ(LoadCorrectionFile(Write(std::string(c.name) + ".c20", c.bytes), table), c.error) << c.name;
        EXPECT_EQ(table, DefaultCorrections()) << c.name;
    }
    // A missing file also counts as not a correction file.
    CorrectionTable table{};
    EXPECT_EQ(LoadCorrectionFile(dir.Path() + "/missing.c20", table),
              CorrectionFileError::NotACorrectionFile);
}

CorrectionTexts DefaultTexts() {
    CorrectionTexts texts;
    for (auto& row : texts)
        row = {"0", "1"};
    return texts;
}

TEST_F(ServiceFiles, CorrectionGridCheckConvertsEverythingBeforeTestingRanges) {
    CorrectionTexts texts = DefaultTexts();
    texts[0] = {"5", "-2"};   // the bounds pass
    texts[12][0] = "1,234.5"; // out of range, row 13 column 1
    texts[7][1] = "x";        // not a number, row 8 column 2
    CorrectionTable table{};
    // texts[r − 1][c − 1] is row r column c; a text that is no number gives −1 although an
    // out-of-range value is also present, so every cell is converted before any range test.
    CorrectionCheck check = CheckCorrectionTexts(texts, table);
    EXPECT_EQ(check.result, -1);
    EXPECT_EQ(check.message, "T1852 57.7V");

    texts[7][1] = "1";
    // With all cells numbers, the out-of-range row 13 value gives −2 and message 1865.
    check = CheckCorrectionTexts(texts, table);
    EXPECT_EQ(check.result, -2);
    EXPECT_EQ(check.message, "T1865");
    texts[12][0] = "0";
    texts[8][1] = "2.0001";
    // Row 9 column 2 accepts 2 but not 2.0001, which gives message 1874.
    EXPECT_EQ(CheckCorrectionTexts(texts, table).message, "57,7V - T1874");

    texts[8][1] = "2";
    check = CheckCorrectionTexts(texts, table);
    ASSERT_EQ(check.result, 0);
    EXPECT_EQ(table[0], 5.0f);
    EXPECT_EQ(table[1], -2.0f);
    EXPECT_EQ(table[CorrectionIndex(9, 2)], 2.0f);
}

TEST_F(ServiceFiles, FirmwareFilesAreSwappedWordsOfExactlyTheImageSize) {
    // Files hold each 16-bit word with swapped bytes: file bytes 0x12, 0x34 become image bytes
    // 0x34, 0x12, and the last file byte lands at size − 2; saving swaps back, so the saved file
    // equals the loaded one.
    std::string file(FirmwareImageSize, '\0');
    file[0] = 0x12;
    file[1] = 0x34;
    file[FirmwareImageSize - 1] = 0x56;
    FirmwareImage image;
    ASSERT_EQ(LoadFirmwareFile(Write("fw.bin", file), image), FirmwareFileError::None);
    EXPECT_EQ(image[0], 0x34);
    EXPECT_EQ(image[1], 0x12);
    EXPECT_EQ(image[FirmwareImageSize - 2], 0x56);
    const std::string saved = dir.Path() + "/saved.bin";
    ASSERT_TRUE(SaveFirmwareFile(saved, image));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(saved, back));
    EXPECT_EQ(back, file);

    // One byte too few or too many gives WrongSize and leaves the image untouched.
    for (size_t size : {FirmwareImageSize - 1, FirmwareImageSize + 1}) {
        FirmwareImage kept{1, 2, 3};
        EXPECT_EQ(LoadFirmwareFile(Write("odd.bin", std::string(size, 'x')), kept),
                  FirmwareFileError::WrongSize);
        EXPECT_EQ(kept, (FirmwareImage{1, 2, 3}));
    }
    EXPECT_EQ(LoadFirmwareFile(dir.Path() + "/none.bin", image), FirmwareFileError::CannotOpen);
}

TEST_F(ServiceFiles, RatioTextsAreAllCheckedBeforeAnythingIsWritten) {
    // Indices 0–5 fill rec and 6–11 met, so index 1 gives rec[1] = 1000 through the grouping sign
    // and index 6 gives met[0] = 230.
    RatioTexts good{"398.3717", "1,000.0000", "100", "100", "5", "-20", "230", "100", "100", "100", "5", "0"};
    RatioColumn rec{}, met{};
    RatioCheck check = CheckRatioTexts(good, rec, met);
    ASSERT_TRUE(check.ok);
    EXPECT_FLOAT_EQ(rec[1], 1000.0f);
    EXPECT_FLOAT_EQ(rec[5], -20.0f);
    EXPECT_FLOAT_EQ(met[0], 230.0f);

    const struct {
        int index;
        const char* text;
        int textId;
    } cases[] = {{0, "abc", 1906}, {6, "", 1906},  {2, "", 1908},    {8, "1x", 1908},
                 {11, "?", 1908},  {3, "0", 2803}, {10, "-5", 2803}, {9, "nan", 1908}};
    // Each case spoils one text: indices 0 and 6 report 1906, other unreadable or empty texts
    // 1908, a zero or negative value at index 3 or 10 gives 2803, and "nan" is refused as no
    // number.
    for (const auto& c : cases) {
        RatioTexts texts = good;
        texts[static_cast<size_t>(c.index)] = c.text;
        RatioColumn r{}, m{};
        check = CheckRatioTexts(texts, r, m);
        EXPECT_FALSE(check.ok) << c.index;
        EXPECT_EQ(check.badIndex, c.index);
        EXPECT_EQ(check.textId, c.textId) << c.index;
    }
}

} // namespace
} // namespace vrx::test
