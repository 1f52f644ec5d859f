#pragma once
// Globals of the main unit that exist before any window.
#include <string>

namespace vrx {

extern const char* const ProgramVersion; // shown by the about window
extern std::string CommandLineFile;      // data file named on the command line

// The command-line path without its surrounding double quotes: the first
// double quote becomes a blank, the next one ends the text, and one leading
// blank is then removed. A path without quotes passes unchanged. Only the
// first 1023 characters are examined.
std::string StripCommandLineQuotes(const std::string& commandLine);

} // namespace vrx
