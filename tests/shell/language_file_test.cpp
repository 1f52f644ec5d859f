// language files, the stored choice and the text lookup.
#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vrx;
namespace fs = std::filesystem;

namespace {

struct ParseCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> texts; // by id; "-" where the file gives none
    std::string name;
    int damagedLine; // the first damaged line of the file, 0 for none
};

TEST(LanguageParse, EdgeCasesOfThePart) {
    const ParseCase cases[] = {
        {"CR LF line ends", "// c\r\n#English\r\n1=Hello\r\n2=World\r\n", {"Hello", "World"}, "English", 0},
        {"bare LF loses only a CR (mend)", "#English\n1=One\n2=Hello\n", {"One", "Hello"}, "English", 0},
        {"mixed line ends", "1=a\r\n2=b\n3=c\r\n", {"a", "b", "c"}, "", 0},
        {"blank after # is kept", "# Deutsch\r\n1=x\r\n", {"x"}, " Deutsch", 0},
        {"later # replaces the name", "#A\r\n1=x\r\n#B\r\n2=y\r\n", {"x", "y"}, "B", 0},
        {"last comment without LF", "1=x\r\n// the end", {"x"}, "", 0},
        {"last text without line end", "1=x\r\n2=last", {"x", "last"}, "", 0},
        {"last text ending in CR only", "1=x\r\n2=last\r", {"x", "last"}, "", 0},
        {"empty lines do not count", "\r\n1=a\r\n\r\n\n\r\n2=b\r\n\n", {"a", "b"}, "", 0},
        {"empty text", "1=\r\n2=b\r\n", {"", "b"}, "", 0},
        {"text holds = signs", "1=a=b\r\n", {"a=b"}, "", 0},
        {"id of 11 characters", "00000000001=a\r\n", {"a"}, "", 0},
        {"Windows-1250 texts",
         "#\xC8"
         "e\x9Atina\r\n1=P\xF8"
         "\xEDli\x9A\r\n2=\xB0"
         "C\r\n",
         {"P\u0159\u00edli\u0161", "\u00b0C"},
         "\u010ce\u0161tina",
         0},
        // A damaged line gives no text but keeps its place: the lines after
        // it still land on their own ids (mend: the walk stopped there).
        {"letter id", "1=a\r\n2=b\r\nx=c\r\n4=d\r\n", {"a", "b", "-", "d"}, "", 3},
        {"id 0", "1=a\r\n0=b\r\n3=c\r\n", {"a", "-", "c"}, "", 2},
        {"negative id", "-1=a\r\n2=b\r\n", {"-", "b"}, "", 1},
        {"line without =", "1=a\r\nHello\r\n3=c\r\n", {"a", "-", "c"}, "", 2},
        {"single slash is a text line", "1=a\r\n/ x\r\n", {"a"}, "", 2},
        {"id longer than 11 characters", "000000000001=a\r\n2=b\r\n", {"-", "b"}, "", 1},
        {"trailing blank in id", "1 =a\r\n", {}, "", 1},
        {"id beyond the largest", "1=a\r\n65536=b\r\n", {"a"}, "", 2},
        // A line out of its place gives the text of the id it names.
        {"id ahead of its place", "1=a\r\n3=c\r\n", {"a", "-", "c"}, "", 2},
        {"two lines swapped", "1=a\r\n3=c\r\n2=b\r\n4=d\r\n", {"a", "b", "c", "d"}, "", 2},
        {"a line lost: the rest keep their ids", "1=a\r\n3=c\r\n4=d\r\n", {"a", "-", "c", "d"}, "", 2},
        // Of two lines naming one id, the first gives its text, unless only
        // the later one stands in the id's own place.
        {"repeated id keeps the first text", "1=a\r\n1=b\r\n3=c\r\n", {"a", "-", "c"}, "", 2},
        {"a mistyped id does not hide its own line", "1=a\r\n3=typo\r\n3=c\r\n", {"a", "-", "c"}, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LanguageParseResult r = ParseLanguageFile(c.bytes);
        EXPECT_EQ(r.table.texts, c.texts);
        EXPECT_EQ(r.table.name, c.name);
        EXPECT_EQ(r.damagedLine, c.damagedLine);
        ASSERT_EQ(r.given.size(), r.table.texts.size());
        for (size_t k = 0; k < r.given.size(); ++k)
            EXPECT_EQ(r.given[k], c.texts[k] != "-") << "id " << k + 1;
    }
}

TEST(LanguageParse, IdsAsWrittenAndTheLineOfAnError) {
    const auto r = ParseLanguageFile("// x\r\n1=a\r\n+2=b\r\n 3=c\r\n\r\nq=d\r\n5=e\r\n");
    EXPECT_EQ(r.table.ids, (std::vector<std::string>{"1", "+2", " 3", "4", "5"}));
    EXPECT_EQ(r.table.texts, (std::vector<std::string>{"a", "b", "c", "-", "e"}));
    EXPECT_TRUE(r.Damaged());
    EXPECT_EQ(r.damagedLine, 6);
}

TEST(LanguageParse, LongTextsAreCut) {
    const std::string text(450, 'x');
    const auto r = ParseLanguageFile("1=" + text + "\r\n2=y\r\n");
    ASSERT_EQ(r.table.texts.size(), 2u);
    EXPECT_EQ(r.table.texts[0], std::string(399, 'x'));
    EXPECT_EQ(r.table.texts[1], "y");
}

// Each test runs in a folder of its own as ProgramDir, with a data folder
// of its own for the shipped English file.
class LanguageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vrx20-lang-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ + "/home");
        fs::create_directories(dir_ + "/data/lang");
        SetProgramDir(dir_ + "/home");
        const char* old = std::getenv("VRX20_DATA");
        oldData_ = old ? old : "";
        hadData_ = old != nullptr;
        setenv("VRX20_DATA", (dir_ + "/data").c_str(), 1);
        ClearLanguage();
    }
    void TearDown() override {
        ClearLanguage();
        if (hadData_)
            setenv("VRX20_DATA", oldData_.c_str(), 1);
        else
            unsetenv("VRX20_DATA");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Home(const std::string& name) const { return dir_ + "/home/" + name; }
    void Write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
    }
    std::string Read(const std::string& path) {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(path, s));
        return s;
    }

    std::string dir_, oldData_;
    bool hadData_ = false;
};

