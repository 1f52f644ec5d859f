#pragma once
// Language files (*.lng) and the stored choice jazyk.r20: the
// parser, the loading that installs the table behind GetText, and storing a
// new choice. The language window (TForm_jazyk) calls these; they touch no
// widget.
#include "shell/Language.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

// A file shorter than this is not a language file and is not read.
constexpr size_t kMinLanguageFileBytes = 20;
// Nor is a file longer than this (some thousand texts of at most 399
// characters each).
constexpr uint64_t kMaxLanguageFileBytes = 4u << 20;
// The stored choice is one path.
constexpr uint64_t kMaxLanguageChoiceBytes = 4096;
// An id takes at most this many characters.
constexpr size_t kMaxLanguageIdChars = 11;
// A text holds at most this many characters (the original's 400-byte line
// buffer less its CR); longer texts are cut.
constexpr size_t kMaxLanguageTextChars = 399;
// The stored choice in ProgramDir: the full path of the language file, bare.
inline constexpr const char* kLanguageChoiceFile = "jazyk.r20";
// The shipped English language file, named by a fresh start.
inline constexpr const char* kDefaultLanguageFile = "lang/english.lng";

struct LanguageParseResult {
    // Texts and ids as UTF-8 by id, name from the last "#" line. An id the
    // file does not give reads "-" (as in a file older than the id).
    LanguageTable table;
    std::vector<bool> given; // given[k]: the file gives the text of id k + 1
    int damagedLine = 0;     // 1-based line of the first damaged text line; 0 when none
    bool Damaged() const { return damagedLine != 0; }
};

// An id above this is damage, whatever the file says: the table is as long
// as its highest id.
constexpr int kMaxLanguageId = 65535;

// Walks a language file's bytes (Windows-1250). Lines: "//" comment, "#"
// language name, empty lines (CR LF or LF), else "<decimal id>=<text>" with
// ids 1, 2, 3 ... in file order: the k-th text line carries id k. A line
// loses only a CR before its LF (mend: the original dropped whatever
// character stood there).
// A damaged text line (no "=", an id that is no decimal integer, below 1 or
// above kMaxLanguageId, or an id other than the line's place among the text
// lines) does not stop the walk (mend: the original stopped there and lost
// every later text). A line without a usable id gives no text but keeps its
// place, so the lines after it still carry their own ids; a line whose id is
// out of place gives the text of the id it names, unless a line in that
// id's own place gives it, and of two lines naming the same id, the first
// gives the text. The first damaged line is noted.
LanguageParseResult ParseLanguageFile(std::string_view bytes);

enum class LanguageLoadStatus {
    NoChoice,          // no jazyk.r20 (and no shipped English file to name), or unreadable
    FileNotFound,      // the named file is neither at its path nor in ProgramDir
    NotALanguageFile,  // unreadable, or shorter than kMinLanguageFileBytes
    Loaded,            // parsed, no damaged line
    Damaged,           // parsed with damaged lines: the texts it gives are taken, the others stay (message)
    ChoiceNotStored,   // ChooseLanguageFile could not write jazyk.r20; nothing reloaded
    FellBackToEnglish, // the chosen file could not be used: the shipped English file was loaded (message)
    Refused,           // ChooseLanguageFile: no language file; nothing stored, table kept (message)
};

struct LanguageLoadResult {
    LanguageLoadStatus status = LanguageLoadStatus::NoChoice;
    std::string path;    // the language file read or looked for
    std::string name;    // the language name (UTF-8), when parsed
    int damagedLine = 0; // the first damaged line of a Damaged file
    // The texts in force differ from those before the load.
    bool changed = false;
    // True when a file was parsed and its table installed: the window then
    // shows LanguageLabelText(name). Otherwise the table stayed as it was.
    bool Parsed() const {
        return status == LanguageLoadStatus::Loaded || status == LanguageLoadStatus::Damaged ||
               status == LanguageLoadStatus::FellBackToEnglish;
    }
};

// ProgramDir + "jazyk.r20".
std::string LanguageChoicePath();
// The language file named by jazyk.r20 is read and installed with
// SetLanguageTable (LanguageLoaded becomes true). A damaged file installs
// the texts it gives over the texts in force (before any language is in
// force, over the shipped English texts), and its first damaged line is
// reported by a message naming the file and the line, with caption text 80
// and the error icon: once per load, that is once at start-up and once per
// choice, not again when the language window reloads the same bytes. When
// the named file is missing, the file of the same name in ProgramDir is
// tried, then the shipped one (FindDataFile("lang/" + name)). When jazyk.r20
// does not exist, it is first written naming the shipped English file
// (FindDataFile("lang/english.lng")), so a fresh start comes up in English.
LanguageLoadResult LoadLanguageFile();
// Text `id` of the loaded language, or, before any is loaded, of the language
// that LoadLanguageFile would load (the shipped English when that cannot be
// read), read without installing or storing anything and without a message:
// for the splash window, shown before the language is loaded. Empty when
// there is none.
std::string PeekLanguageText(int id);
// Stores `path` as the new choice (jazyk.r20 written atomically). False when
// it cannot be written.
bool StoreLanguageChoice(const std::string& path);
// The language window's choice: stores `path`, then reloads. A file that
// gives no texts is refused with a message (status Refused): nothing is
// stored and the current table stays. When jazyk.r20 cannot be written,
// nothing is reloaded (status ChoiceNotStored).
LanguageLoadResult ChooseLanguageFile(const std::string& path);
// The label of the language window: text 80 + " (" + name + ")".
std::string LanguageLabelText(const std::string& name);

} // namespace vrx
