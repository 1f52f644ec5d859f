#pragma once
// The recent-files history, history.r20 in the settings folder: text lines
// ended by CR LF; the first line one digit ("1" when the main window shows
// its history list), then up to eight data-file paths, newest first. Paths
// are kept as the file system names them (bytes, UTF-8 on Linux) and compare
// exactly, since Linux paths are case-sensitive.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

inline constexpr int FileHistorySlots = 8;
// A history file larger than this is not read (nor rewritten): eight paths of
// the longest length a path may have, and the option line.
inline constexpr uint64_t FileHistoryLimit = 64u << 10;

// One row of the main window's history list.
struct HistoryRow {
    std::string path;
    std::string name; // measurement name from the file's header
    std::string note;
    std::string serial; // serial number in decimal
};

// What the history file holds for the main window.
struct FileHistoryView {
    // False when the file is missing, unreadable or holds no first line
    // (then the list's visibility stays as it was).
    bool hasOption = false;
    bool listShown = false;
    // Captions of the menu items File1..File8: the path of an existing file,
    // empty for a hidden item (a path that names no existing file uses up
    // its slot all the same).
    std::array<std::string, FileHistorySlots> items;
    std::vector<HistoryRow> rows; // existing files in history order
};

// Reads history.r20. When the file gives the option, HistoryListShown()
// follows it.
FileHistoryView ReadFileHistory();

// Puts `path` on top of the history, drops its older copy and every path
// that no longer names an existing file, keeps at most eight paths, and then
// tells the shell (Shell().HistoryChanged()). The first line stores HistoryListShown(). A
// history file that is empty or has no line end within its first 10 bytes
// is treated as empty and rewritten. When the file cannot be read or
// written, the history stays as it was.
void AddToFileHistory(const std::string& path);

// Writes a history holding only the option line. False when it cannot be
// written (the old file then stays); `error` receives the system's reason.
bool ClearFileHistory(std::string* error = nullptr);

// The option of the history list (the check mark of the main window's
// history item).
bool HistoryListShown();
void SetHistoryListShown(bool shown);

// Path of history.r20.
std::string FileHistoryPath();
// A regular file exists at `path` (false for a folder).
bool HistoryFileExists(const std::string& path);
// A menu caption that shows the path as typed: "&" marks a mnemonic in menu
// texts, so it is doubled.
std::string MenuCaptionForPath(const std::string& path);

} // namespace vrx
