// The recent-files history: order, limit, deleted files, exact path
// comparison, damaged history files and the rows of the main window's list.
#include "DataFileFixture.h"

#include "datafile/FileHistory.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"

#include <fstream>

namespace vrx::test {
namespace {

class HistoryTest : public DataFileTest {
protected:
    // An existing data file per name.
    std::string File(const std::string& name) {
        vrxsim::Measurement m;
        m.quantities = {0};
        m.recordCount = 1;
        m.texts = {"Name " + name, "Note " + name, "Op"};
        m.serialNumber = 40000;
        return Write(name, m);
    }
    void WriteHistory(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(FileHistoryPath(), text)); }
    std::string HistoryText() {
        std::string text;
        ReadWholeFile(FileHistoryPath(), text);
        return text;
    }
    static std::string Lines(const std::string& option, const std::vector<std::string>& paths) {
        std::string text = option + "\r\n";
        for (const auto& p : paths)
            text += p + "\r\n";
        return text;
    }
};

TEST_F(HistoryTest, NewPathGoesOnTopAndAnOldCopyMovesUp) {
    RecordingShell shell;
    const std::string a = File("a.vrx"), b = File("b.vrx"), c = File("c.vrx"), d = File("d.vrx");
    AddToFileHistory(a);
    EXPECT_EQ(HistoryText(), Lines("0", {a}));
    AddToFileHistory(b);
    AddToFileHistory(c);
    AddToFileHistory(d);
    EXPECT_EQ(HistoryText(), Lines("0", {d, c, b, a}));
    AddToFileHistory(b); // line 4 moves to line 2
    EXPECT_EQ(HistoryText(), Lines("0", {b, d, c, a}));
    EXPECT_EQ(shell.historyChanges, 5);
    EXPECT_FALSE(std::filesystem::exists(Path("history.bak")));
}

TEST_F(HistoryTest, KeepsEightPathsAndDropsDeletedFiles) {
    std::vector<std::string> old;
    for (int k = 0; k < 8; ++k)
        old.push_back(File("f" + std::to_string(k) + ".vrx"));
    WriteHistory(Lines("1", old));
    const std::string fresh = File("new.vrx");
    SetHistoryListShown(true);
    AddToFileHistory(fresh);
    EXPECT_EQ(HistoryText(), Lines("1", {fresh, old[0], old[1], old[2], old[3], old[4], old[5], old[6]}));

    std::filesystem::remove(old[1]);
    AddToFileHistory(old[5]);
    EXPECT_EQ(HistoryText(), Lines("1", {old[5], fresh, old[0], old[2], old[3], old[4], old[6]}));
}

TEST_F(HistoryTest, PathsCompareExactly) {
    const std::string upper = File("A.vrx"), lower = File("a.vrx");
    AddToFileHistory(upper);
    AddToFileHistory(lower);
    EXPECT_EQ(HistoryText(), Lines("0", {lower, upper}));
}

TEST_F(HistoryTest, APathWithALineBreakDoesNotSplitIntoEntries) {
    const std::string a = File("a.vrx");
    AddToFileHistory(a);
    // Linux allows line breaks in file names; the history's lines cannot
    // carry them.
    const std::string broken = File("two\nlines.vrx");
    AddToFileHistory(broken);
    EXPECT_EQ(HistoryText(), Lines("0", {a}));
    EXPECT_EQ(ReadFileHistory().rows.size(), 1u);
}

// A history whose first line does not end within its first 10 bytes (an
// empty one too) is no history this program wrote: adding a file leaves it
// as it is, and reading still takes its option byte and its paths.
TEST_F(HistoryTest, HistoryWithoutAShortFirstLineIsReadButNeverRewritten) {
    const std::string a = File("a.vrx"), b = File("b.vrx");
    struct Case {
        std::string text;
        bool hasOption;
        std::vector<std::string> rows;
    };
    for (const Case& c :
         {Case{std::string(), false, {}}, Case{std::string("0123456789abc\r\n") + a + "\r\n", true, {a}},
          Case{std::string("1") + a, true, {}}}) {
        WriteHistory(c.text);
        FileHistoryView view = ReadFileHistory();
        EXPECT_EQ(view.hasOption, c.hasOption);
        std::vector<std::string> rows;
        for (const HistoryRow& row : view.rows)
            rows.push_back(row.path);
        EXPECT_EQ(rows, c.rows);
        AddToFileHistory(b);
        EXPECT_EQ(HistoryText(), c.text);
    }
}

// The old history is kept as history.bak while the new one is written: a
// rewrite that fails (the disk is full) leaves both the history and its
// backup; a complete one lets the backup go.
TEST_F(HistoryTest, AFailedRewriteLeavesTheHistoryAndItsBackup) {
    const std::string a = File("a.vrx"), b = File("b.vrx");
    AddToFileHistory(a);
    const std::string before = HistoryText();
    {
        FileSizeLimit almostFull(before.size());
        AddToFileHistory(b);
    }
    EXPECT_EQ(HistoryText(), before);
    std::string backup;
    ASSERT_TRUE(ReadWholeFile(Path("history.bak"), backup));
    EXPECT_EQ(backup, before);

    AddToFileHistory(b);
    EXPECT_EQ(HistoryText(), Lines("0", {b, a}));
    EXPECT_FALSE(std::filesystem::exists(Path("history.bak")));
}

// A history file larger than any history is neither read nor rewritten.
TEST_F(HistoryTest, AHistoryLargerThanAnyHistoryIsLeftUnread) {
    const std::string a = File("a.vrx");
    ASSERT_TRUE(MakeSparseFile(FileHistoryPath(), FileHistoryLimit + 1));
    FileReadWatch watch(FileHistoryPath());
    ASSERT_TRUE(watch.Watching());
    EXPECT_FALSE(ReadFileHistory().hasOption);
    AddToFileHistory(a);
    EXPECT_EQ(watch.Reads(), 0);
    EXPECT_EQ(std::filesystem::file_size(FileHistoryPath()), FileHistoryLimit + 1);
}

TEST_F(HistoryTest, ReadingShowsExistingFilesInTheirSlots) {
    const std::string a = File("a.vrx"), c = File("c&d.vrx");
    std::vector<uint8_t> shortFile(500, 'V');
    const std::string s = WriteBytes("short.vrx", shortFile);
    // Line 2 names a deleted file, line 4 a folder; CR LF and bare LF lines,
    // and a last line without its line end, which is not used.
    WriteHistory("1\r\n" + Path("gone.vrx") + "\r\n" + a + "\n" + dir_ + "\r\n" + c + "\r\n" + s + "\r\n" +
                 a);
    FileHistoryView view = ReadFileHistory();
    EXPECT_TRUE(view.hasOption);
    EXPECT_TRUE(view.listShown);
    EXPECT_TRUE(HistoryListShown());
    EXPECT_EQ(view.items, (std::array<std::string, 8>{"", a, "", c, s, "", "", ""}));
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[0].path, a);
    EXPECT_EQ(view.rows[0].name, "Name a.vrx");
    EXPECT_EQ(view.rows[0].note, "Note a.vrx");
    EXPECT_EQ(view.rows[0].serial, "40000");
    // A file that is no data file shows its path alone.
    EXPECT_EQ(view.rows[2].path, s);
    EXPECT_EQ(view.rows[2].name, "");
    EXPECT_EQ(view.rows[2].serial, "");
    EXPECT_EQ(MenuCaptionForPath(c), Path("c&&d.vrx"));

