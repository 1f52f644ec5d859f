// The main window's evaluation commands: the interval table and the file
// statistics of the current data file. Both items wait for a loaded file;
// the loader enables them.
#include "evaluation/File_statistika.h"
#include "evaluation/Intervaly.h"
#include "hub/Vrx_20_hlavni_panel.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectEvaluationCommands() {
    Connect(Zobrazitintervaly1, &TForm1::Zobrazitintervaly1Click);
    Connect(Zobrazitstatistiku1, &TForm1::Zobrazitstatistiku1Click);
}

void TForm1::Zobrazitintervaly1Click() {
    if (Form_intervaly)
        Form_intervaly->ShowModal();
}

void TForm1::Zobrazitstatistiku1Click() {
    if (Form_statistika)
        Form_statistika->ShowModal();
}

} // namespace vrx
