#pragma once
#include <string>

namespace vrx {

// Start-up: application object, title, command line, splash, window
// creation in their fixed order, the event loop. Returns the exit code.
int RunProgram(int argc, char** argv);

// The start-up up to the event loop, for a QApplication that exists: the
// title, CommandLineFile from the arguments, the settings folder, the Qt
// message boxes (unless the caller installed hooks of its own: tests), the
// number locale, the splash window with its pause of 200 ms, the windows in
// their order, the splash removed and the main window shown.
void StartProgram(int argc, char** argv, bool installQtUiHooks = true);
// The data file named on the command line: the whole first argument without
// the double quotes around it; empty without arguments.
std::string CommandLineFileFromArguments(int argc, char** argv);
// After the event loop: destroys the windows.
void EndProgram();

} // namespace vrx
