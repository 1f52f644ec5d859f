#pragma once
// Where the settings files live (config.r20, jazyk.r20, history.r20 ...) and
// where the read-only files shipped with the program are found.
#include <string>
#include <vector>

namespace vrx {

// Decides the settings folder once at start: $VRX20_HOME when set, else the
// executable's folder when it is writable (a build folder, a portable copy;
// not an installed program, one with <prefix>/share/vrx20 beside its bin
// folder), else the per-user configuration folder (~/.config/vrx20, or
// $XDG_CONFIG_HOME/vrx20). Creates it if needed.
void InitProgramDir(const std::string& executablePath);
// The settings folder with a trailing '/'. Asking for it, or for a settings
// file, before the folder is known (InitProgramDir at start, SetProgramDir in
// a test) is a programming error: it throws std::logic_error rather than
// give a name in the working folder.
const std::string& ProgramDir();
// Full path of a settings file in ProgramDir.
std::string SettingsPath(const std::string& name);
// Whether the settings folder is known.
bool ProgramDirKnown();
// Tests: the settings folder; an empty name: none, as before InitProgramDir.
void SetProgramDir(const std::string& dir);

// Folder of the executable (with trailing '/'), or empty before Init.
const std::string& ExecutableDir();
// The folders that may hold the files shipped with the program, in the order
// they are tried: $VRX20_DATA when set, the executable's folder (a portable
// copy), the build folder's share/vrx20 (beside the executable, or two
// folders up for the tests and tools built into subfolders), the installed
// data folder <prefix>/share/vrx20 beside <prefix>/bin, then /usr/local and
// /usr. Each holds lang/, help/ and pictures/.
std::vector<std::string> DataFolders();
// A file shipped with the program ("lang/english.lng", "help/help.html",
// "pictures/splash.jpg"): the first of DataFolders() that has it, or an empty
// string.
std::string FindDataFile(const std::string& relativePath);

} // namespace vrx
