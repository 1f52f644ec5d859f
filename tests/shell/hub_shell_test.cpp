// The about animation and the file association (desktop entry, MIME package
// and default application), without a display; the windows are in
// shell_windows_test.cpp.
#include "shell/AboutAnimation.h"
#include "shell/FileAssociation.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vrx;

namespace {

// Texts "T<id>" for every id, so that a caption shows which id it came from.
using vrx::test::InstallNumberedLanguage;

class TempXdg : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so separate runs and separate
        // tests never share a root; the remove_all clears anything left by an earlier run that had
        // the same process id.
        root = fs::temp_directory_path() / ("hub_xdg_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // Pointing both XDG variables into the root makes every file the association writes land
        // under root/data and root/config, so the paths checked below are derived from them.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // With numbered texts, a message can be checked by its ids and "T<id>" texts rather than
        // by wording.
        InstallNumberedLanguage();
    }
    // The variables are unset rather than restored, so any later test sees neither of them.
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }
    // The success of ReadWholeFile is ignored; a file that cannot be read simply fails the text
    // comparison that follows.
    std::string Read(const fs::path& p) {
        std::string s;
        ReadWholeFile(p.string(), s);
        return s;
    }
    fs::path root;
};

} // namespace

TEST(AboutAnimation, RunsAClosedPathWithinItsBoundsAndResumesWhereItStopped) {
    AboutAnimation a;
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    std::vector<std::pair<int, int>> first;
    // 200 steps cover more than four periods of 41, so the bounds collected include the whole
    // closed path.
    for (int i = 0; i < 200; ++i) {
        a.Step();
        minDx = std::min(minDx, a.Dx());
        maxDx = std::max(maxDx, a.Dx());
        minDy = std::min(minDy, a.Dy());
        maxDy = std::max(maxDy, a.Dy());
        first.emplace_back(a.Dx(), a.Dy());
    }
    EXPECT_EQ(minDx, -11);
    EXPECT_EQ(maxDx, 0);
    EXPECT_EQ(minDy, -10);
    EXPECT_EQ(maxDy, 0);
    // Up and to the left first.
    EXPECT_EQ(first[0], std::make_pair(-1, -1));
    // The path closes: it repeats with a fixed period.
    int period = 0;
    // Comparing steps 50 to 149 against the same steps shifted by p skips any lead-in; the first p
    // that matches is the period, so for 41 the indices compared run from 91 to 190, inside the
    // 200 recorded.
    for (int p = 1; p < 100 && !period; ++p) {
        bool same = true;
        for (int i = 50; i < 150; ++i)
            same = same && first[static_cast<size_t>(i)] == first[static_cast<size_t>(i + p)];
        if (same)
            period = p;
    }
    EXPECT_EQ(period, 41);
    // first[40] is the offset after 41 steps, so the path passes back through the starting point
    // (0, 0) once per period.
    EXPECT_EQ(first[40], std::make_pair(0, 0));

    // A new showing continues from the offsets reached, in phase 1.
    AboutAnimation b;
    for (int i = 0; i < 25; ++i) // in phase 3, going up to the right
        b.Step();
    ASSERT_EQ(b.Phase(), 3);
    const int dx = b.Dx(), dy = b.Dy();
    // Restart resets only the phase to 1 and keeps the offsets, so the next step moves one up and
    // one left from where b stood, as the first step of a fresh animation does.
    b.Restart();
    EXPECT_EQ(b.Phase(), 1);
    b.Step();
    EXPECT_EQ(b.Dx(), dx - 1);
    EXPECT_EQ(b.Dy(), dy - 1);
}

TEST(FileAssociation, ExecArgumentIsQuotedByTheDesktopEntryRules) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/opt/vrx20/vrx20", "\"/opt/vrx20/vrx20\""},
        {"/home/a b/vrx20", "\"/home/a b/vrx20\""},
        {"/x/say\"hi\"/vrx20", "\"/x/say\\\\\"hi\\\\\"/vrx20\""},
        {"/x/$HOME/`id`/vrx20", "\"/x/\\\\$HOME/\\\\`id\\\\`/vrx20\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
        {"/x/100%/vrx20", "\"/x/100%%/vrx20\""},
        {"/x/new\nline", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteDesktopExecArgument(c.in), c.out) << c.in;
    // The quoted path is followed by %f, which passes the single file that was opened.
    EXPECT_NE(DesktopEntryText("/home/a b/vrx20").find("\nExec=\"/home/a b/vrx20\" %f\n"), std::string::npos);
    EXPECT_NE(DesktopEntryText("/a").find("MimeType=application/x-vrx20;"), std::string::npos);
    // An empty program path gives no entry at all.
    EXPECT_EQ(DesktopEntryText(""), "");
}

