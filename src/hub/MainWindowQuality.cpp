// The main window's quality commands: the quality window for a loaded data
// file with records, and the quality limits dialog at any time.
#include "datafile/LoadedDataFile.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "quality/Kvalita.h"
#include "quality/Norma.h"
#include "shell/UiHooks.h"

#include <QAction>

namespace vrx {

void TForm1::ConnectQualityCommands() {
    // The quality window waits for a loaded data file; the loader enables it.
    Connect(Kvalita, &TForm1::KvalitaClick);
    Connect(Parametry_kvality, &TForm1::Parametry_kvalityClick);
}

void TForm1::KvalitaClick() {
    // The evaluation needs at least one record (a file can hold its header
    // and less than one whole record).
    if (!Form_kvalita || LoadedData().RecordCount <= 0) {
        Beep();
        return;
    }
    Form_kvalita->ShowModal();
}

void TForm1::Parametry_kvalityClick() {
    if (Form_norma)
        Form_norma->ShowModal();
}

} // namespace vrx
