// The main window's repair command: the repair window on the current data
// file, and the service mode's switch of the repair window's controls.
#include "datafile/DataFileLoader.h"
#include "datafile/Oprava.h"
#include "hub/Vrx_20_hlavni_panel.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectRepairCommands() {
    Connect(Oprava, &TForm1::OpravaClick);
}

void TForm1::OpravaClick() {
    if (Form_oprava)
        Form_oprava->OpenFor(CurrentDataFile());
}

void TForm1::SetRepairServiceControls(bool on) {
    if (Form_oprava)
        Form_oprava->SetServiceControlsEnabled(on);
}

} // namespace vrx