TEST_F(TempXdg, WritesEntryMimePackageAndDefaultWithoutTheTools) {
    test::RecordingUi ui;
    std::vector<std::vector<std::string>> calls;
    // 127 is the shell's status for a command that is not found, so every tool looks missing and
    // the association has to write the files itself.
    auto noTools = [&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return 127;
    };
    // Another program's default must survive.
    fs::create_directories(root / "config");
    WriteFileAtomic((root / "config/mimeapps.list").string(),
                    "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n"
                    "text/plain=ed.desktop;\n");
    // Running the association twice must not add the vrx20 default a second time: the expected
    // list below holds it once.
    for (int round = 0; round < 2; ++round)
        AssociateDataFiles("/opt/my tools/vrx20", noTools);

    const std::string entry = Read(root / "data/applications/vrx20.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/my tools/vrx20\" %f"), std::string::npos);
    EXPECT_NE(Read(root / "data/mime/packages/vrx20.xml").find("<glob pattern=\"*.vrx\"/>"),
              std::string::npos);
    const std::string list = Read(root / "config/mimeapps.list");
    // The existing lines stay byte for byte; the new default is appended at the end of [Default
    // Applications].
    EXPECT_EQ(list, "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n"
                    "text/plain=ed.desktop;\napplication/x-vrx20=vrx20.desktop;\n");

    // Six tool calls across the two rounds: the first refreshes the MIME database under
    // root/data/mime, and the third sets the default through xdg-mime.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"update-mime-database", (root / "data/mime").string()}));
    EXPECT_EQ(calls[2],
              (std::vector<std::string>{"xdg-mime", "default", "vrx20.desktop", "application/x-vrx20"}));
    // Each association confirms itself with text 2831 and names what was missing.
    ASSERT_EQ(ui.shown.size(), 2u);
    for (const auto& m : ui.shown) {
        EXPECT_EQ(m.textId, 2831);
        EXPECT_EQ(m.captionId, 50);
        EXPECT_EQ(m.icon, MsgIcon::Information);
        EXPECT_NE(m.text.find("xdg-mime"), std::string::npos);
    }
}

TEST_F(TempXdg, LeavesTheDefaultToXdgMimeAndRefreshesTheRealMimeCache) {
    test::RecordingUi ui;
    bool realMime = false;
    // xdg-mime reports success without running, so the default counts as set by it and
    // mimeapps.list must not be written; the other tools really run.
    auto run = [&](const std::vector<std::string>& argv) {
        if (argv[0] == "xdg-mime")
            return 0;
        int rc = RunTool(argv);
        if (argv[0] == "update-mime-database" && rc == 0)
            realMime = true;
        return rc;
    };
    AssociationResult r = WriteFileAssociation("/usr/bin/vrx20", run);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(fs::exists(root / "config/mimeapps.list"));
    // update-mime-database may be missing on the test machine, so the cache is checked only when
    // it ran and returned 0.
    if (realMime) { // the tool is installed: its cache knows the pattern
        EXPECT_NE(Read(root / "data/mime/globs2").find("application/x-vrx20:*.vrx"), std::string::npos);
    }
    EXPECT_EQ(RunTool({"no-such-tool-anywhere-vrx20"}), 127);
}

TEST_F(TempXdg, AnUnreadableDefaultsListIsNeverReplaced) {
    // Without xdg-mime the default goes into mimeapps.list; one that cannot
    // be read (a file without read permission, a named pipe) keeps the
    // user's other defaults: the association fails and the list stays.
    const fs::path list = root / "config/mimeapps.list";
    const std::string others = "[Default Applications]\ntext/plain=ed.desktop;\n";
    fs::create_directories(root / "config");
    // With every tool returning 127, the default has to go into mimeapps.list, which is the path
    // this test needs.
    const auto associate = [] {
        return WriteFileAssociation("/usr/bin/vrx20", [](const std::vector<std::string>&) { return 127; });
    };
    // root can read a file even with mode 0, so the unreadable-file case is skipped for it.
    if (geteuid() != 0) { // root reads anything
        ASSERT_TRUE(WriteFileAtomic(list.string(), others));
        chmod(list.c_str(), 0);
        const AssociationResult r = associate();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("mimeapps.list"), std::string::npos);
        // Read permission is restored so that the list can be read back and compared with what was
        // written.
        chmod(list.c_str(), 0600);
        EXPECT_EQ(Read(list), others);
        fs::remove(list);
    }
    ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
    const AssociationResult r = associate();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("mimeapps.list"), std::string::npos);
    // The pipe must still be a pipe: the association did not replace it with a regular file.
    EXPECT_TRUE(fs::is_fifo(list));
}

TEST_F(TempXdg, AFolderThatCannotBeWrittenShowsTheFailure) {
    test::RecordingUi ui;
    // A regular file where the data folder should be means no folder can be created beneath it.
    WriteFileAtomic((root / "data").string(), "not a folder");
    // Tools that report success leave the folder write as the only possible failure.
    AssociateDataFiles("/usr/bin/vrx20", [](const std::vector<std::string>&) { return 0; });
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 2832);
    EXPECT_EQ(ui.shown[0].captionId, 90);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
}
