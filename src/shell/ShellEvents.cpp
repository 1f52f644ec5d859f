/*
 * Keeps the hub implementation in force, falling back to a default ShellEvents whose methods all
 * do nothing.
 */
#include "shell/ShellEvents.h"

namespace vrx {

namespace {

ShellEvents silentShell;
ShellEvents* current = &silentShell;

} // namespace

ShellEvents& Shell() {
    return *current;
}

void SetShellEvents(ShellEvents* events) {
    current = events ? events : &silentShell;
}

void RemoveShellEvents(ShellEvents* events) {
    if (current == events)
        current = &silentShell;
}

} // namespace vrx
