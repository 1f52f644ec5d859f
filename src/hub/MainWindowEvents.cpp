// The hub's shell events: what the program's logic and the other windows ask
// the main window to show (status panels, communication indicator, data-file
// items, history, the repair window's offer). The other windows are reached
// only through functions of their own (the link window's search label, the
// repair window's OpenFor).
#include "datafile/DataFileLoader.h"
#include "datafile/Oprava.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/Port.h"
#include "shell/ShellEvents.h"
#include "shell/WindowKit.h"

#include <QAction>

namespace vrx {

namespace {

class HubShellEvents : public ShellEvents {
public:
    TForm1* form = nullptr;

    void ShowLinkStatus(const std::string& port, const std::string& identity,
                        const std::string& serial) override {
        form->StatusBar1->SetPanelText(0, Q(port));
        form->StatusBar1->SetPanelText(2, Q(identity));
        form->StatusBar1->SetPanelText(3, Q(serial));
    }
    void ShowCommIndicator(bool on) override { form->SetCommIndicator(on); }
    void ShowSearchPort(const std::string& port) override {
        if (Form_port)
            Form_port->ShowSearchPort(port);
    }
    void RefreshDeviceStatus() override { form->RefreshDeviceStatus(); }
    void BringHubToFront() override {
        form->raise();
        form->activateWindow();
    }
    void SetVoltageLevelsItemEnabled(bool enabled) override {
        form->Definicenapovhhladin1->setEnabled(enabled &&
                                                form->Definicenapovhhladin1->property("vrxCommand").toBool());
    }
    void SetChooseFileEnabled(bool enabled) override { form->Vbrsouboru1->setEnabled(enabled); }
    void SetDataFileItems(LoadedKind kind) override { form->SetDataFileItems(kind); }
    void RepaintStatus() override { form->SetDataFileShown(DataFileShown(), CurrentDataFile()); }
    void SetStatusPanelText(int panel, const std::string& text) override {
        form->StatusBar1->SetPanelText(panel, Q(text));
    }
    void HistoryChanged() override {
        form->StatusBar1->update();
        form->LoadFileHistory();
    }
    bool RepairWindowAvailable() const override { return Form_oprava != nullptr; }
    void OpenRepairWindow(const std::string& path) override {
        if (Form_oprava)
            Form_oprava->OpenFor(path);
    }
    void LanguageChanged() override { form->ApplyTexts(); }
};

HubShellEvents hubEvents;

} // namespace

void TForm1::ConnectShellEvents() {
    hubEvents.form = this;
    SetShellEvents(&hubEvents);
}

TForm1::~TForm1() {
    if (hubEvents.form == this) {
        RemoveShellEvents(&hubEvents);
        hubEvents.form = nullptr;
    }
}

} // namespace vrx
