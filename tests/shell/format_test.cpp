// texts of numbers, dates, durations and status bytes, and
// probe names, with a pinned number locale and language table.
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProbeNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace vrx;

namespace {

// A language table with the given texts; every other id up to the largest
// holds "t<id>".
void InstallTexts(const std::map<int, std::string>& texts) {
    LanguageTable t;
    // An empty map gives last 0, so the loop adds nothing and an empty table is installed;
    // otherwise the largest key sets the length, e.g. keys up to 2502 give 2502 entries.
    const int last = texts.empty() ? 0 : texts.rbegin()->first;
    for (int id = 1; id <= last; ++id) {
        auto it = texts.find(id);
        // The texts and ids grow together, so entry k holds id k+1; an id with no given text
        // reads, for example, "t5".
        t.texts.push_back(it != texts.end() ? it->second : "t" + std::to_string(id));
        t.ids.push_back(std::to_string(id));
    }
    SetLanguageTable(t, true);
}

class ShellFormat : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with a comma before the decimals and a no-break space between digit
        // groups, and with the texts that durations, event masks and probe names look up.
        SetNumberLocale({",", "\u00A0"}); // Czech separators
        InstallTexts({{400, "den"},
                      {401, "dny"},
                      {402, "dní"},
                      {403, "hodina"},
                      {404, "hodiny"},
                      {405, "hodin"},
                      {406, "minuta"},
                      {407, "minuty"},
                      {408, "minut"},
                      {1086, "A"},
                      {1087, "invalid"},
                      {1101, "B"},
                      {1102, "C"},
                      {1103, "D"},
                      {1104, "E"},
                      {2500, "Teplota"},
                      {2502, "Jiná sonda"}});
    }
    void TearDown() override {
        // Both settings outlive a test, and test 205 changes the locale, so they are reset here.
        SetNumberLocale({});
        ClearLanguage();
    }
};

TEST_F(ShellFormat, IntegersAndHexDigits) {
    EXPECT_EQ(IntToAnsiString(0), "0");
    // The subtraction writes the smallest int without an overflowing literal, since 2147483648
    // alone does not fit in int.
    EXPECT_EQ(IntToAnsiString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToAnsiString(123456), "123456"); // no grouping
    const struct {
        uint8_t in;
        const char* out;
    } hex[] = {{0, "00"}, {10, "0A"}, {0x5F, "5F"}, {255, "FF"}};
    for (auto& c : hex)
        EXPECT_EQ(ByteToHex(c.in), c.out);
}

TEST_F(ShellFormat, DatesAndTimes) {
    EXPECT_EQ(FormatDate(5, 3, 9), "5.3. 2009");
    EXPECT_EQ(FormatDate(31, 12, 99), "31.12. 2099");
    // 200 as int8_t is -56, so the year prints as 2000 - 56 = 1944; FormatDeviceDateTime below
    // takes 200 unsigned and prints 2200.
    EXPECT_EQ(FormatDate(1, 1, static_cast<int8_t>(200)), "1.1. 1944"); // signed year byte
    EXPECT_EQ(FormatTime(7, 5, 0), "7:05.00");
    EXPECT_EQ(FormatTime(0, 9, 59), "0:09.59");
    EXPECT_EQ(FormatTime(0, 10, 59), "0:10.59");
    EXPECT_EQ(FormatTime(23, 59, 9), "23:59.09");
    // A minute below 10 gets a leading "0", and -1 is below 10, so it prints as "0-1".
    EXPECT_EQ(FormatTime(-1, -1, 0), "-1:0-1.00"); // an erased record's bytes 0xFF
    EXPECT_EQ(FormatDeviceDateTime(5, 3, 9, 7, 5, 0), "5.3.2009 7:05.00");
    EXPECT_EQ(FormatDeviceDateTime(1, 1, 200, 12, 30, 45), "1.1.2200 12:30.45"); // unsigned here
}

TEST_F(ShellFormat, DurationsTakeTheCzechPluralForms) {
    const struct {
        int a, b, c;
        const char* out;
    } cases[] = {
        {1, 2, 5, "1 den 2 hodiny 5 minut "},      {0, 0, 0, "0 dní 0 hodin 0 minut "},
        {2, 3, 4, "2 dny 3 hodiny 4 minuty "},     {1, 1, 1, "1 den 1 hodina 1 minuta "},
        {21, 22, 25, "21 dní 22 hodin 25 minut "}, // only exactly 1 .. 4 select the first forms
        {-1, -2, 11, "-1 dní -2 hodin 11 minut "}, {4, 5, 12, "4 dny 5 hodin 12 minut "},
    };
    // 1 selects "den", 2 to 4 select "dny" and anything else selects "dní", so 21 and -1 both give
    // "dní"; each part ends with a blank.
    for (auto& c : cases)
        EXPECT_EQ(FormatDuration(c.a, c.b, c.c), c.out) << c.a << " " << c.b << " " << c.c;
}

