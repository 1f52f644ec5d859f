// The device settings' conversions, GSM files and filters, and the phase
// shift's picture, without a display or a monitor.
#include "setup/DisplaySettings.h"
#include "setup/GsmFile.h"
#include "setup/PhaseShift.h"
#include "setup/RelaySettings.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace vrx::test {
namespace {

// Each byte gets the value 7i + 3, so a byte copied to the wrong place shows up.
TEST(DisplayTable, ControlsKeepTheUninterpretedBytes) {
    DisplaySetup table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * 7 + 3);
    DisplayControls c = ControlsFromDisplay(table);
    // Byte 0 is the switching time, 3. Bytes 1 to 32 are all nonzero here (at most 7 × 32 + 3 =
    // 227), so every screen reads on.
    EXPECT_EQ(c.switchTime, 3);
    for (bool on : c.screens)
        EXPECT_TRUE(on);
    // Track bar at 1 and every box cleared: byte 0 = 1, bytes 1 .. 32 = 0,
    // the rest as read.
    c.switchTime = 1;
    c.screens.fill(false);
    // The table read before is passed in, so bytes the controls do not cover are carried over.
    const DisplaySetup sent = DisplayFromControls(c, table);
    EXPECT_EQ(sent[0], 1);
    for (size_t i = 1; i <= 32; ++i)
        EXPECT_EQ(sent[i], 0) << i;
    for (size_t i = 33; i < table.size(); ++i)
        EXPECT_EQ(sent[i], table[i]) << i;
    // A switching time of 0 cannot be shown on the track bar: it shows 1.
    table[0] = 0;
    EXPECT_EQ(ControlsFromDisplay(table).switchTime, 1);
}

TEST(DisplayTable, FourthInputCaptionsFollowTheProbe) {
    // Code 13 selects its own four captions; every other code tried gives the same default set.
    EXPECT_EQ(FourthInputCaptionIds(13), (std::array<int, 4>{242, 243, 244, 245}));
    for (uint8_t code : {0, 1, 12, 14, 200})
        EXPECT_EQ(FourthInputCaptionIds(code), (std::array<int, 4>{204, 212, 228, 231})) << int(code);
}

TEST(RelayControls, ReceivedLimitsShownAsTheSpinEditsHoldThem) {
    struct Case {
        float received; // whole percent as the command gives it
        bool on;
        int value;
    };
    // 655 reads as off and keeps the previous value 77. Other values read as on and are held
    // within 1 to 133, so 0 shows 1, and 200 or 654 show 133.
    const Case cases[] = {
        {110, true, 110}, {655, false, 77}, {0, true, 1}, {200, true, 133}, {654, true, 133}};
    for (const Case& k : cases) {
        RelayLimits limits;
        limits.limits.fill(k.received);
        RelayControls previous = InitialRelayControls();
        for (RelayRow& row : previous.rows)
            row.value = 77;
        const RelayControls c = RelayControlsFromLimits(limits, previous);
        for (const RelayRow& row : c.rows) {
            EXPECT_EQ(row.on, k.on) << k.received;
            EXPECT_EQ(row.value, k.value) << k.received;
        }
        // Without an energy value set, the energy row is off and its text reads 0.
        EXPECT_FALSE(c.energyOn);
        EXPECT_EQ(c.energyText, "0");
    }
}

TEST(RelayControls, EnergyTextAndOffRows) {
    // Decimal comma, so 1000,5 parses.
    SetNumberLocale({",", " "});
    RelayControls c = InitialRelayControls();
    // The initial rows start at 110 for the first row and 90 for the tenth.
    EXPECT_EQ(c.rows[0].value, 110);
    EXPECT_EQ(c.rows[9].value, 90);
    c.rows[0] = {true, 115};
    c.energyOn = true;
    c.energyText = "1000,5";
    std::optional<RelayLimits> limits = RelayLimitsFromControls(c);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->limits[0], 115.0f);
    // Rows left off are sent as RelayOffMarker.
    for (size_t i = 1; i < limits->limits.size(); ++i)
        EXPECT_EQ(limits->limits[i], RelayOffMarker);
    EXPECT_EQ(limits->energy, 1000.5f);
    // A decimal point under the comma locale, a value beyond float, a unit suffix, letters and an
    // empty text are all refused.
    for (const char* bad : {"abc", "", "1.5", "1e999", "12 kWh"}) {
        c.energyText = bad;
        EXPECT_FALSE(RelayLimitsFromControls(c)) << bad;
    }
    // With the energy row off its text does not matter.
    c.energyOn = false;
    limits = RelayLimitsFromControls(c);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->energy, 0.0f);
    // A received energy limit is shown formatted.
    RelayLimits received;
    received.limits.fill(655);
    received.energy = 1024.0f;
    // Limits of 655 switch every row off, but a nonzero energy turns the energy row on, shown
    // without decimals.
    const RelayControls shown = RelayControlsFromLimits(received, InitialRelayControls());
    EXPECT_TRUE(shown.energyOn);
    EXPECT_EQ(shown.energyText, "1024");
    SetNumberLocale({".", ","});
}

