/*
 * Edits the list of current levels kept in the currents file. Each activation reloads the file
 * into the list, replacing whatever the list held. The add button passes the list's texts and the
 * edit's text through AddCurrentLevel and rebuilds the list, while the delete button removes the
 * selected row. OK turns the texts into values with CurrentListValues and writes them; BitBtn2
 * closes through reject without writing.
 */
#include "setup/Proudy.h"

#include "setup/CurrentList.h"
#include "setup/CurrentsFile.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vrx {

TForm_proudy* Form_proudy = nullptr;

TForm_proudy::TForm_proudy(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_proudy");
    setWindowTitle(QString::fromUtf8("Definice proudů"));
    setFixedSize(265, 290);

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_proudy::BuildContents() {
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8("Proudové hladiny [A]:"), 8, 8, 150);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(8, 28, 140, 218);
    SetInfoPalette(ListBox1);
    Edit1 = MakeEdit(this, "Edit1", {}, 160, 28, 97);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Přidat"), 160, 56, 97);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Smazat"), 160, 88, 97);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 100, 256, 75);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("OK"), 182, 256, 75);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm_proudy::FormCreate() {
    CentreOnScreen();
}

void TForm_proudy::FormActivate() {
    EnsureContents();
    ApplyCaptions(
        {{this, 1561}, {Label1, 1562}, {BitBtn1, 1563}, {BitBtn4, 1564}, {BitBtn2, 1565}, {BitBtn3, 1573}});
    SetInfoPalette(ListBox1);
    // A missing or unreadable file gives an empty list, silently.
    std::vector<float> currents;
    ReadCurrentsFile(currents);
    SetEntries(CurrentListEntries(currents));
}

// The list widget itself holds the edited levels, so they are read back from its item texts.
std::vector<std::string> TForm_proudy::Entries() const {
    EnsureContents();
    std::vector<std::string> entries;
    for (int i = 0; i < ListBox1->count(); ++i)
        entries.push_back(S(ListBox1->item(i)->text()));
    return entries;
}

// Does not build the contents itself, so callers call EnsureContents first.
void TForm_proudy::SetEntries(const std::vector<std::string>& entries) {
    ListBox1->clear();
    for (const std::string& e : entries)
        ListBox1->addItem(Q(e));
}

void TForm_proudy::BitBtn1Click() {
    EnsureContents();
    std::vector<std::string> entries = Entries();
    // The whole list goes through AddCurrentLevel, which decides what the new text does to it; the
    // widget is then refilled from the result.
    AddCurrentLevel(entries, S(Edit1->text()));
    SetEntries(entries);
}

void TForm_proudy::BitBtn4Click() {
    EnsureContents();
    const int index = ListBox1->currentRow();
    // currentRow is -1 when no row is selected, and the delete then does nothing.
    if (index < 0)
        return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete ListBox1->takeItem(index);
}

void TForm_proudy::BitBtn3Click() {
    EnsureContents();
    const std::vector<float> values = CurrentListValues(Entries());
    // An empty list writes nothing: the file keeps its levels.
    if (values.empty()) {
        accept();
        return;
    }
    bool backupFailed = false;
    // backupFailed picks which of the two error texts the message shows.
    if (!WriteCurrentsFile(values, nullptr, &backupFailed)) {
        ShowMessage(1567, backupFailed ? 1570 : 1571, MsgIcon::Error);
        return; // the window stays open
    }
    accept();
}

} // namespace vrx
