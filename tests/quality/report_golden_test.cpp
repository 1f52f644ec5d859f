// An events-heavy report pinned byte for byte: the document's lines and its
// RTF are compared by length and FNV-1a hash against what the writer gave
// before it was made faster, so that no speed-up changes a byte. The file
// has an event in every record (every status byte, 0xFF among them), Czech
// letters, braces and backslashes in the texts, records across midnight, a
// gap, a clock set back, overloads and missing values.
#include "ReportFixture.h"

#include "quality/ReportRtf.h"
#include "quality/ReportSections.h"
#include "quality/SummaryReport.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <cinttypes>
#include <cstdio>

namespace vrx::test {
namespace {

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex(uint64_t h) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

class ReportGolden : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        LanguageTable table;
        for (int id = 1; id <= 3000; ++id)
            table.texts.push_back("T" + std::to_string(id));
        const auto set = [&](int id, const char* text) { table.texts[static_cast<size_t>(id - 1)] = text; };
        set(1086, "Přepětí {U}");
        set(1087, "Výpadek \\ napětí");
        set(1101, "Podpětí");
        set(1102, "Flikr – Plt");
        set(1104, "Změna kmitočtu");
        set(2753, "MAXIMUM Ž");
        set(2754, "MINIMUM Ů");
        set(2777, "Události");
        SetLanguageTable(std::move(table), true);
        SetNumberLocale({",", " "});
    }
};

TEST_F(ReportGolden, EventInEveryRecordGivesTheSameLinesAndRtf) {
    vrxsim::Measurement m;
    m.quantities = {U1max, U1min, U1pru, U2pru, I1max, I1pru, I0pru};
    m.intervalSeconds = 60;
    m.start = {2009, 12, 31, 22, 7, 0};
    m.recordCount = 3000;
    for (int r = 0; r < m.recordCount; ++r)
        m.events.push_back({r, static_cast<uint8_t>(r * 7 % 256)});
    m.jumps = {{700, 95}, {1500, -30}};
    m.overloadEvery = 97;
    m.missingEvery = 131;
    m.texts = {Utf8ToCp1250("Měření č. 1 {A}"), Utf8ToCp1250("Žluťoučký kůň \\"), Utf8ToCp1250("Řehoř")};
    LoadedDataFile model;
    const std::string path = Load("golden.vrx", m, model);
    const ReportDocument doc = BuildSummaryReport(path, model).document;

    std::string text;
    for (const std::string& line : doc.Lines())
        text += line + "\n";
    const std::string rtf = WriteRtf(doc);
    // What the hashes cover: Czech event texts with braces and backslashes.
    EXPECT_NE(text.find("\tVýpadek \\ napětí \n"), std::string::npos);
    EXPECT_NE(rtf.find("-P\\u345\\'f8ep\\u283\\'ect\\u237\\'ed \\{U\\}--Podp"), std::string::npos);
    EXPECT_EQ(doc.Paragraphs().size(), 3086u);
    // The means of the minima and maxima are named in the language ("U1T2913").
    EXPECT_NE(text.find("\tU1T2913\t"), std::string::npos);
    EXPECT_EQ(text.size(), 161819u);
    EXPECT_EQ(Hex(Fnv1a(text)), "2aa296aa069d31db");
    // The header names the page (A4 on its side) in a line of its own.
    EXPECT_NE(
        rtf.find(
            "}\r\n\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt1134\\margb1134\\landscape\r\n"),
        std::string::npos);
    // Twenty paragraphs carry \keepn (six bytes each): the eight headings
    // and the empty lines under them, the two histogram tables' heading
    // lines and their first rows.
    EXPECT_EQ(rtf.size(), 415908u);
    EXPECT_EQ(Hex(Fnv1a(rtf)), "442933c58df4a4cb");

    // The file on disk holds the same bytes.
    const std::string rtfPath = dir.File("golden.rtf");
    ASSERT_TRUE(SaveReportRtf(rtfPath, doc));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(rtfPath, saved));
    EXPECT_TRUE(saved == rtf);
}

} // namespace
} // namespace vrx::test
