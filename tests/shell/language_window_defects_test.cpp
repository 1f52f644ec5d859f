// The language window refuses a file that gives no texts with a message that
// can be read, keeping the language, its table and the stored choice; a
// damaged file chosen there is reported once, not again at the window's
// next activation, and the link window keeps texts on its buttons.
#include "shell/Jazyk.h"
#include "shell/LanguageFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

TEST(LanguageWindowDefects, WindowRefusesAFileWithoutTexts) {
    TempSettingsFolder settings;
    RecordingUi ui;
    const std::string english = std::string(VRX20_SOURCE_DIR) + "/lang/english.lng";
    const std::string notLanguage = settings.File("data.vrx");
    ASSERT_TRUE(WriteFileAtomic(notLanguage, std::string(4000, '\x01') + "VRX data, no texts\r\n"));
    ASSERT_TRUE(WriteFileAtomic(LanguageChoicePath(), english));
    ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);

    App();
    TForm_jazyk window(nullptr);
    window.RunOpenDialog = [&](std::string& path) {
        path = notLanguage;
        return true;
    };
    ui.shown.clear();
    window.SpeedButton1Click();
    std::string choice;
    ReadWholeFile(LanguageChoicePath(), choice);
    EXPECT_EQ(choice, english);
    EXPECT_EQ(GetText(80), "Language");
    EXPECT_GT(window.Jazyk->model()->rowCount(), 2000);
    EXPECT_EQ(ui.TextIds().size(), 1u);
}

TEST(LanguageWindowDefects, ADamagedFileIsReportedOnceAndLaterTextsStay) {
    TempSettingsFolder settings;
    RecordingUi ui;
    const std::string english = std::string(VRX20_SOURCE_DIR) + "/lang/english.lng";
    ASSERT_TRUE(WriteFileAtomic(LanguageChoicePath(), english));
    ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);
    // A copy with one line lacking its number early on (text 5).
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(english, bytes));
    const size_t line = bytes.find("\r\n5=") + 2;
    bytes.erase(line, 2);
    const std::string damaged = settings.File("damaged.lng");
    ASSERT_TRUE(WriteFileAtomic(damaged, bytes));

    App();
    TForm_jazyk window(nullptr);
    window.RunOpenDialog = [&](std::string& path) {
        path = damaged;
        return true;
    };
    ui.shown.clear();
    window.SpeedButton1Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2510});
    window.FormActivate(); // opened again
    EXPECT_EQ(ui.TextIds().size(), 1u);
    // The link window's column heads and Search, Stop, OK and Cancel.
    for (int id = 1401; id <= 1414; ++id)
        EXPECT_FALSE(GetText(id).empty()) << id;
    EXPECT_EQ(GetText(1411), "&Search ports");
    EXPECT_EQ(window.Jazyk->model()->rowCount(), 2917);
}

} // namespace
} // namespace vrx::test
