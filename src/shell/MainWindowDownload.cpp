// The main window's download commands: the download dialog (from the menu
// and from the device pictures' pop-up menu) and the memory map. Each first
// refreshes the device status and identifies the monitor; the window opens
// whatever the result, and reports its own failures.
#include "datafile/Mapa.h"
#include "datafile/Stahovani.h"
#include "link/IdentityCommands.h"
#include "shell/Vrx_20_hlavni_panel.h"

#include <QAction>

namespace vrx {

namespace {

// Identifies the monitor with messages; the result is not used.
void Identify() {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    IdentifyDevice(serial, state, further, text, 1);
}

} // namespace

void TForm1::ConnectDownloadCommands() {
    Connect(Sthnoutdata1, &TForm1::Sthnoutdata1Click);
    Connect(Sthnoutdata2, &TForm1::Sthnoutdata1Click);
    Connect(VyuitpamtiFLASH1, &TForm1::VyuitpamtiFLASH1Click);
}

void TForm1::Sthnoutdata1Click() {
    RefreshDeviceStatus();
    Identify();
    Identify();
    if (Form_stahovani)
        Form_stahovani->ShowModal();
}

void TForm1::VyuitpamtiFLASH1Click() {
    RefreshDeviceStatus();
    Identify();
    if (Form_mapa)
        Form_mapa->ShowModal();
}

} // namespace vrx
