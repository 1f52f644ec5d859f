#include "datafile/FileHistory.h"

#include "datafile/DataFileFormat.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/ShellEvents.h"

#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace vrx {

namespace {

bool listShown = true; // the list is shown until the history file says otherwise

// The first line must end within this many bytes for the file to count as a
// history file.
constexpr size_t OptionLineLimit = 10;
// Longer lines are no paths; they end the reading.
constexpr size_t MaxLineLength = 4096;

struct ParsedHistory {
    bool valid = false; // a first line ending within its first 10 bytes (else never rewritten)
    char option = '0';
    std::vector<std::string> paths; // lines 2.. (at most eight), CR removed
};

// Splits the history text: LF ends a line, CR is dropped wherever it
// stands, a byte 0xFF or 0x1A ends the file, and a last line without LF is
// not used. A first line that does not end within its first 10 bytes is
// still read (its first byte is the option), but marks a file that is no
// history of this program and must not be rewritten.
ParsedHistory ParseHistory(std::string_view text) {
    ParsedHistory h;
    if (text.empty())
        return h;
    size_t firstLf = text.find('\n');
    h.valid = firstLf != std::string_view::npos && firstLf < OptionLineLimit;
    h.option = text[0];
    if (firstLf == std::string_view::npos)
        return h;
    std::string line;
    for (size_t i = firstLf + 1; i < text.size() && h.paths.size() < FileHistorySlots; ++i) {
        const char c = text[i];
        if (c == '\x1A' || c == '\xFF')
            break;
        if (c == '\n') {
            h.paths.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
            if (line.size() > MaxLineLength)
                break;
        }
    }
    return h;
}

} // namespace

std::string FileHistoryPath() {
    return SettingsPath("history.r20");
}

bool HistoryFileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string MenuCaptionForPath(const std::string& path) {
    std::string caption;
    for (char c : path) {
        caption += c;
        if (c == '&')
            caption += '&';
    }
    return caption;
}

bool HistoryListShown() {
    return listShown;
}
void SetHistoryListShown(bool shown) {
    listShown = shown;
}
FileHistoryView ReadFileHistory() {
    FileHistoryView view;
    std::string text;
    if (!HistoryFileExists(FileHistoryPath()) ||
        ReadFileUpTo(FileHistoryPath(), text, FileHistoryLimit) != ReadOutcome::Read)
        return view;
    if (text.empty())
        return view;
    ParsedHistory h = ParseHistory(text);
    view.hasOption = true;
    view.listShown = h.option != '0';
    listShown = view.listShown;
    for (size_t s = 0; s < h.paths.size(); ++s) {
        const std::string& path = h.paths[s];
        if (!HistoryFileExists(path))
            continue;
        view.items[s] = path;
        HistoryRow row;
        row.path = path;
        DataFileHeader header;
        // Only a readable data file fills the other columns.
        if (ReadDataFileHeader(path, header) == HeaderStatus::Ok) {
            row.name = header.texts[0];
            row.note = header.texts[1];
            row.serial = std::to_string(header.serialNumber);
        }
        view.rows.push_back(std::move(row));
    }
    return view;
}

void AddToFileHistory(const std::string& path) {
    const std::string file = FileHistoryPath();
    ParsedHistory old;
    if (std::filesystem::exists(file)) {
        std::string text;
        if (ReadFileUpTo(file, text, FileHistoryLimit) != ReadOutcome::Read)
            return; // unreadable or too large: leave it as it is
        old = ParseHistory(text);
        if (!old.valid)
            return; // not a history file of ours: never rewritten
    }

    std::string content;
    content += listShown ? '1' : '0';
    content += "\r\n";
    // A file name may hold a line break, which the line format cannot carry:
    // written, it would split into two bogus entries. Such a path is left
    // out; the option line and the older paths are still written.
    if (path.find_first_of("\r\n") == std::string::npos)
        content += path + "\r\n";
    int copied = 0;
    for (const std::string& line : old.paths) {
        if (copied == FileHistorySlots - 1)
            break;
        if (line == path || !HistoryFileExists(line))
            continue;
        content += line + "\r\n";
        ++copied;
    }

    // The old history is kept as history.bak while the new one is written;
    // the atomic write leaves it in place as well until the new one is
    // complete. Only a complete rewrite lets the backup go.
    const bool hadHistory = EntryExists(file);
    if (hadHistory && !KeepBackup(file))
        return; // no backup: the history stays as it was
    if (!WriteFileAtomic(file, content))
        return;
    std::error_code ignored;
    if (hadHistory)
        std::filesystem::remove(BackupPathOf(file), ignored);
    Shell().HistoryChanged();
}

bool ClearFileHistory(std::string* error) {
    return WriteFileAtomic(FileHistoryPath(), listShown ? "1\r\n" : "0\r\n", error);
}

} // namespace vrx
