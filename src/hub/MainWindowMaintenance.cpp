// The main window's service commands: corrections, firmware update, ratio
// constants, serial number and the RC-LOOP probe test.
#include "hub/Vrx_20_hlavni_panel.h"
#include "service/Firmware.h"
#include "service/Korekce.h"
#include "service/Prevod.h"
#include "service/Test_loop.h"
#include "service/Vc.h"

#include <QAction>

namespace vrx {

// Connect enables each of these items because none of them is a data-file item, and it marks each
// one as a command the program has. Several of them stay hidden until the service mode shows them.
void TForm1::ConnectMaintenanceCommands() {
    Connect(Korekce1, &TForm1::Korekce1Click);
    Connect(Aktualizacefirmwaru1, &TForm1::Aktualizacefirmwaru1Click);
    Connect(KonstantahladinUI1, &TForm1::KonstantahladinUI1Click);
    Connect(Vrobnslo1, &TForm1::Vrobnslo1Click);
    Connect(TestkomunikaceRCLoop1, &TForm1::TestkomunikaceRCLoop1Click);
}

void TForm1::Korekce1Click() {
    if (Form_korekce)
        Form_korekce->ShowModal();
}

// The monitor is identified and the status refreshed before the firmware window opens, so the
// window starts from the monitor's current state. If the window was never created, nothing opens.
void TForm1::Aktualizacefirmwaru1Click() {
    IdentifyForCommand();
    RefreshDeviceStatus();
    if (Form_firmware)
        Form_firmware->ShowModal();
}

void TForm1::KonstantahladinUI1Click() {
    RefreshDeviceStatus();
    if (Form_prevod)
        Form_prevod->ShowModal();
}

void TForm1::Vrobnslo1Click() {
    if (Form_vc)
        Form_vc->ShowModal();
}

void TForm1::TestkomunikaceRCLoop1Click() {
    if (Form_testloop)
        Form_testloop->ShowModal();
}

// SetServiceMode calls this with the service mode's new state. It does nothing while the firmware
// window does not exist.
void TForm1::SetFirmwareServiceControls(bool on) {
    if (Form_firmware)
        Form_firmware->SetServiceControls(on);
}

} // namespace vrx
