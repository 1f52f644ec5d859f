/*
 * Stands in for the hub's shell events: it installs itself on construction and removes itself on
 * destruction, and in between turns each call into public fields that a test reads afterwards.
 * Vectors keep every call in order, counters only count calls, and chooseEnabled and kind keep
 * just the last value given. RepairWindowAvailable returns whatever the test put in
 * repairAvailable, and OpenRepairWindow records the path and then runs onRepairWindow when one is
 * set.
 */
#pragma once
// Shell events for tests: installed while it lives, it records what the hub
// would have shown.
#include "shell/ShellEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace vrx::test {

class RecordingShell : public ShellEvents {
public:
    // Registers this object itself, so the recorder must outlive any code that may still raise
    // shell events through it.
    RecordingShell() { SetShellEvents(this); }
    ~RecordingShell() override { RemoveShellEvents(this); }

    struct LinkStatus {
        std::string port, identity, serial;
    };

    void ShowLinkStatus(const std::string& port, const std::string& identity,
                        const std::string& serial) override {
        // One entry per call, in call order, so a test can check the whole sequence of link states
        // and not just the last one.
        linkStatus.push_back({port, identity, serial});
    }
    void ShowCommIndicator(bool on) override { indicator.push_back(on); }
    void ShowSearchPort(const std::string& port) override { searchPorts.push_back(port); }
    void RefreshDeviceStatus() override { ++deviceStatusRefreshes; }
    void BringHubToFront() override { ++broughtToFront; }
    void SetVoltageLevelsItemEnabled(bool enabled) override { voltageLevelsItem.push_back(enabled); }
    // Only the latest state is kept, unlike the vectors above, so a test sees where the item ended
    // up but not how it got there.
    void SetChooseFileEnabled(bool enabled) override { chooseEnabled = enabled; }
    void SetDataFileItems(LoadedKind loaded) override { kind = loaded; }
    void RepaintStatus() override { ++repaints; }
    void SetStatusPanelText(int panel, const std::string& text) override {
        panelTexts.push_back({panel, text});
    }
    void HistoryChanged() override { ++historyChanges; }
    // False by default; a test sets repairAvailable beforehand to choose which path the code under
    // test takes.
    bool RepairWindowAvailable() const override { return repairAvailable; }
    void OpenRepairWindow(const std::string& path) override {
        repairOffers.push_back(path);
        // The path is pushed before the callback runs, so the callback already finds it at the
        // back of repairOffers.
        if (onRepairWindow)
            onRepairWindow(path);
    }
    void LanguageChanged() override { ++languageChanges; }

    std::vector<LinkStatus> linkStatus;
    std::vector<bool> indicator;
    std::vector<std::string> searchPorts;
    std::vector<bool> voltageLevelsItem;
    int broughtToFront = 0;
    int deviceStatusRefreshes = 0;
    bool chooseEnabled = true;          // the last state of the item
    LoadedKind kind = LoadedKind::None; // the last data-file items shown
    int repaints = 0;
    std::vector<std::pair<int, std::string>> panelTexts;
    int historyChanges = 0;
    bool repairAvailable = false;
    std::vector<std::string> repairOffers; // files the repair window was opened for
    std::function<void(const std::string&)> onRepairWindow;
    int languageChanges = 0;
};

} // namespace vrx::test
