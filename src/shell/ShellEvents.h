#pragma once
// What the hub (the main window) shows on behalf of the program's logic and of
// the other windows: the link's status panels, the communication indicator,
// the port a search tries, the data-file menu items, the status bar's data
// file, the recent-files history, the offer of the repair window and the hub
// in front. Logic calls these through Shell(); the main window installs its
// implementation, tests install a recorder (tests/support/RecordingShell.h),
// and without one a silent default does nothing.
//
// This is the only way from logic or from another window to the hub: no
// window writes another window's widgets.
#include <string>

namespace vrx {

// What is loaded, for the main window's data-file menu items.
enum class LoadedKind { None, HeaderOnly, Complete };

class ShellEvents {
public:
    virtual ~ShellEvents() = default;

    // ---- The link.
    // Status panels 0, 2 and 3: the port as shown, the identification and
    // the serial number text.
    virtual void ShowLinkStatus(const std::string& /*port*/, const std::string& /*identity*/,
                                const std::string& /*serial*/) {}
    // The communication indicator of status panel 1 (on while a request is
    // sent and its reply awaited).
    virtual void ShowCommIndicator(bool /*on*/) {}
    // The port a search tries now ("USB(4113)", "ttyUSB0"), shown by the link
    // window while it is there.
    virtual void ShowSearchPort(const std::string& /*port*/) {}
    // Identifies the monitor again and shows the result in the status panels
    // (a window that has just changed the monitor's state asks for it).
    virtual void RefreshDeviceStatus() {}
    // Brings the hub to the front (a modem call is up).
    virtual void BringHubToFront() {}
    // The voltage-levels item: enabled only while the monitor has user
    // voltage levels (the set-up window learns this when it loads its lists).
    virtual void SetVoltageLevelsItemEnabled(bool /*enabled*/) {}

    // ---- Data files.
    // The "choose a data file" item: disabled while a load runs.
    virtual void SetChooseFileEnabled(bool /*enabled*/) {}
    // The items that need a loaded file: a header alone enables the header
    // window, statistics, export, summary and repair; a complete file also
    // the interval table, energy, quality and time course.
    virtual void SetDataFileItems(LoadedKind /*kind*/) {}
    // Repaints the status bar (its data-file panel shows the loaded file).
    virtual void RepaintStatus() {}
    // Text of a status-bar panel (the header window reports a file it
    // cannot open in panel 3).
    virtual void SetStatusPanelText(int /*panel*/, const std::string& /*text*/) {}
    // The recent-files history was rewritten: the hub reloads its history
    // menu and list and repaints its status bar.
    virtual void HistoryChanged() {}
    // True when the repair window can be offered; OpenRepairWindow then
    // shows it for the file.
    virtual bool RepairWindowAvailable() const { return false; }
    virtual void OpenRepairWindow(const std::string& /*path*/) {}

    // ---- Texts.
    // The language window installed other texts: the hub sets its caption,
    // menus and other run-time texts anew.
    virtual void LanguageChanged() {}
};

// The implementation in force (the silent default when none is installed).
ShellEvents& Shell();
// Installs an implementation; null restores the silent default.
void SetShellEvents(ShellEvents* events);
// Restores the silent default only when `events` is still the one in force
// (a window that goes away takes only its own implementation with it).
void RemoveShellEvents(ShellEvents* events);

} // namespace vrx
