// Where the settings folder is and where the shipped files are found: in the
// build folder, in a portable copy and in an installed prefix.
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace vrx::test {
namespace {

// Sets an environment variable for its scope (unset with nullopt).
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ProgramDirRule : public ::testing::Test {
protected:
    void TearDown() override {
        // The executable's own folder again, and no settings folder of ours.
        ScopedEnv home("VRX20_HOME", tmp.File("restore"));
        InitProgramDir("");
    }
    // A program file `exe` (relative to the temporary folder) with the file
    // `shipped` (relative to it too), if any.
    std::string Make(const std::string& exe, const std::string& shipped = {}) {
        fs::create_directories(fs::path(tmp.File(exe)).parent_path());
        EXPECT_TRUE(WriteFileAtomic(tmp.File(exe), "program"));
        if (!shipped.empty()) {
            fs::create_directories(fs::path(tmp.File(shipped)).parent_path());
            EXPECT_TRUE(WriteFileAtomic(tmp.File(shipped), "// English"));
        }
        return tmp.File(exe);
    }
    TempDir tmp{"vrx20-programdir"};
    ScopedEnv data{"VRX20_DATA", std::nullopt};
    ScopedEnv config{"XDG_CONFIG_HOME", tmp.File("config")};
};

TEST_F(ProgramDirRule, AnInstalledProgramFindsItsFilesInItsPrefixAndKeepsSettingsPerUser) {
    ScopedEnv home("VRX20_HOME", std::nullopt);
    InitProgramDir(Make("prefix/bin/vrx20", "prefix/share/vrx20/lang/english.lng"));
    EXPECT_EQ(FindDataFile("lang/english.lng"), tmp.File("prefix/share/vrx20/lang/english.lng"));
    // The prefix is the user's and can be written: the settings still go to
    // the per-user folder, not among the programs.
    EXPECT_EQ(ProgramDir(), tmp.File("config/vrx20/"));
    EXPECT_TRUE(fs::is_directory(tmp.File("config/vrx20")));
}

TEST_F(ProgramDirRule, APortableCopyKeepsFilesAndSettingsBesideTheProgram) {
    ScopedEnv home("VRX20_HOME", std::nullopt);
    InitProgramDir(Make("copy/vrx20", "copy/lang/english.lng"));
    EXPECT_EQ(FindDataFile("lang/english.lng"), tmp.File("copy/lang/english.lng"));
    EXPECT_EQ(ProgramDir(), tmp.File("copy/"));
}

TEST_F(ProgramDirRule, TheBuildFolderHoldsTheShippedLayoutForTheProgramAndItsTests) {
    ScopedEnv home("VRX20_HOME", tmp.File("home"));
    Make("build/share/vrx20/help/help.html");
    InitProgramDir(Make("build/vrx20"));
    EXPECT_EQ(FindDataFile("help/help.html"), tmp.File("build/share/vrx20/help/help.html"));
    EXPECT_EQ(ProgramDir(), tmp.File("home/"));
    InitProgramDir(Make("build/tests/shell/test_x"));
    EXPECT_EQ(FindDataFile("help/help.html"), tmp.File("build/share/vrx20/help/help.html"));
    EXPECT_EQ(FindDataFile("help/none.html"), "");
}

TEST_F(ProgramDirRule, VRX20DataComesFirst) {
    ScopedEnv home("VRX20_HOME", tmp.File("home"));
    InitProgramDir(Make("prefix/bin/vrx20", "prefix/share/vrx20/lang/english.lng"));
    Make("other/lang/english.lng");
    ScopedEnv other("VRX20_DATA", tmp.File("other"));
    EXPECT_EQ(FindDataFile("lang/english.lng"), tmp.File("other/lang/english.lng"));
}

// A bare name was found through PATH: the folder is the running program's,
// not the current folder.
TEST_F(ProgramDirRule, ABareProgramNameMeansTheRunningProgram) {
    ScopedEnv home("VRX20_HOME", tmp.File("home"));
    Make("vrx20");
    const fs::path cwd = fs::current_path();
    fs::current_path(tmp.Path());
    InitProgramDir("vrx20");
    fs::current_path(cwd);
    EXPECT_EQ(ExecutableDir(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

// A settings file asked for before the settings folder is known is a
// programming error that fails the test asking, never a file in the working
// folder; a test's own settings folder is gone again at its end.
TEST(SettingsFolder, UnknownBeforeItIsSetAndAfterATestsFolderEnds) {
    SetProgramDir("");
    EXPECT_FALSE(ProgramDirKnown());
    EXPECT_THROW(SettingsPath("history.r20"), std::logic_error);
    EXPECT_THROW(ProgramDir(), std::logic_error);
    {
        TempSettingsFolder settings;
        EXPECT_EQ(SettingsPath("history.r20"), settings.File("history.r20"));
    }
    EXPECT_FALSE(ProgramDirKnown());
    EXPECT_THROW(SettingsPath("history.r20"), std::logic_error);
}

// The tests themselves find the shipped files of the build folder.
TEST(ShippedFiles, TheTestsFindTheBuildFoldersShippedFiles) {
    for (const char* name : {"lang/english.lng", "help/help.html", "pictures/splash.jpg"}) {
        const std::string found = FindDataFile(name);
        EXPECT_FALSE(found.empty()) << name;
        EXPECT_TRUE(fs::is_regular_file(found)) << name;
    }
}

} // namespace
} // namespace vrx::test
