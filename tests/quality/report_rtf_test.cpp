// The RTF writer: escapes, Czech letters for code-page and Unicode readers,
// the document's formats and tab stops, and a whole report read back by an
// independent reader (pandoc) into the same lines.
#include "ReportFixture.h"

#include "quality/ReportRtf.h"
#include "quality/ReportSections.h"
#include "quality/SummaryReport.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace vrx::test {
namespace {

std::string Rtf(std::string_view text) {
    std::string out;
    AppendRtfText(out, text);
    return out;
}

TEST(ReportRtfText, EscapesAndCharacters) {
    struct Case {
        const char* text;
        const char* rtf;
    };
    const Case cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"\tx\t", "\\tab x\\tab "},
        {"\\par}{\\rtf1", "\\\\par\\}\\{\\\\rtf1"},
        {"Příliš žluťoučký kůň", "P\\u345\\'f8\\u237\\'edli\\u353\\'9a \\u382\\'9elu\\u357\\'9dou"
                                 "\\u269\\'e8k\\u253\\'fd k\\u367\\'f9\\u328\\'f2"},
        {"20 °C €", "20 \\u176\\'b0C \\u8364\\'80"},
        {"→ x", "\\u8594? x"},                       // not in Windows-1250
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // outside 16 bits: a surrogate pair
        {"a\x01\r\nb", "ab"},                        // control characters are dropped
        {"\xFF!", "\\u-3?!"},                        // a byte that is no UTF-8 stands for U+FFFD
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rtf(c.text), c.rtf) << c.text;
}

TEST(ReportRtfText, DocumentFormatsAndTabStops) {
    ReportDocument doc;
    doc.SetTabStops({10, 200});
    doc.AddLine(HeadingFormat(), "\tHead");
    doc.AddEmptyLines(1);
    doc.AddLine(TableFormat(), "\ta\tb");
    const std::string rtf = WriteRtf(doc);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u);
    EXPECT_NE(
        rtf.find("{\\f0\\froman\\fcharset238 Times New Roman;}{\\f1\\fswiss\\fcharset238 Arial Narrow;}"),
        std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\tx200\\tx4000\\plain\\f0\\fs28\\b \\tab Head\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\tx200\\tx4000\\plain\\f0\\fs28\\b \\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\plain\\f1\\fs16 \\tab a\\tab b\\par"), std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

// Blanks and TABs collapse to one blank, ends trimmed, empty lines dropped:
// what a plain-text reading of the RTF keeps of a line.
std::vector<std::string> Normalised(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string n;
        for (char c : line) {
            const bool blank = c == ' ' || c == '\t';
            if (blank && (n.empty() || n.back() == ' '))
                continue;
            n += blank ? ' ' : c;
        }
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        if (!n.empty())
            out.push_back(n);
    }
    return out;
}

class ReportRtfFile : public ReportTest {};

TEST_F(ReportRtfFile, PandocReadsTheSameLinesWithCzechLetters) {
    if (std::system("pandoc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pandoc is not installed (scripts/deps.sh installs it)";
    vrxsim::Measurement m;
    m.quantities = {U1max, U1pru, I1pru};
    m.recordCount = 30;
    m.events = {{4, 3}, {9, 255}};
    m.texts = {Utf8ToCp1250("Měření č. 1 {A}"), Utf8ToCp1250("Žluťoučký kůň \\"), Utf8ToCp1250("Řehoř")};
    LoadedDataFile model;
    const std::string path = Load("czech.vrx", m, model);
    const ReportDocument doc = BuildSummaryReport(path, model).document;
    const std::string rtfPath = dir.File("report.rtf");
    ASSERT_TRUE(SaveReportRtf(rtfPath, doc));

    const std::string command = "pandoc -f rtf -t plain --wrap=none '" + rtfPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);

    const std::vector<std::string> read = Normalised(SplitLines(text));
    const std::vector<std::string> expected = Normalised(doc.Lines());
    EXPECT_EQ(read, expected);
    EXPECT_NE(text.find("Měření č. 1 {A}"), std::string::npos);
    EXPECT_NE(text.find("Žluťoučký kůň \\"), std::string::npos);
}

// A word processor keeps each heading and the empty line under it with the
// section's first line, and each histogram table's heading line with its
// first two rows: those paragraphs carry \keepn, no other does, and each
// chain of them ends at a line with text.
TEST_F(ReportRtfFile, HeadingsAreKeptWithTheLinesUnderThem) {
    vrxsim::Measurement m;
    m.quantities = {U1max, U1pru, I1pru};
    m.recordCount = 30;
    m.events = {{4, 3}};
    LoadedDataFile model;
    const std::string path = Load("kept.vrx", m, model);
    const ReportDocument doc = BuildSummaryReport(path, model).document;
    const std::string rtf = WriteRtf(doc);
    // The RTF's paragraphs: from \pard to \par.
    std::vector<bool> keepn;
    for (size_t at = rtf.find("\\pard"), end; (end = rtf.find("\\par\r\n", at)) != std::string::npos;
         at = end + 6)
        keepn.push_back(rtf.substr(at, end - at).find("\\keepn") != std::string::npos);
    const std::vector<ReportParagraph>& p = doc.Paragraphs();
    ASSERT_EQ(keepn.size(), p.size());

    const auto heading = [&](size_t k) { return p[k].format == HeadingFormat() && !p[k].runs.empty(); };
    const auto tableHeads = [&](size_t k) { return p[k].Text().find("\t0%-10%\t") != std::string::npos; };
    for (size_t k = 0; k < p.size(); ++k) {
        const bool under = k > 0 && (heading(k - 1) || tableHeads(k - 1));
        EXPECT_EQ(keepn[k], heading(k) || tableHeads(k) || under) << k << ": " << p[k].Text();
        if (k > 0 && keepn[k - 1] && !keepn[k])
            EXPECT_FALSE(p[k].runs.empty()) << "kept with an empty line: " << k;
    }
    EXPECT_FALSE(keepn.back());
    // The sections named.
    for (const char* text : {"\tT2731", "\tT954 ", "\tT2777", "\tT2787"}) {
        const auto at = std::find_if(p.begin(), p.end(),
                                     [&](const ReportParagraph& q) { return q.Text().rfind(text, 0) == 0; });
        ASSERT_NE(at, p.end()) << text;
        EXPECT_TRUE(keepn[static_cast<size_t>(at - p.begin())]) << text;
    }
}

TEST_F(ReportRtfFile, FailedSaveLeavesNoFile) {
    ReportDocument doc;
    doc.AddLine("x");
    std::string error;
    const std::string target = dir.File("missing-folder/report.rtf");
    EXPECT_FALSE(SaveReportRtf(target, doc, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FileExists(target));
}

} // namespace
} // namespace vrx::test