TEST_F(LanguageLoad, UntilALanguageIsLoadedEveryTextIsNotLoaded) {
    EXPECT_EQ(GetText(80), "Language not loaded");
    // A choice that names no file: the shipped English file stands in.
    Write(Home("jazyk.r20"), "");
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::FellBackToEnglish);
    EXPECT_TRUE(r.Parsed());
    EXPECT_TRUE(LanguageLoaded());
    EXPECT_EQ(GetText(80), "Language");
}

TEST_F(LanguageLoad, AFreshStartNamesTheShippedEnglishFile) {
    const std::string english = dir_ + "/data/lang/english.lng";
    Write(english, "// VRX20\r\n#English\r\n1=File\r\n2=Edit\r\n");
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.name, "English");
    EXPECT_EQ(Read(Home("jazyk.r20")), english); // bare path, nothing more
    EXPECT_TRUE(LanguageLoaded());
    EXPECT_EQ(GetText(2), "Edit");
}

// The shipped English file: every id from 1 to the last parses, nothing
// stops the walk, and a fresh start (no jazyk.r20) comes up with it.
TEST_F(LanguageLoad, AFreshStartComesUpWithTheWholeShippedEnglishFile) {
    constexpr size_t kEnglishTexts = 2917;
    const std::string english = std::string(VRX20_SOURCE_DIR) + "/lang/english.lng";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(english, bytes));
    const LanguageParseResult parsed = ParseLanguageFile(bytes);
    EXPECT_FALSE(parsed.Damaged()) << "damaged at line " << parsed.damagedLine;
    EXPECT_EQ(parsed.table.texts.size(), kEnglishTexts);
    EXPECT_EQ(parsed.table.name, "English");
    for (size_t k = 0; k < parsed.table.ids.size(); ++k)
        ASSERT_EQ(parsed.table.ids[k], std::to_string(k + 1));

    test::RecordingUi ui;
    setenv("VRX20_DATA", VRX20_SOURCE_DIR, 1);
    ASSERT_FALSE(FileExists(Home("jazyk.r20")));
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_TRUE(ui.shown.empty()); // no parser message
    EXPECT_EQ(Read(Home("jazyk.r20")), r.path);
    EXPECT_TRUE(fs::equivalent(r.path, english));
    EXPECT_TRUE(LanguageLoaded());
    EXPECT_EQ(CurrentLanguage().texts.size(), kEnglishTexts);
    EXPECT_EQ(GetText(80), "Language");
    EXPECT_EQ(LanguageLabelText(r.name), "Language (English)");
    // The next start loads the same file through the stored choice.
    ClearLanguage();
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(GetText(63), "Page");
}

