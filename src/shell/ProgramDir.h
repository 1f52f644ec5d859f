#pragma once
// Where the settings files live (config.r20, jazyk.r20, history.r20 ...) and
// where the read-only files shipped with the program are found.
#include <string>

namespace vrx {

// Decides the settings folder once at start: $VRX20_HOME when set, else the
// executable's folder when it is writable, else the per-user configuration
// folder (~/.config/vrx20, or $XDG_CONFIG_HOME/vrx20). Creates it if needed.
void InitProgramDir(const std::string& executablePath);
// The settings folder with a trailing '/'.
const std::string& ProgramDir();
// Full path of a settings file in ProgramDir.
std::string SettingsPath(const std::string& name);
void SetProgramDir(const std::string& dir); // tests

// Folder of the executable (with trailing '/'), or empty before Init.
const std::string& ExecutableDir();
// A file shipped with the program (language files, help, pictures): looked up
// beside the executable, then in its "lang" / "share" neighbours and the
// installed data folder. Returns the first that exists, or an empty string.
std::string FindDataFile(const std::string& relativePath);

} // namespace vrx
