#pragma once
// Registering the program as the opener of data files (*.vrx) for the current
// user: a shared-MIME-info package and an XDG desktop entry under
// $XDG_DATA_HOME, the caches refreshed with the standard tools where they are
// installed, and the program made the default application of the type.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx {

inline constexpr const char* DataFileMimeType = "application/x-vrx20";
inline constexpr const char* DesktopEntryName = "vrx20.desktop";
// A mimeapps.list larger than this is not read (nor rewritten).
inline constexpr uint64_t MimeAppsListLimit = 1u << 20;

// $XDG_DATA_HOME (else ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config),
// without a trailing slash.
std::string XdgDataHome();
std::string XdgConfigHome();

// One argument of a desktop entry's Exec key, quoted by the desktop-entry
// rules: in double quotes, with '"', '`', '$' and '\' escaped by a backslash,
// '%' doubled, and the result escaped again as a string value (so a literal
// backslash is written as four). Empty when the text holds a control
// character that no desktop entry can carry.
std::string QuoteDesktopExecArgument(const std::string& argument);
// The desktop entry naming `executablePath` as the program that opens the
// data files; empty when the path cannot be written into an Exec line.
std::string DesktopEntryText(const std::string& executablePath);
std::string MimePackageText();

// Runs a tool with its arguments (no shell) and returns its exit status, or
// 127 when the tool is not installed.
using ToolRunner = std::function<int(const std::vector<std::string>& argv)>;
int RunTool(const std::vector<std::string>& argv);

struct AssociationResult {
    bool ok = false;
    std::string error;                     // why it failed (ok false)
    std::vector<std::string> written;      // files written
    std::vector<std::string> missingTools; // tools that are not installed
};

// Writes the MIME package, the desktop entry and the default-application
// entry, and refreshes the caches. Works without the tools (the files are
// written all the same; missingTools names what was not there).
AssociationResult WriteFileAssociation(const std::string& executablePath, const ToolRunner& run = RunTool);

// The menu command: the association, then a message: text 2831 (caption
// text 50, the main window's caption) on success, with a line naming the
// tools that were missing; text 2832 (caption text 90) on failure.
void AssociateDataFiles(const std::string& executablePath, const ToolRunner& run = RunTool);

} // namespace vrx
