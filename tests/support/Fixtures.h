#pragma once
// Scaffolding shared by the test suites: the application object for window
// tests, language tables, temporary folders and a settings folder.
#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

#if __has_include(<QApplication>)
#include <QApplication>
#define VRX20_TEST_HAS_WIDGETS 1
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vrx::test {

#ifdef VRX20_TEST_HAS_WIDGETS
// The one application object of a window test executable (one that links
// the widgets). Without a display the windows are drawn offscreen.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "vrx20-test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Made once and never destroyed: the input devices that mouse and key
    // events create are registered after it, and an application destroyed
    // at exit would reach their registry gone before it.
    static QApplication* app = qApp ? qobject_cast<QApplication*>(qApp) : new QApplication(argc, argv);
    return *app;
}
#endif

// Every text id k reads "T<k>", so messages and captions can be told apart by
// their text.
inline void InstallNumberedLanguage(int count = 3000) {
    LanguageTable table;
    table.name = "numbered";
    for (int id = 1; id <= count; ++id)
        table.texts.push_back("T" + std::to_string(id));
    SetLanguageTable(std::move(table), true);
}

// The shipped English texts, so that window pictures read as the user sees
// them. False when the file cannot be read.
inline bool InstallShippedEnglish() {
    std::string bytes;
    if (!ReadWholeFile(std::string(VRX20_SOURCE_DIR) + "/lang/english.lng", bytes))
        return false;
    SetLanguageTable(ParseLanguageFile(bytes).table, true);
    return true;
}

// A fresh folder, removed with everything in it at the end of its scope.
class TempDir {
public:
    explicit TempDir(const std::string& stem = "vrx20-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir() {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A temporary folder that is the settings folder while it lives; the
// settings folder before it (none, in a fresh test) comes back at its end.
class TempSettingsFolder : public TempDir {
public:
    TempSettingsFolder() : TempDir("vrx20-settings"), before_(ProgramDirKnown() ? ProgramDir() : "") {
        SetProgramDir(Path() + "/");
    }
    ~TempSettingsFolder() { SetProgramDir(before_); }

private:
    std::string before_;
};

} // namespace vrx::test
