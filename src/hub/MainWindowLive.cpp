// The main window's live-value commands: the live meter, from the menu and
// from the device pictures' pop-up menu. The monitor is identified and the
// device status refreshed first; the meter opens whatever the result and
// reports its own failures.
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/IdentityCommands.h"
#include "live/Meridlo.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectLiveCommands() {
    Connect(Midlo1, &TForm1::Midlo1Click);
    Connect(Midlo2, &TForm1::Midlo1Click);
}

void TForm1::Midlo1Click() {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    IdentifyDevice(serial, state, further, text, 1);
    RefreshDeviceStatus();
    // The status lamp belongs to monitors with relay outputs.
    OpenLiveMeter(Definicesepnutrel1->isEnabled());
}

} // namespace vrx
