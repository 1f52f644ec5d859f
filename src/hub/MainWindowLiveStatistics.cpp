// The main window's live statistics command: the monitor is identified and
// the device status refreshed first; the window opens whatever the result
// and reports its own failures.
#include "hub/Vrx_20_hlavni_panel.h"
#include "live/Histogramy.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectLiveStatisticsCommands() {
    Connect(Histogramygraf1, &TForm1::Histogramygraf1Click);
}

void TForm1::Histogramygraf1Click() {
    IdentifyForCommand();
    RefreshDeviceStatus();
    if (Form_histogramy)
        Form_histogramy->ShowModal();
}

} // namespace vrx
