// The main window's set-up commands: the measurement set-up and the editors
// of the voltage and current levels.
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/LinkState.h"
#include "setup/Hladiny.h"
#include "setup/Mereni.h"
#include "setup/Proudy.h"
#include "shell/UiHooks.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectSetupCommands() {
    Connect(Naprogramovat1, &TForm1::Naprogramovat1Click);
    Connect(Definiceproudovchhladin1, &TForm1::Definiceproudovchhladin1Click);
    // The voltage levels item waits for a monitor that reports user levels.
    Connect(Definicenapovhhladin1, &TForm1::Definicenapovhhladin1Click);
    Definicenapovhhladin1->setEnabled(false);
}

void TForm1::Naprogramovat1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    if (Form_mereni)
        Form_mereni->ShowModal();
}

void TForm1::Definicenapovhhladin1Click() {
    if (!LinkIsOpen())
        RefreshDeviceStatus();
    if (Definicenapovhhladin1->isEnabled() && Form_hladiny)
        Form_hladiny->ShowModal();
    else
        Beep();
}

void TForm1::Definiceproudovchhladin1Click() {
    if (!LinkIsOpen())
        RefreshDeviceStatus();
    if (Definiceproudovchhladin1->isEnabled() && Form_proudy)
        Form_proudy->ShowModal();
    else
        Beep();
}

} // namespace vrx