// Each limit has a distinct value, so offsets in the file and the record can be told apart.
GsmControls SampleGsm() {
    GsmControls c;
    c.text = "Porucha v rozvodne";
    c.email = "servis@example.cz";
    c.number = "+420123456789";
    c.sendSms = true;
    c.sendEmail = true;
    c.regular = true;
    c.period = 24;
    c.limits = {110, 111, 112, 90, 91, 92, 120, 121, 122, 129};
    c.hour = 7;
    c.minute = 30;
    c.second = 15;
    return c;
}

void ExpectSameGsm(const GsmControls& a, const GsmControls& b) {
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.email, b.email);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.sendSms, b.sendSms);
    EXPECT_EQ(a.sendEmail, b.sendEmail);
    EXPECT_EQ(a.regular, b.regular);
    EXPECT_EQ(a.period, b.period);
    EXPECT_EQ(a.limits, b.limits);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.second, b.second);
}

TEST(GsmFiles, RoundTripThroughTheFile) {
    TempDir dir;
    const std::string path = dir.File("alarm.gsm");
    // A longer old file is replaced whole: no tail of it survives.
    ASSERT_TRUE(WriteFileAtomic(path, std::string(400, 'x')));
    ASSERT_EQ(WriteGsmFile(path, SampleGsm()), GsmFileStatus::Ok);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // 166 bytes: the gsm mark, the text from 3, the e-mail from 67, the number from 131, the
    // period at 144, the time from 145 to 152, and the ten limits ending at 165.
    ASSERT_EQ(bytes.size(), 166u);
    EXPECT_EQ(bytes.substr(0, 3), "gsm");
    EXPECT_EQ(static_cast<uint8_t>(bytes[144]), 24);
    EXPECT_EQ(bytes[153], 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[165]), 129);
    EXPECT_EQ(bytes.substr(67, 17), "servis@example.cz");
    EXPECT_EQ(bytes[67 + 17], '\0');
    // The time is a date-time double of that time of day, little-endian.
    uint64_t bits = 0;
    // Builds the eight bytes into a double, low byte first. 7:30:15 is 27015 / 86400 of a day.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<uint8_t>(bytes[145 + static_cast<size_t>(i)]);
    EXPECT_NEAR(std::bit_cast<double>(bits), (7 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
    GsmControls loaded;
    ASSERT_EQ(ReadGsmFile(path, loaded), GsmFileStatus::Ok);
    ExpectSameGsm(loaded, SampleGsm());
}

TEST(GsmFiles, TextsAreWindows1250AndCutToTheirFields) {
    GsmControls c = SampleGsm();
    // Each text is too long for its field: 70 letters for 64 bytes, and 17 number characters for
    // 13.
    c.text = std::string(70, 'a');
    c.number = "+4201234567890123";
    c.email = "žluťoučký@kůň.cz";
    const std::string bytes = GsmFileBytes(c);
    ASSERT_EQ(bytes.size(), 166u);
    EXPECT_EQ(bytes.substr(3, 64), std::string(64, 'a')); // no terminator
    EXPECT_EQ(bytes.substr(131, 13), "+420123456789");
    EXPECT_EQ(static_cast<uint8_t>(bytes[67]), 0x9E); // ž in Windows-1250
    GsmControls back;
    ASSERT_EQ(ParseGsmFile(bytes, back), GsmFileStatus::Ok);
    EXPECT_EQ(back.text, std::string(64, 'a'));
    EXPECT_EQ(back.number, "+420123456789");
    // The e-mail comes back as UTF-8 after its Windows-1250 round trip.
    EXPECT_EQ(back.email, "žluťoučký@kůň.cz");
}

TEST(GsmFiles, DamagedFilesChangeNothing) {
    const std::string good = GsmFileBytes(SampleGsm());
    // Writes t as a little-endian double into the time field at 145.
    auto withTime = [&good](double t) {
        std::string b = good;
        const uint64_t bits = std::bit_cast<uint64_t>(t);
        for (size_t i = 0; i < 8; ++i)
            b[145 + i] = static_cast<char>(bits >> (8 * i) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        GsmFileStatus status;
    };
    // An empty file or a wrong mark gives NotGsmFile. The right mark with the wrong length or an
    // unusable time gives Damaged.
    const Case cases[] = {
        {"empty", "", GsmFileStatus::NotGsmFile},
        {"wrong magic", "GSM" + good.substr(3), GsmFileStatus::NotGsmFile},
        {"short", good.substr(0, 100), GsmFileStatus::Damaged},
        {"long", good + "tail", GsmFileStatus::Damaged},
        {"NaN time", withTime(std::numeric_limits<double>::quiet_NaN()), GsmFileStatus::Damaged},
        {"infinite time", withTime(std::numeric_limits<double>::infinity()), GsmFileStatus::Damaged},
        {"time far beyond any date", withTime(1e300), GsmFileStatus::Damaged},
    };
    for (const Case& k : cases) {
        GsmControls out;
        out.text = "unchanged";
        EXPECT_EQ(ParseGsmFile(k.bytes, out), k.status) << k.what;
        EXPECT_EQ(out.text, "unchanged") << k.what;
        // Every status tried has a message text.
        EXPECT_NE(GsmFileMessageId(k.status), 0);
    }
    GsmControls out;
    TempDir dir;
    EXPECT_EQ(ReadGsmFile(dir.File("missing.gsm"), out), GsmFileStatus::CannotOpen);
    // A folder that does not exist cannot be written, so CannotWrite.
    EXPECT_EQ(WriteGsmFile(dir.File("no/such/folder.gsm"), out), GsmFileStatus::CannotWrite);
    // A time with a date part keeps only its time of day; values beyond the
    // spin edits' ranges show at their bounds.
    std::string dated = withTime(45000.75);
    dated[144] = 0;         // period 0
    dated[156] = char(200); // U1 rise 200 %
    ASSERT_EQ(ParseGsmFile(dated, out), GsmFileStatus::Ok);
    // 45000.75 keeps only 0.75 of a day, which is 18:00. Period 0 shows as 1, and a rise of 200
    // shows as 129.
    EXPECT_EQ(out.hour, 18);
    EXPECT_EQ(out.minute, 0);
    EXPECT_EQ(out.period, 1);
    EXPECT_EQ(out.limits[0], 129);
}

TEST(GsmRecord, ImpossibleTimesRejectedWhole) {
    // The limits fill options in order from byte 3 (U1 rise at 3, U1 drop at 6, I0 rise at 12).
    // The period is at 2, and the hour and minute are at 14 and 15.
    GsmSettings s = GsmSettingsFromControls(SampleGsm());
    EXPECT_EQ(s.options[0], 1);
    EXPECT_EQ(s.options[2], 24);
    EXPECT_EQ(s.options[3], 110);  // U1 rise
    EXPECT_EQ(s.options[6], 90);   // U1 drop
    EXPECT_EQ(s.options[12], 129); // I0 rise
    EXPECT_EQ(s.options[14], 7);
    EXPECT_EQ(s.options[15], 30);
    GsmControls out;
    ASSERT_TRUE(GsmControlsFromSettings(s, out));
    ExpectSameGsm(out, SampleGsm());
    // Hour 24 in byte 14, or 60 in byte 15 or 16, refuses the record and leaves kept unchanged.
    for (size_t byte : {14u, 15u, 16u}) {
        GsmSettings bad = s;
        bad.options[byte] = byte == 14 ? 24 : 60;
        GsmControls kept;
        kept.text = "kept";
        EXPECT_FALSE(GsmControlsFromSettings(bad, kept)) << byte;
        EXPECT_EQ(kept.text, "kept");
    }
    // Flags other than 0 read as on.
    s.options[1] = 7;
    ASSERT_TRUE(GsmControlsFromSettings(s, out));
    EXPECT_TRUE(out.sendEmail);
}

TEST(GsmFilters, MessageTextAndSmsNumber) {
    struct Case {
        const char* typed;
        const char* kept;
        int beeps;
        int removed;
    };
    const Case text[] = {
        {"Výpadek fáze č", "Vypadek faze c", 3, 0}, {"cena 5 €", "cena 5 ", 2, 1}, {"plain", "plain", 0, 0}};
    for (const Case& k : text) {
        const FilteredText f = FilterMessageText(k.typed);
        EXPECT_EQ(f.text, k.kept) << k.typed;
        EXPECT_EQ(f.beeps, k.beeps) << k.typed;
        EXPECT_EQ(f.removed, k.removed) << k.typed;
    }
    // The text is cut to its 64-byte field.
    EXPECT_EQ(FilterMessageText(std::string(80, 'x')).text.size(), 64u);
    // The number keeps digits and a single leading plus, up to 13 characters. Each dropped
    // character beeps.
    const Case number[] = {{"+420 123", "+420123", 1, 1},
                           {"12+3a", "123", 2, 2},
                           {"++1", "+1", 1, 1},
                           {"12345678901234", "1234567890123", 1, 1}};
    for (const Case& k : number) {
        const FilteredText f = FilterSmsNumber(k.typed);
        EXPECT_EQ(f.text, k.kept) << k.typed;
        EXPECT_EQ(f.beeps, k.beeps) << k.typed;
    }
    // The cases show that one at sign and a dot after it are needed.
    EXPECT_TRUE(IsPlausibleEmail("a@b.cz"));
    EXPECT_FALSE(IsPlausibleEmail("a@b@c.cz"));
    EXPECT_FALSE(IsPlausibleEmail("ab.cz"));
    EXPECT_FALSE(IsPlausibleEmail("a@bcz"));
    // Each CR and each LF becomes one blank.
    EXPECT_EQ(ModemIdentityLine("SIM900\r\nR11.0\n"), "SIM900  R11.0 ");
}

TEST(PhaseShift, AnglesAndPowerFactor) {
    SetNumberLocale({".", ","});
    // 6 rad is 343.77 degrees, rounded to 344. -0.3 is held at 0, and NaN gives no value.
    EXPECT_EQ(DegreesFromRadians(6.0f), 344);
    EXPECT_EQ(DegreesFromRadians(-0.3f), 0);
    EXPECT_EQ(DegreesFromRadians(6.3f), 359); // 360.96 is kept at 359
    EXPECT_EQ(DegreesFromRadians(std::nanf("")), std::nullopt);
    // 359 degrees is 359 × π / 180.
    EXPECT_NEAR(RadiansFromDegrees(359), 6.265732f, 1e-6f);
    EXPECT_EQ(RadiansFromDegrees(0), 0.0f);
    // cos 343° = 0.9563, shown with three decimals.
    EXPECT_EQ(PowerFactorText(343), "0.956");
}

TEST(PhaseShift, PictureGeometryAtTheQuarters) {
    SetNumberLocale({".", ","});
    struct Case {
        int degrees;
        const char* factor;
        int dx, dy; // direction of the red tip from the centre (-1, 0, 1)
    };
    const Case cases[] = {{0, "1.000", 1, 0},
                          {90, "0.000", 0, -1},
                          {180, "-1.000", -1, 0},
                          {270, "0.000", 0, 1},
                          {359, "1.000", 1, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(PowerFactorText(k.degrees), k.factor) << k.degrees;
        // A 169-pixel square puts the centre at 83 and the circle's right edge at 168.
        const PhaseShiftPicture p = PhaseShiftGeometry(k.degrees, 169, 169);
        EXPECT_EQ(p.centre, (PicturePoint{83, 83}));
        EXPECT_EQ(p.circleRight, 168);
        // r + 10 = 83 pixels from the centre along the angle.
        const int dx = p.tip.x - p.centre.x, dy = p.tip.y - p.centre.y;
        // Offsets of one pixel count as 0 to allow for rounding.
        auto sign = [](int v) { return v > 1 ? 1 : v < -1 ? -1 : 0; };
        EXPECT_EQ(sign(dx), k.dx) << k.degrees;
        EXPECT_EQ(sign(dy), k.dy) << k.degrees;
        EXPECT_NEAR(std::hypot(dx, dy), 83, 1.5) << k.degrees;
        // Every endpoint of every line stays within 0 to 167.
        for (const PictureLine& l : p.lines)
            for (PicturePoint q : {l.from, l.to}) {
                EXPECT_GE(q.x, 0);
                EXPECT_LE(q.x, 167);
                EXPECT_GE(q.y, 0);
                EXPECT_LE(q.y, 167);
            }
    }
    // At 0 degrees the shaft lies on the reference arrow.
    const PhaseShiftPicture zero = PhaseShiftGeometry(0, 169, 169);
    const PictureLine& reference = zero.lines[6];
    const PictureLine& shaft = zero.lines[9];
    EXPECT_EQ(reference.colour, PictureColour::Black);
    EXPECT_EQ(shaft.colour, PictureColour::Red);
    EXPECT_EQ(shaft.from, reference.from);
    EXPECT_EQ(shaft.to.y, reference.from.y);
}

} // namespace
} // namespace vrx::test