    // A byte 0x1A ends the file.
    WriteHistory("0\r\n" + a + "\r\n\x1A" + c + "\r\n");
    view = ReadFileHistory();
    EXPECT_FALSE(view.listShown);
    EXPECT_EQ(view.rows.size(), 1u);

    WriteHistory("0\r\n");
    view = ReadFileHistory();
    EXPECT_TRUE(view.hasOption);
    EXPECT_FALSE(view.listShown);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.items, (std::array<std::string, 8>{}));
}

TEST_F(HistoryTest, TheOptionLineFollowsTheListSwitch) {
    const std::string a = File("a.vrx");
    AddToFileHistory(a);
    SetHistoryListShown(true);
    AddToFileHistory(ProgramDir()); // how the main window stores the option
    EXPECT_EQ(HistoryText(), Lines("1", {ProgramDir(), a}));
    FileHistoryView view = ReadFileHistory();
    EXPECT_EQ(view.items[0], ""); // the folder is no file
    EXPECT_EQ(view.items[1], a);
    const std::string b = File("b.vrx");
    AddToFileHistory(b); // the folder is dropped
    EXPECT_EQ(HistoryText(), Lines("1", {b, a}));

    SetHistoryListShown(false);
    ASSERT_TRUE(ClearFileHistory());
    EXPECT_EQ(HistoryText(), "0\r\n");
}

} // namespace
} // namespace vrx::test
