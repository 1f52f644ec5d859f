// A file that gives no texts is refused with a message that can be read,
// keeping the language and the stored choice; a stored choice that cannot be
// loaded at start falls back to the shipped English file, with one message.
// The language window's refusal is in language_window_defects_test.cpp.
#include "shell/LanguageFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vrx::test
