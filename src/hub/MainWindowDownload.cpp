// The main window's download commands: the download dialog (from the menu
// and from the device pictures' pop-up menu) and the memory map. Each first
// refreshes the device status and identifies the monitor; the window opens
// whatever the result, and reports its own failures. One command gives at
// most one message for one failure of the link.
#include "datafile/Mapa.h"
#include "datafile/Stahovani.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/IdentityCommands.h"

#include <QAction>

namespace vrx {

namespace {

// Identifies the monitor, with messages when `showErrors`; true when it
// answered as a monitor of this family.
bool Identify(uint8_t showErrors) {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    return IdentifyDevice(serial, state, further, text, showErrors) == 0;
}

} // namespace

void TForm1::ConnectDownloadCommands() {
    Connect(Sthnoutdata1, &TForm1::Sthnoutdata1Click);
    Connect(Sthnoutdata2, &TForm1::Sthnoutdata1Click);
    Connect(VyuitpamtiFLASH1, &TForm1::VyuitpamtiFLASH1Click);
}

void TForm1::Sthnoutdata1Click() {
    RefreshDeviceStatus();
    // The monitor is identified twice; only the second, the one that counts,
    // reports a failure. A dialog opened after that report does not read the
    // silent monitor again to report it once more.
    Identify(0);
    const bool answered = Identify(1);
    if (Form_stahovani)
        Form_stahovani->ShowModalFor(answered);
}

void TForm1::VyuitpamtiFLASH1Click() {
    RefreshDeviceStatus();
    const bool answered = Identify(1);
    if (Form_mapa)
        Form_mapa->ShowModalFor(answered);
}

} // namespace vrx