TEST_F(ShellFormat, RoundToDecimalsRoundsHalfAwayFromZero) {
    EXPECT_EQ(RoundToDecimals(2.5, 0), 3.0);
    EXPECT_EQ(RoundToDecimals(-2.5, 0), -3.0);
    // 1.2345 at two decimals is not a tie and goes down to 1.23; -1.235 at one decimal likewise
    // gives -1.2.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.2345, 2), 1.23);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.235, 1), -1.2);
    EXPECT_EQ(RoundToDecimals(0.4, 0), 0.0);
}

TEST_F(ShellFormat, ValuesTakeDecimalsByMagnitudeAndTheLocaleSeparator) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {48.9, "48,900"},     {49.0, "49,00"},     {-48.9, "-48,900"}, {999.99, "999,99"},
        {999.996, "1000,00"}, {1000.0, "1000"},    {-1000.4, "-1000"}, {1234567.5, "1234568"},
        {0.0, "0,000"},       {0.0005, "0,001"},   {-0.0004, "0,000"}, {0.125, "0,125"},
        {2.0625, "2,063"}, // a tie rounds away from zero
        {-49.0, "-49,00"},    {230.456, "230,46"}, {1e-9, "0,000"},
    };
    // A value below 49 in size gets three decimals, one below 1000 two and a larger one none. The
    // band comes from the unrounded value, so 999.996 prints "1000,00". -0.0004 prints without its
    // minus.
    for (auto& c : cases)
        EXPECT_EQ(FormatValue(c.in), c.out) << c.in;
}

TEST_F(ShellFormat, ValueTextAlwaysCarriesAFullStop) {
    // The separator is a full stop even under the comma locale; once the locale uses "." as well,
    // FormatValue gives the same text.
    EXPECT_EQ(FormatValueText(48.9f), "48.900");
    EXPECT_EQ(FormatValueText(230.5f), "230.50");
    EXPECT_EQ(FormatValueText(-1500.0f), "-1500");
    SetNumberLocale({".", ","});
    EXPECT_EQ(FormatValueText(1.5f), "1.500");
    EXPECT_EQ(FormatValue(1.5), "1.500");
}

TEST_F(ShellFormat, NumbersWithGrouping) {
    EXPECT_EQ(FormatNumber(1234567.891, 2, true), "1\u00A0234\u00A0567,89");
    EXPECT_EQ(FormatNumber(-999.5, 0, true), "-1\u00A0000");
    EXPECT_EQ(FormatNumber(12.0, 1, true), "12,0");
    SetNumberLocale({".", ","});
    EXPECT_EQ(FormatNumber(1234.5, 2, true), "1,234.50");
    EXPECT_EQ(FormatNumber(1234.5, 2), "1234.50");
}

TEST_F(ShellFormat, SameSecondAndTruncToMinute) {
    const double day = *EncodeDate(2024, 5, 17);
    auto at = [day](int h, int m, int s, int ms) { return day + *EncodeTime(h, m, s, ms); };
    EXPECT_TRUE(SameSecond(at(10, 0, 0, 0), at(10, 0, 0, 0)));
    EXPECT_TRUE(SameSecond(at(10, 0, 0, 999), at(10, 0, 0, 0)));
    // Times are compared by their whole second, not within one second of each other: 0.999 s and
    // 1.000 s differ by one millisecond but fall in different seconds.
    EXPECT_FALSE(SameSecond(at(10, 0, 0, 999), at(10, 0, 1, 0)));
    // Adding 1 moves a whole day, the unit of these values, so the same clock time on the next day
    // is not the same second.
    EXPECT_FALSE(SameSecond(at(10, 0, 0, 0), at(10, 0, 0, 0) + 1));
    EXPECT_DOUBLE_EQ(TruncToMinute(at(13, 47, 59, 999)), at(13, 47, 0, 0));
    EXPECT_DOUBLE_EQ(TruncToMinute(at(0, 0, 30, 0)), day);
}