TEST_F(LanguageLoad, TheStoredChoiceIsLoadedAndTheLabelShowsTheName) {
    const std::string file = dir_ + "/cestina.lng";
    std::string bytes = "#\xC8"
                        "esky\r\n";
    for (int id = 1; id <= 81; ++id)
        bytes += std::to_string(id) + "=text " + std::to_string(id) + "\r\n";
    Write(file, bytes);
    Write(Home("jazyk.r20"), file);
    const auto r = LoadLanguageFile();
    ASSERT_TRUE(r.Parsed());
    EXPECT_EQ(r.path, file);
    EXPECT_EQ(LanguageLabelText(r.name), "text 80 (\u010cesky)");
    EXPECT_EQ(GetText(81), "text 81");
}

// The splash peeks at the chosen file before the load: the load gives the
// same table, and a file changed between the two is read as it is now.
TEST_F(LanguageLoad, ALoadAfterThePeekReadsTheFileAsItIsThen) {
    const std::string file = dir_ + "/l.lng";
    Write(Home("jazyk.r20"), file);
    Write(file, "#One\r\n1=first text\r\n2=second\r\n");
    EXPECT_EQ(PeekLanguageText(2), "second");
    EXPECT_FALSE(LanguageLoaded());
    auto r = LoadLanguageFile();
    ASSERT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.name, "One");
    EXPECT_EQ(GetText(1), "first text");
    EXPECT_EQ(CurrentLanguage().texts.size(), 2u);

    ClearLanguage();
    EXPECT_EQ(PeekLanguageText(2), "second");
    Write(file, "#Two\r\n1=first text\r\n2=changed\r\n3=third\r\n");
    r = LoadLanguageFile();
    ASSERT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.name, "Two");
    EXPECT_EQ(GetText(2), "changed");
    EXPECT_EQ(GetText(3), "third");
}

TEST_F(LanguageLoad, TwentyBytesAreAFileNineteenAreNot) {
    const std::string file = dir_ + "/l.lng";
    Write(Home("jazyk.r20"), file);
    Write(file, "1=abcdefghijklmnop\r\n"); // 20 bytes
    ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(GetText(1), "abcdefghijklmnop");

    Write(file, "1=abcdefghijklmno\r\n"); // 19 bytes: no language file, English stands in
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::FellBackToEnglish);
    EXPECT_EQ(GetText(80), "Language");
}

TEST_F(LanguageLoad, AFileMovedAwayIsFoundInTheProgramFolder) {
    Write(Home("jazyk.r20"), dir_ + "/gone/english.lng");
    Write(Home("english.lng"), "#English\r\n1=From the program folder\r\n");
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.path, Home("english.lng"));
    EXPECT_EQ(GetText(1), "From the program folder");

    // A Windows path names its file after the last backslash.
    Write(Home("jazyk.r20"), "C:\\Program Files\\VRX20\\english.lng");
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);
}

// An installed program keeps its language files in the data folder, not in
// the settings folder: a choice whose file is gone finds the shipped file of
// that name there.
TEST_F(LanguageLoad, AFileMovedAwayIsFoundAmongTheShippedLanguageFiles) {
    Write(dir_ + "/data/lang/cestina.lng", "#Cesky\r\n1=Soubor\r\n2=Upravy\r\n");
    Write(Home("jazyk.r20"), "/opt/old-version/lang/cestina.lng");
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.path, dir_ + "/data/lang/cestina.lng");
    EXPECT_EQ(GetText(1), "Soubor");

    // A copy in the program folder still comes first.
    Write(Home("cestina.lng"), "#Cesky\r\n1=Z programove slozky\r\n");
    EXPECT_EQ(LoadLanguageFile().path, Home("cestina.lng"));
    EXPECT_EQ(GetText(1), "Z programove slozky");

    // A name found nowhere loads the shipped English file.
    ClearLanguage();
    Write(Home("jazyk.r20"), "/opt/old-version/lang/none.lng");
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::FellBackToEnglish);
    EXPECT_TRUE(LanguageLoaded());
}

TEST_F(LanguageLoad, AMissingFileFallsBackToEnglish) {
    Write(Home("l.lng"), "#X\r\n1=kept text here\r\n");
    Write(Home("jazyk.r20"), Home("l.lng"));
    ASSERT_TRUE(LoadLanguageFile().Parsed());
    Write(Home("jazyk.r20"), dir_ + "/nowhere/none.lng");
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::FellBackToEnglish);
    EXPECT_EQ(GetText(80), "Language");
    EXPECT_EQ(Read(Home("jazyk.r20")), dir_ + "/nowhere/none.lng");
}

