// The main window's data-file commands: choosing a data file, the recent-files
// history (menu items File1..File8, the list ListView1 and its pop-up menu,
// the history option), the header window, the data file named on the command
// line, and the data-file menu items that the loader enables (through the
// hub's shell events, MainWindowEvents.cpp).
#include "datafile/DataFileLoader.h"
#include "datafile/FileHistory.h"
#include "datafile/Hlavicka.h"
#include "evaluation/TimeCourseState.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QFileDialog>
#include <QTreeWidget>

namespace vrx {

namespace {

// Loads a file, shows what the load came to and, when it succeeded, the
// file's header.
void OpenAndShowHeader(const std::string& path) {
    const LoadOutcome outcome = OpenDataFile(path);
    ShowLoadOutcome(outcome);
    if (outcome.Loaded() && Form_hlavicka)
        Form_hlavicka->ShowModal();
}

// A path of the history: opened when it still names a file, else a beep.
void OpenHistoryEntry(const std::string& path) {
    if (!HistoryFileExists(path)) {
        Beep();
        return;
    }
    OpenAndShowHeader(path);
}

// The path an item or a row stands for (captions double "&").
constexpr int PathRole = Qt::UserRole;

} // namespace

void TForm1::SetDataFileItems(LoadedKind kind) {
    const bool header = kind != LoadedKind::None;
    const int32_t records = kind == LoadedKind::Complete ? LoadedData().RecordCount : 0;
    // An item whose window is not in the program stays disabled.
    auto enable = [](QAction* item, bool on) {
        item->setEnabled(on && item->property("vrxCommand").toBool());
    };
    // A header alone serves the header window, statistics, export, summary
    // and repair; the interval table, energy and quality need a record, the
    // time course two (a span of time).
    for (QAction* a : {Informaceomen1, Zobrazitstatistiku1, Exportprodatabzi1, Souhrn1, Oprava})
        enable(a, header);
    for (QAction* a : {Zobrazitintervaly1, Energie1, Kvalita})
        enable(a, records > 0);
    enable(Casovyprubeh, records > 0 && TimeCourseOffered(LoadedData()));
}

void TForm1::ConnectDataFileCommands() {
    // The stored option follows the list as the window starts: shown, until
    // a history file says otherwise.
    SetHistoryListShown(Historie1->isChecked());

    Connect(Vbrsouboru1, &TForm1::Vbrsouboru1Click);
    void (TForm1::*fileClicks[])() = {&TForm1::File1Click, &TForm1::File2Click, &TForm1::File3Click,
                                      &TForm1::File4Click, &TForm1::File5Click, &TForm1::File6Click,
                                      &TForm1::File7Click, &TForm1::File8Click};
    const auto items = FileItems();
    for (size_t k = 0; k < items.size(); ++k)
        Connect(items[k], fileClicks[k]);
    // The header window waits for a loaded file; the loader enables it.
    Connect(Informaceomen1, &TForm1::Informaceomen1Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
    // Historie1 toggles its own check mark before its handler runs.
    Connect(Historie1, &TForm1::Historie1Click);
    Connect(Skryt, &TForm1::SkrytClick);
    Connect(Zobrazit, &TForm1::ZobrazitClick);
    Connect(Vymazathistorii1, &TForm1::Vymazathistorii1Click);
}

void TForm1::Vbrsouboru1Click() {
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    OpenAndShowHeader(OpenDialog1->selectedFiles().first().toStdString());
}

void TForm1::File1Click() {
    OpenHistoryEntry(File1->data().toString().toStdString());
}
void TForm1::File2Click() {
    OpenHistoryEntry(File2->data().toString().toStdString());
}
void TForm1::File3Click() {
    OpenHistoryEntry(File3->data().toString().toStdString());
}
void TForm1::File4Click() {
    OpenHistoryEntry(File4->data().toString().toStdString());
}
void TForm1::File5Click() {
    OpenHistoryEntry(File5->data().toString().toStdString());
}
void TForm1::File6Click() {
    OpenHistoryEntry(File6->data().toString().toStdString());
}
void TForm1::File7Click() {
    OpenHistoryEntry(File7->data().toString().toStdString());
}
void TForm1::File8Click() {
    OpenHistoryEntry(File8->data().toString().toStdString());
}

void TForm1::Informaceomen1Click() {
    if (Form_hlavicka)
        Form_hlavicka->ShowModal();
}

void TForm1::ListView1DblClick() {
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !row->isSelected()) {
        Beep();
        return;
    }
    OpenHistoryEntry(row->data(0, PathRole).toString().toStdString());
}

void TForm1::LoadFileHistory() {
    for (QAction* item : FileItems())
        item->setVisible(false);
    ListView1->clear();
    ListView1->setCurrentItem(nullptr);

    const FileHistoryView view = ReadFileHistory();
    if (!view.hasOption)
        return; // no history yet: the list stays as it is
    Historie1->setChecked(view.listShown);
    Zobrazit->setChecked(view.listShown);
    Skryt->setChecked(!view.listShown);
    const auto items = FileItems();
    for (size_t s = 0; s < items.size(); ++s) {
        const std::string& path = view.items[s];
        if (path.empty())
            continue;
        items[s]->setText(Q(MenuCaptionForPath(path)));
        items[s]->setData(Q(path));
        items[s]->setVisible(true);
    }
    for (const HistoryRow& r : view.rows) {
        auto* row = new QTreeWidgetItem(QStringList{Q(r.path), Q(r.name), Q(r.note), Q(r.serial)});
        row->setData(0, PathRole, Q(r.path));
        ListView1->addTopLevelItem(row);
    }
    ListView1->clearSelection();
    ListView1->setVisible(Historie1->isChecked());
}

void TForm1::Historie1Click() {
    // The item has already toggled its own check mark.
    const bool shown = Historie1->isChecked();
    ListView1->setVisible(shown);
    Zobrazit->setChecked(shown);
    Skryt->setChecked(!shown);
    SetHistoryListShown(shown);
    AddToFileHistory(ProgramDir());
}

void TForm1::SkrytClick() {
    ListView1->setVisible(false);
    Historie1->setChecked(false);
    Zobrazit->setChecked(false);
    Skryt->setChecked(true);
    SetHistoryListShown(false);
    AddToFileHistory(ProgramDir());
}

void TForm1::ZobrazitClick() {
    ListView1->setVisible(true);
    Historie1->setChecked(true);
    Zobrazit->setChecked(true);
    Skryt->setChecked(false);
    SetHistoryListShown(true);
    AddToFileHistory(ProgramDir());
}

void TForm1::Vymazathistorii1Click() {
    SetHistoryListShown(Historie1->isChecked());
    std::string error;
    if (!ClearFileHistory(&error)) {
        // The old history stays; the user learns that it was not cleared.
        std::string text = GetText(2497);
        if (!error.empty())
            text += "\n\n" + error;
        ShowMessageText(69, text, MsgIcon::Error);
    }
    LoadFileHistory();
}

void TForm1::OpenCommandLineFile() {
    // Taken once: a later activation finds no name.
    const std::string path = std::move(CommandLineFile);
    CommandLineFile.clear();
    OpenAndShowHeader(path);
}

} // namespace vrx
