// The main window's energy and database-export commands: the energy window
// for a loaded file with records, and the export of the current data file
// into a file chosen in the save dialog.
#include "datafile/DataFileLoader.h"
#include "evaluation/Energie.h"
#include "evaluation/Export_db.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/UiHooks.h"

#include <QAction>
#include <QFileDialog>

namespace vrx {

void TForm1::ConnectEnergyCommands() {
    // Both wait for a loaded data file; the loader enables them.
    Connect(Energie1, &TForm1::Energie1Click);
    Connect(Exportprodatabzi1, &TForm1::Exportprodatabzi1Click);
}

void TForm1::Energie1Click() {
    // The evaluation reads the first and the last record: a file whose
    // records are all cut short offers nothing to evaluate.
    if (LoadedData().RecordCount <= 0) {
        Beep();
        return;
    }
    if (Form_energie)
        Form_energie->ShowModal();
}

void TForm1::Exportprodatabzi1Click() {
    if (!Form_export || Form_export->Running())
        return;
    SaveDialog1->setDefaultSuffix("csv");
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const std::string target = SaveDialog1->selectedFiles().first().toStdString();
    if (!target.empty())
        Form_export->ShowFor(CurrentDataFile(), target);
}

} // namespace vrx