// A damaged file gives the texts of its good lines, also after the damaged
// line; the message names the file and the line, once per load: the window's
// reload of the same file on every activation does not repeat it, a new
// choice of the file does.
TEST_F(LanguageLoad, ADamagedFileGivesItsTextsAndIsReportedOncePerLoad) {
    test::RecordingUi ui;
    // Before a language is in force, the texts of the shipped English file
    // stand in; this one has no text of the message, whose file and line
    // then follow the language's own text 81.
    Write(dir_ + "/data/lang/english.lng",
          "#English\r\n1=File\r\n2=Edit\r\n3=View\r\n4=Help\r\n81=Bad line\r\n");
    const std::string file = Home("l.lng");
    Write(file, "#Name\r\n1=one\r\n2=two\r\nA=three\r\n4=four\r\n");
    Write(Home("jazyk.r20"), file);
    const auto r = LoadLanguageFile();
    EXPECT_EQ(r.status, LanguageLoadStatus::Damaged);
    EXPECT_EQ(r.damagedLine, 4);
    EXPECT_EQ(r.name, "Name");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 80);
    EXPECT_EQ(ui.shown[0].textId, 2510);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.shown[0].text, "Bad line\n\n" + file + ":4");
    EXPECT_TRUE(LanguageLoaded());
    EXPECT_EQ(GetText(1), "one");
    EXPECT_EQ(GetText(2), "two");
    EXPECT_EQ(GetText(3), "View");
    EXPECT_EQ(GetText(4), "four");
    EXPECT_EQ(GetText(81), "Bad line");

    EXPECT_FALSE(LoadLanguageFile().changed);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ChooseLanguageFile(file).status, LanguageLoadStatus::Damaged);
    EXPECT_EQ(ui.shown.size(), 2u);
    // The file mended and damaged again elsewhere: a new message.
    Write(file, "#Name\r\n1=one\r\n2=two\r\n3=three\r\n=four\r\n");
    EXPECT_EQ(LoadLanguageFile().damagedLine, 5);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[2].text, "Bad line\n\n" + file + ":5");
    EXPECT_EQ(GetText(3), "three");
    EXPECT_EQ(GetText(4), "four"); // the text in force
}

// The texts a damaged file does not give stay as they were, and its message
// is in the texts then in force. Before any language is in force, the
// shipped English texts stand in.
TEST_F(LanguageLoad, TheTextsADamagedFileDoesNotGiveStayInForce) {
    test::RecordingUi ui;
    std::string texts = "#Cesky\r\n";
    for (int id = 1; id <= 81; ++id)
        texts += std::to_string(id) + "=" + (id == 80 ? "Jazyk" : id == 81 ? "Chybny radek" : "t") + "\r\n";
    Write(dir_ + "/cz.lng", texts);
    Write(Home("jazyk.r20"), dir_ + "/cz.lng");
    ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Loaded);

    const std::string bad = dir_ + "/bad.lng";
    Write(bad, "#Broken\r\nx=the first line is bad\r\n");
    EXPECT_EQ(ChooseLanguageFile(bad).status, LanguageLoadStatus::Refused);
    Write(bad, "#Broken\r\n1=one\r\nx=the second line is bad\r\n3=three\r\n");
    ui.shown.clear();
    EXPECT_EQ(ChooseLanguageFile(bad).status, LanguageLoadStatus::Damaged);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Jazyk");
    EXPECT_EQ(ui.shown[0].text, "Chybny radek\n\n" + bad + ":3");
    EXPECT_EQ(GetText(1), "one");
    EXPECT_EQ(GetText(2), "t");
    EXPECT_EQ(GetText(3), "three");
    EXPECT_EQ(GetText(80), "Jazyk");
    EXPECT_EQ(CurrentLanguage().name, "Broken");

    // Nothing in force yet: the shipped English texts.
    ClearLanguage();
    ui.shown.clear();
    Write(dir_ + "/data/lang/english.lng", "#English\r\n" + std::string(texts.substr(texts.find('\n') + 1)));
    ASSERT_EQ(LoadLanguageFile().status, LanguageLoadStatus::Damaged);
    EXPECT_EQ(GetText(1), "one");
    EXPECT_EQ(GetText(2), "t");
    EXPECT_EQ(GetText(81), "Chybny radek");
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2510}); // a start is a load of its own
}

