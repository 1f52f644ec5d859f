// The language window refuses a file that gives no texts with a message that
// can be read, keeping the language, its table and the stored choice.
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

} // namespace
} // namespace vrx::test
