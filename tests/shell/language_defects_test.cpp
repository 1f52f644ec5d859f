// A file that gives no texts is refused with a message that can be read,
// keeping the language and the stored choice; a stored choice that cannot be
// loaded at start falls back to the shipped English file, with one message;
// a damaged copy of the English file gives every text of its good lines and
// keeps the others, with one message naming the file and the line.
// The language window's refusal is in language_window_defects_test.cpp.
#include "shell/LanguageFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vrx::test {
namespace {

const std::string English = std::string(VRX20_SOURCE_DIR) + "/lang/english.lng";

std::string Read(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

class LanguageDefectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFileAtomic(notLanguage, std::string(4000, '\x01') + "VRX data, no texts\r\n"));
        ASSERT_TRUE(WriteFileAtomic(LanguageChoicePath(), English));
        ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);
    }
    TempSettingsFolder settings;
    RecordingUi ui;
    std::string notLanguage = settings.File("data.vrx");
};

TEST_F(LanguageDefectsTest, ChoosingAFileWithoutTextsChangesNothing) {
    const LanguageLoadResult result = ChooseLanguageFile(notLanguage);
    EXPECT_EQ(result.status, LanguageLoadStatus::Refused);
    EXPECT_EQ(Read(LanguageChoicePath()), English);
    EXPECT_EQ(GetText(80), "Language");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_FALSE(GetText(ui.shown[0].textId).empty());
    EXPECT_FALSE(GetText(ui.shown[0].captionId).empty());
}

TEST_F(LanguageDefectsTest, StoredChoiceThatCannotBeLoadedFallsBackToEnglish) {
    InstallNumberedLanguage();
    for (const std::string& choice : {notLanguage, settings.File("gone.lng")}) {
        SCOPED_TRACE(choice);
        ui.shown.clear();
        ASSERT_TRUE(WriteFileAtomic(LanguageChoicePath(), choice));
        LanguageLoadResult result = LoadLanguageFile();
        EXPECT_EQ(result.status, LanguageLoadStatus::FellBackToEnglish);
        EXPECT_EQ(GetText(80), "Language");
        EXPECT_EQ(Read(LanguageChoicePath()), choice) << "the choice is kept";
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_FALSE(GetText(ui.shown[0].textId).empty());
        // The window reloads on every activation: the message is not repeated.
        LoadLanguageFile();
        EXPECT_EQ(ui.shown.size(), 1u);
    }
}

// The lines of a language file (without their CR LF) and back.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t lf; (lf = bytes.find("\r\n", from)) != std::string::npos; from = lf + 2)
        lines.push_back(bytes.substr(from, lf - from));
    return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Copies of the English file whose every text reads "Z " + the English text,
// damaged at the line of text 1412 (the link window's Stop; file line 1414,
// after the comment and the name). The texts after it (1413 OK, 1414 Cancel,
// the last text) must come from the copy, the damaged ones stay English.
TEST_F(LanguageDefectsTest, ADamagedCopyGivesItsGoodLinesAndKeepsTheTextsInForce) {
    constexpr int kDamagedId = 1412, kDamagedLine = kDamagedId + 2, kLastId = 2917;
    const std::vector<std::string> english = Lines(Read(English));
    ASSERT_EQ(english.size(), static_cast<size_t>(kLastId + 2));
    auto englishText = [&](int id) {
        const std::string& line = english[static_cast<size_t>(id + 1)];
        return line.substr(line.find('=') + 1);
    };

    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> damage; // `lines[id + 1]` holds text `id`
        std::vector<int> stay;                                 // ids that keep the English text
        std::vector<int> taken;                                // ids that take the copy's text
    };
    auto at = [](std::vector<std::string>& lines, int id) -> std::string& {
        return lines[static_cast<size_t>(id + 1)];
    };
    auto textOf = [](const std::string& line) { return line.substr(line.find('=') + 1); };
    const Case cases[] = {
        {"a line lacking its number",
         [&](auto& l) { at(l, kDamagedId) = textOf(at(l, kDamagedId)); },
         {kDamagedId},
         {1, kDamagedId - 1, kDamagedId + 1, kDamagedId + 2, kLastId}},
        {"a line whose number is empty",
         [&](auto& l) { at(l, kDamagedId) = "=" + textOf(at(l, kDamagedId)); },
         {kDamagedId},
         {kDamagedId - 1, kDamagedId + 1, kLastId}},
        {"a duplicated id",
         [&](auto& l) {
             at(l, kDamagedId) = std::to_string(kDamagedId - 1) + "=" + textOf(at(l, kDamagedId));
         },
         {kDamagedId},
         {kDamagedId - 1, kDamagedId + 1, kLastId}},
        {"a number out of order",
         [&](auto& l) { std::swap(at(l, kDamagedId), at(l, kDamagedId + 1)); },
         {},
         {kDamagedId - 1, kDamagedId, kDamagedId + 1, kLastId}},
        {"a non-numeric id",
         [&](auto& l) { at(l, kDamagedId) = "14l2=" + textOf(at(l, kDamagedId)); },
         {kDamagedId},
         {kDamagedId - 1, kDamagedId + 1, kLastId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = english;
        for (int id = 1; id <= kLastId; ++id) {
            std::string& line = at(lines, id);
            line.insert(line.find('=') + 1, "Z ");
        }
        c.damage(lines);
        const std::string copy = settings.File("damaged.lng");
        ASSERT_TRUE(WriteFileAtomic(copy, Joined(lines)));
        ui.shown.clear();

        const LanguageLoadResult result = ChooseLanguageFile(copy);
        EXPECT_EQ(result.status, LanguageLoadStatus::Damaged);
        EXPECT_EQ(result.damagedLine, kDamagedLine);
        for (int id : c.stay)
            EXPECT_EQ(GetText(id), englishText(id)) << "id " << id;
        for (int id : c.taken)
            EXPECT_EQ(GetText(id), "Z " + englishText(id)) << "id " << id;
        // One message, in the texts now in force, naming the file and the line.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].textId, 2510);
        EXPECT_EQ(ui.shown[0].text, FillText(2510, {copy, std::to_string(kDamagedLine)}));
        EXPECT_NE(ui.shown[0].text.find(copy + "\" is damaged at line 1414"), std::string::npos);
        // The language window loads the choice again on every activation.
        LoadLanguageFile();
        EXPECT_EQ(ui.shown.size(), 1u);

        ASSERT_EQ(ChooseLanguageFile(English).status, LanguageLoadStatus::Loaded);
    }

    // Files that give no text at all change nothing, with one message.
    for (const std::string& bytes : {std::string(), std::string("// only a comment\r\n#Empty\r\n")}) {
        const std::string empty = settings.File("empty.lng");
        ASSERT_TRUE(WriteFileAtomic(empty, bytes));
        ui.shown.clear();
        EXPECT_EQ(ChooseLanguageFile(empty).status, LanguageLoadStatus::Refused);
        EXPECT_EQ(ui.TextIds(), std::vector<int>{2499});
        EXPECT_EQ(GetText(kDamagedId), englishText(kDamagedId));
        EXPECT_EQ(CurrentLanguage().name, "English");
    }
}

} // namespace
} // namespace vrx::test