// jazyk.r20 is written only when nothing stands at its name: a named pipe
// there is left alone (and is not waited on).
TEST_F(LanguageLoad, AChoiceThatIsANamedPipeIsLeftAlone) {
    Write(dir_ + "/data/lang/english.lng", "// VRX20\r\n#English\r\n1=File\r\n2=Edit\r\n");
    ASSERT_EQ(mkfifo(Home("jazyk.r20").c_str(), 0600), 0);
    LoadLanguageFile();
    EXPECT_TRUE(fs::is_fifo(Home("jazyk.r20")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/home"), {}), 1);
}

// A language file or a stored choice larger than any such file is refused
// before a byte of it is read.
TEST_F(LanguageLoad, FilesLargerThanAnyLanguageFileAreLeftUnread) {
    const std::string big = dir_ + "/big.lng";
    ASSERT_TRUE(test::MakeSparseFile(big, kMaxLanguageFileBytes + 1));
    Write(Home("jazyk.r20"), big);
    test::FileReadWatch watchFile(big);
    ASSERT_TRUE(watchFile.Watching());
    EXPECT_NE(LoadLanguageFile().path, big); // the shipped English file, where there is one
    EXPECT_EQ(ChooseLanguageFile(big).status, LanguageLoadStatus::Refused);
    EXPECT_EQ(watchFile.Reads(), 0);

    ASSERT_TRUE(test::MakeSparseFile(Home("jazyk.r20"), kMaxLanguageChoiceBytes + 1));
    test::FileReadWatch watchChoice(Home("jazyk.r20"));
    ASSERT_TRUE(watchChoice.Watching());
    EXPECT_EQ(LoadLanguageFile().status, LanguageLoadStatus::NoChoice);
    EXPECT_EQ(watchChoice.Reads(), 0);
}

TEST_F(LanguageLoad, ChoosingAFileStoresItsPathAndReloads) {
    Write(dir_ + "/de.lng", "#Deutsch\r\n1=Datei\r\n2=Bearbeiten\r\n");
    const auto r = ChooseLanguageFile(dir_ + "/de.lng");
    EXPECT_EQ(r.status, LanguageLoadStatus::Loaded);
    EXPECT_EQ(r.name, "Deutsch");
    EXPECT_EQ(Read(Home("jazyk.r20")), dir_ + "/de.lng");
    EXPECT_EQ(GetText(1), "Datei");

    // A folder that cannot take jazyk.r20: nothing is stored, nothing reloaded.
    SetProgramDir(dir_ + "/no/such/folder");
    Write(dir_ + "/other.lng", "#Other\r\n1=Andere Datei\r\n");
    EXPECT_EQ(ChooseLanguageFile(dir_ + "/other.lng").status, LanguageLoadStatus::ChoiceNotStored);
    EXPECT_EQ(GetText(1), "Datei");
}

TEST(LanguageLookup, IdsWithoutAnItemDoNotFail) {
    LanguageTable t;
    t.texts = {"a"};
    t.ids = {"1"};
    SetLanguageTable(t, true);
    EXPECT_EQ(GetText(1), "a");
    EXPECT_EQ(GetText(0), "");
    EXPECT_EQ(GetText(-5), "");
    EXPECT_EQ(GetText(2), "");
    ClearLanguage();
    EXPECT_EQ(GetText(1), "Language not loaded");
}

// Texts added after a language file was written: such a file (its missing
// ids read "-") keeps the window's own caption.
TEST(LanguageLookup, AnIdTheFileLacksKeepsTheBuiltInText) {
    LanguageTable t;
    t.texts = {"Print", "-"};
    SetLanguageTable(t, true);
    EXPECT_EQ(GetTextOr(1, "Tisk"), "Print");
    EXPECT_EQ(GetTextOr(2, "Tisk"), "Tisk");
    EXPECT_EQ(GetTextOr(3, "Tisk"), "Tisk");
    ClearLanguage();
    EXPECT_EQ(GetTextOr(1, "Tisk"), "Tisk");
}

// A message box's caption shows no accelerator mark of the menu text it
// shares ("&Help"); a doubled mark stands for one "&".
TEST(LanguageLookup, MessageCaptionsLoseTheirAcceleratorMarks) {
    LanguageTable t;
    t.texts = {"&Help", "Copy && paste", "Text"};
    SetLanguageTable(t, true);
    test::RecordingUi ui;
    ShowMessage(1, 3, MsgIcon::Information);
    ShowMessageText(2, "composed", MsgIcon::Information);
    ShowComposedMessage(1, 3, "Text 7", MsgIcon::Information);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].caption, "Help");
    EXPECT_EQ(ui.shown[1].caption, "Copy & paste");
    EXPECT_EQ(ui.shown[2].caption, "Help");
    EXPECT_EQ(ui.shown[2].textId, 3);
    EXPECT_EQ(ui.shown[2].text, "Text 7");
    ClearLanguage();
}

} // namespace
