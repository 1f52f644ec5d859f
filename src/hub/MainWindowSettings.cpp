// The main window's device-settings commands: display screens, relay limits,
// GSM functions and the substitute phase shift. The first three need an
// option of the monitor; the status refresh enables their items by it.
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/LinkState.h"
#include "setup/Displej.h"
#include "setup/Gsm.h"
#include "setup/Rele.h"
#include "setup/Ucinik.h"
#include "shell/UiHooks.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectSettingsCommands() {
    Connect(Nastavenobrazovek1, &TForm1::Nastavenobrazovek1Click);
    Connect(Definicesepnutrel1, &TForm1::Definicesepnutrel1Click);
    Connect(FunkceGSMGPRS1, &TForm1::FunkceGSMGPRS1Click);
    Connect(Vchozhodnotainku1, &TForm1::Vchozhodnotainku1Click);
}

void TForm1::Nastavenobrazovek1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    // The refresh may have found a monitor without a display.
    if (Nastavenobrazovek1->isEnabled() && Form_displej)
        Form_displej->ShowModal();
    else
        Beep();
}

void TForm1::Definicesepnutrel1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    if (Definicesepnutrel1->isEnabled() && Form_rele)
        Form_rele->ShowModal();
    else
        Beep();
}

void TForm1::FunkceGSMGPRS1Click() {
    if (!LinkIsOpen())
        RefreshDeviceStatus();
    if (Form_GSM)
        Form_GSM->ShowModal();
}

void TForm1::Vchozhodnotainku1Click() {
    RefreshDeviceStatus();
    IdentifyForCommand();
    OpenPhaseShiftWindow();
}

} // namespace vrx
