#pragma once

namespace vrx {

// Start-up: application object, title, command line, splash, window
// creation in their fixed order, the event loop. Returns the exit code.
int RunProgram(int argc, char **argv);

// The start-up up to the event loop, for a QApplication that exists: the
// title, CommandLineFile from the first argument (surrounding double quotes
// removed), the settings folder, the message hooks, the number locale, the
// splash window with its pause of 200 ms, the windows in their order, the
// splash removed and the main window shown.
void StartProgram(int argc, char **argv);
// After the event loop: destroys the windows.
void EndProgram();

} // namespace vrx
