#pragma once
// Globals of the main unit that exist before any window.
#include <string>

namespace vrx {

extern const char* const ProgramVersion; // shown by the about window
extern std::string CurrentPortName;      // port of the link ("ttyUSB0", "pts/3", or a USB location id)
extern std::string CommandLineFile;      // data file named on the command line
extern std::string DataFilePath;         // folder, title and name of the data file being written or read
extern std::string DataFileTitle;
extern std::string DataFileName;
extern std::string HeaderTexts[3]; // the three texts of the loaded data file's header

// The command-line path without its surrounding double quotes: the first
// double quote becomes a blank, the next one ends the text, and one leading
// blank is then removed. A path without quotes passes unchanged. Only the
// first 1023 characters are examined.
std::string StripCommandLineQuotes(const std::string& commandLine);

} // namespace vrx
