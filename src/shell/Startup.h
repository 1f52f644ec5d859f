#pragma once

namespace vrx {

// Start-up: application object, title, command line, splash, window
// creation in their fixed order, the event loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace vrx
