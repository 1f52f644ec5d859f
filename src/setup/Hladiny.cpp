/*
 * Runs the voltage level editor window, a 29-row grid of name, value and presentation with an edit
 * tick box and sort, cancel and OK buttons. Each action takes one path: Table() copies the grid
 * into a widget-free LevelTable, a LevelTable function checks or sorts it, and SetTable() writes
 * the result back. FormActivate fills the grid from the levels file, or from the built-in levels
 * when there is no file. OK writes the file only after the same checks the sort runs. Every entry
 * point calls EnsureContents first, because the widgets are made only when first needed.
 */
#include "setup/Hladiny.h"

#include "setup/LevelsFile.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace vrx {

// The measurement set-up window opens this modally from its level link, and checks it for null
// first.
TForm_hladiny* Form_hladiny = nullptr;

TForm_hladiny::TForm_hladiny(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_hladiny");
    setWindowTitle(QString::fromUtf8("Definice napěťových hladin"));
    setFixedSize(454, 400);

    FormCreate();
}

// The table of the levels and the buttons, made when the window is first
// shown or used.
void TForm_hladiny::BuildContents() {
    // Grid row r holds LevelTable row r + 1; the grid's own header takes the place of row 0.
    Tabulka_hladiny = new QTableWidget(LevelTableRows, 3, this);
    Tabulka_hladiny->setObjectName("Tabulka_hladiny");
    Tabulka_hladiny->setGeometry(8, 8, 438, 340);
    Tabulka_hladiny->setColumnWidth(0, 167);
    Tabulka_hladiny->setColumnWidth(1, 130);
    Tabulka_hladiny->setColumnWidth(2, 120);
    Tabulka_hladiny->verticalHeader()->setDefaultSectionSize(24);
    Tabulka_hladiny->verticalHeader()->hide();
    // Table and SetTable dereference item(r, c) without a check, so every cell needs an item from
    // the start.
    for (int r = 0; r < LevelTableRows; ++r)
        for (int c = 0; c < 3; ++c)
            Tabulka_hladiny->setItem(r, c, new QTableWidgetItem);

    CheckBox1 = MakeCheckBox(this, "CheckBox1", QString::fromUtf8("Editovat tabulku "), 8, 364, 130);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("&Seřadit"), 150, 360, 90);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 260, 360, 90);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("OK"), 356, 360, 90);
    BitBtn1->setDefault(true);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    // Fires on each committed cell edit. SetTable blocks the grid's signals, so writing the
    // checked table back does not fire this again.
    connect(Tabulka_hladiny, &QTableWidget::itemChanged, this, [this] { Tabulka_hladinySetEditText(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The box starts unticked, so the grid starts read-only in the info colour.
    UpdateLevelTableEditing();
}

void TForm_hladiny::FormCreate() {
    CentreOnScreen();
}

void TForm_hladiny::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1500}, {CheckBox1, 1501}, {BitBtn3, 1502}, {BitBtn2, 1503}, {BitBtn1, 1504}});
    Tabulka_hladiny->setHorizontalHeaderLabels({"  " + T(1505), " " + T(1506), " " + T(1507)});
    CheckBox1->setToolTip(T(1522));
    BitBtn3->setToolTip(T(1523));
    BitBtn2->setToolTip(T(1524));
    BitBtn1->setToolTip(T(1525));
    UpdateLevelTableEditing();
    // These must be set before Table() below. Table() copies them into the table that
    // FillLevelTable uses to turn each option into its presentation text.
    lineText_ = GetText(1508);
    phaseText_ = GetText(1509);

    LevelTable table = Table();
    std::vector<LevelRecord> levels;
    size_t inFile = 0;
    switch (ReadLevelsFile(levels, LevelTableRows, &inFile)) {
    case SettingsFileRead::Missing:
        levels = BuiltInLevels();
        break;
    case SettingsFileRead::Unreadable:
        return; // the table stays as it was
    case SettingsFileRead::Ok:
        break;
    }
    FillLevelTable(table, levels);
    SetTable(table);
    // If the file holds, say, 35 records, only the first 29 reach the grid, and the warning says
    // so.
    if (inFile > static_cast<size_t>(LevelTableRows))
        ShowMessage(1500, 1527, MsgIcon::Warning);
}

void TForm_hladiny::CheckBox1Click() {
    EnsureContents();
    UpdateLevelTableEditing();
}

void TForm_hladiny::UpdateLevelTableEditing() {
    EnsureContents();
    const bool edit = CheckBox1->isChecked();
    Tabulka_hladiny->setEditTriggers(edit ? QAbstractItemView::AllEditTriggers
                                          : QAbstractItemView::NoEditTriggers);
    QPalette p = Tabulka_hladiny->palette();
    p.setColor(QPalette::Base, edit ? QColor(Qt::white) : InfoColour);
    Tabulka_hladiny->setPalette(p);
}

LevelTable TForm_hladiny::Table() const {
    EnsureContents();
    LevelTable table;
    table.lineText = lineText_;
    table.phaseText = phaseText_;
    for (int r = 0; r < LevelTableRows; ++r)
        for (int c = 0; c < 3; ++c)
            table.cells[static_cast<size_t>(r + 1)][static_cast<size_t>(c)] =
                S(Tabulka_hladiny->item(r, c)->text());
    return table;
}

void TForm_hladiny::SetTable(const LevelTable& table) {
    EnsureContents();
    // Without the blocker, each setText would emit itemChanged and re-enter
    // Tabulka_hladinySetEditText while the table is only half written.
    const QSignalBlocker block(Tabulka_hladiny);
    for (int r = 0; r < LevelTableRows; ++r)
        for (int c = 0; c < 3; ++c)
            Tabulka_hladiny->item(r, c)->setText(
                Q(table.cells[static_cast<size_t>(r + 1)][static_cast<size_t>(c)]));
    Tabulka_hladiny->viewport()->update();
}

void TForm_hladiny::Tabulka_hladinySetEditText() {
    EnsureContents();
    LevelTable table = Table();
    // The whole table is checked, not just the edited cell. A value typed as 12a comes back as 12
    // with a beep, and a presentation cell that starts with the first letter of the phase or line
    // text is completed to that text.
    ValidateLevelCell(table);
    SetTable(table);
}

void TForm_hladiny::BitBtn3Click() {
    EnsureContents();
    LevelTable table = Table();
    SortLevelTable(table);
    // The table is written back even when a check failed, so a trimmed value or a cleared
    // presentation cell shows in the grid.
    SetTable(table);
}

void TForm_hladiny::BitBtn1Click() {
    EnsureContents();
    LevelTable table = Table();
    const int checked = SortLevelTable(table);
    // Written back before the result is tested, so the user sees any correction, or the closed-up
    // and sorted rows.
    SetTable(table);
    // A table that fails its checks is not written: the window stays open
    // with the message of the check.
    if (checked != 0)
        return;
    bool backupFailed = false;
    if (!WriteLevelsFile(LevelRecordsFromTable(table), nullptr, &backupFailed)) {
        // backupFailed tells a failed backup of the old file apart from a failed write, and each
        // gets its own message; either way the window stays open.
        if (backupFailed)
            ShowMessage(1517, 1516, MsgIcon::Error);
        else
            ShowMessage(1519, 1518, MsgIcon::Error);
        return;
    }
    accept();
}

} // namespace vrx
