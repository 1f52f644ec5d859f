// The main window's summary report command: the report window on the
// current data file (the loader enables the item once a file is loaded).
#include "hub/Vrx_20_hlavni_panel.h"
#include "quality/Souhrn.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectReportCommands() {
    Connect(Souhrn1, &TForm1::Souhrn1Click);
}

void TForm1::Souhrn1Click() {
    if (Form_souhrn)
        Form_souhrn->ShowModal();
}

} // namespace vrx