TEST_F(ShellFormat, EventMasks) {
    EXPECT_EQ(DescribeEventMask(0), "");
    EXPECT_EQ(DescribeEventMask(0xFF), "invalid ");
    // Bits 0 to 4 take texts 1086 and 1101 to 1104, each framed in dashes, so 3 gives "-A--B-".
    // 0xFF gives text 1087 instead, and bits 5 to 7 add nothing, so 0x90 shows only "-E-".
    EXPECT_EQ(DescribeEventMask(3), "-A--B-");
    EXPECT_EQ(DescribeEventMask(0x1F), "-A--B--C--D--E-");
    EXPECT_EQ(DescribeEventMask(0x20), "");
    EXPECT_EQ(DescribeEventMask(0xE0), "");
    EXPECT_EQ(DescribeEventMask(0x90), "-E-");
}

TEST_F(ShellFormat, EveryProbeCodeSurvivesTheRoundTrip) {
    const struct {
        uint8_t code;
        const char* name;
        float nominal;
        const char* unit;
    } table[] = {
        {0, "5A", 5, ""},
        {1, "RC-LOOP 100A", 100, "A"},
        {2, "RC-LOOP 300A", 300, "A"},
        {3, "RC-LOOP 600A", 600, "A"},
        {4, "RC-LOOP 1000A", 1000, "A"},
        {5, "RC-AXI 1A", 1, "A"},
        {6, "RC-AXI 5A", 5, "A"},
        {7, "RC-AXI 30A", 30, "A"},
        {8, "RC-AXI 150A", 150, "A"},
        {9, "RC 100A", 100, "A"},
        {10, "RC 300A", 300, "A"},
        {11, "RC 600A", 600, "A"},
        {12, "RC 1000A", 1000, "A"},
        {13, "Teplota TM", 103.5389f, "\u00B0C"},
        {14, "Jiná sonda", 100, "A"},
    };
    // Code 13 reads text 2500 with " TM" appended and code 14 reads text 2502, so both follow the
    // installed language. Each name must parse back to its row's values.
    for (auto& row : table) {
        const std::string name = ProbeName(row.code);
        EXPECT_EQ(name, row.name);
        const ProbeInfo info = ParseProbeName(name);
        EXPECT_EQ(info.code, row.code) << name;
        EXPECT_EQ(info.nominal, row.nominal) << name;
        EXPECT_EQ(info.offset, row.code == 13 ? -40.35f : 0.0f) << name;
        EXPECT_EQ(info.unit, row.unit) << name;
    }
    for (int code : {15, 100, 255})
        EXPECT_EQ(ProbeName(static_cast<uint8_t>(code)), "?");
}

TEST_F(ShellFormat, TemperatureConstantsAreTheOriginalFloats) {
    const ProbeInfo info = ParseProbeName("x TM");
    uint32_t nominalBits, offsetBits;
    // The bit patterns are compared, so a float that is only nearly equal fails. Any name ending
    // in " TM" selects them.
    std::memcpy(&nominalBits, &info.nominal, 4);
    std::memcpy(&offsetBits, &info.offset, 4);
    EXPECT_EQ(nominalBits, 0x42CF13EBu);
    EXPECT_EQ(offsetBits, 0xC2216666u);
}

TEST_F(ShellFormat, ProbeNamesThatMatchNothingOrSeveralTests) {
    for (const char* name : {"", "?", "rc 100a", "LOOP 100A"}) {
        uint8_t code = 99;
        float nominal = 0, offset = 1;
        std::string unit = "x";
        // Every out-parameter is overwritten even when nothing matches: 99, 0, 1 and "x" become
        // the "5A" row's values. The match is case-sensitive, as "rc 100a" shows.
        ParseProbeName(name, code, nominal, offset, unit);
        EXPECT_EQ(code, 0) << name;
        EXPECT_EQ(nominal, 5.0f);
        EXPECT_EQ(offset, 0.0f);
        EXPECT_EQ(unit, "");
    }
    // "RC 1000A" gives 12, not the RC-LOOP code 4, so the text before the size is part of the
    // match.
    EXPECT_EQ(ParseProbeName("RC 1000A").code, 12);
    EXPECT_EQ(ParseProbeName("RC-LOOP 100A TM").code, 13); // the later test wins
    EXPECT_EQ(ParseProbeName("RC-AXI 150A").code, 8);
}

TEST_F(ShellFormat, AnEmptyText2502MatchesEveryName) {
    // This table replaces the fixture's, so 2500 reads "T" and every other id up to 2502 reads
    // "t<id>".
    InstallTexts({{2500, "T"}, {2502, ""}});
    EXPECT_EQ(ParseProbeName("RC 100A").code, 14);
    EXPECT_EQ(ParseProbeName("").code, 14);
}

} // namespace
