/*
 * Holds the version text and the command-line data file name, and strips the quotes around a
 * quoted command-line path.
 */
#include "shell/Globals.h"

namespace vrx {

const char* const ProgramVersion = "3.2a";
std::string CommandLineFile;

std::string StripCommandLineQuotes(const std::string& commandLine) {
    std::string text = commandLine.substr(0, 1023);
    size_t first = text.find('"');
    if (first != std::string::npos) {
        text[first] = ' ';
        size_t second = text.find('"', first + 1);
        // Example: "C:\a b.dat" x becomes a blank then C:\a b.dat, and the leading blank is
        // removed below.
        if (second != std::string::npos)
            text.resize(second);
    }
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return text;
}

} // namespace vrx
