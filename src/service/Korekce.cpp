/*
 * Edits the monitor's correction coefficients in a grid whose row 0 and column 0 hold headings and
 * whose rows 1 to 16, columns 1 and 2, hold values. Values enter the grid from the monitor, the
 * defaults or a .c20 file through ShowTable. They leave through ValidateCorrectionGrid, which
 * parses GridTexts and, on success, stores the result in checked_ for sending or saving. Cells can
 * be edited only while CheckBox1 is ticked.
 */
#include "service/Korekce.h"

#include "link/RangeCommands.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>

namespace vrx {

TForm_korekce* Form_korekce = nullptr;

namespace {
// Texts of the row headings, grid rows 1 .. 16.
constexpr int RowHeadings[CorrectionRows] = {1839, 1840, 1841, 1846, 1847, 1848, 1884, 1885,
                                             1886, 1887, 1888, 1889, 1842, 1843, 1844, 1845};
} // namespace

TForm_korekce::TForm_korekce(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_korekce");
    setWindowTitle(QString::fromUtf8("Korekční konstanty"));
    setFixedSize(496, 348);

    // Prepared once here; BitBtn1Click and BitBtn2Click set the name filter just before each use.
    OpenDialog1.PrepareOpen(this, "OpenDialog1");
    SaveDialog1.PrepareSave(this, "SaveDialog1");

    FormCreate();
}

// The controls, made when the window is first shown or used.
void TForm_korekce::BuildContents() {
    Tabulka_korekce =
        MakeInfoTable(this, "Tabulka_korekce", CorrectionRows + 1, {138, 100, 100}, 8, 8, 342, 332);
    for (int r = 0; r <= CorrectionRows; ++r)
        for (int c = 0; c < 3; ++c)
            if (r == 0 || c == 0) {
                QTableWidgetItem* item = Tabulka_korekce->item(r, c);
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
    CheckBox1 = MakeCheckBox(this, "CheckBox1", QString::fromUtf8("Editovat tabulku"), 362, 8, 126);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8("Ze souboru"), 362, 40, 126, 27);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Do souboru"), 362, 74, 126, 27);
    BitBtn6 = MakeButton(this, "BitBtn6", QString::fromUtf8("Default"), 362, 108, 126, 27);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("&Načíst z VRX"), 362, 176, 126, 27);
    BitBtn4 = MakeButton(this, "BitBtn4", QString::fromUtf8("Uložit do VRX"), 362, 210, 126, 27);
    BitBtn5 = MakeButton(this, "BitBtn5", QString::fromUtf8("Zavřít"), 362, 313, 126, 27);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // accept follows BitBtn4Click whatever its outcome, so the window closes after each attempt.
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        BitBtn4Click();
        accept();
    });
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    // Sets the grid's edit state to match CheckBox1 as it was built.
    UpdateCorrectionGridEditing();
}

void TForm_korekce::FormCreate() {
    CentreOnScreen();
}

void TForm_korekce::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, 1830},
                   {CheckBox1, 1831},
                   {BitBtn1, 1832},
                   {BitBtn2, 1833},
                   {BitBtn6, 1834},
                   {BitBtn3, 1835},
                   {BitBtn4, 1836},
                   {BitBtn5, 1837}});
    // Leading spaces pad the heading texts inside their cells.
    SetCell(Tabulka_korekce, 0, 0, Q(" " + GetText(1838)));
    SetCell(Tabulka_korekce, 0, 1, Q("      " + GetText(1849)));
    SetCell(Tabulka_korekce, 0, 2, Q("  " + GetText(1850)));
    for (int r = 1; r <= CorrectionRows; ++r)
        SetCell(Tabulka_korekce, r, 0, Q(" " + GetText(RowHeadings[r - 1])));
    UpdateCorrectionGridEditing();
}

void TForm_korekce::UpdateCorrectionGridEditing() {
    EnsureContents();
    const bool on = CheckBox1->isChecked();
    Tabulka_korekce->setEditTriggers(on ? QAbstractItemView::AllEditTriggers
                                        : QAbstractItemView::NoEditTriggers);
    QPalette p = Tabulka_korekce->palette();
    p.setColor(QPalette::Base, on ? QColor(Qt::white) : InfoColour);
    Tabulka_korekce->setPalette(p);
}

void TForm_korekce::ShowTable(const CorrectionTable& table) {
    EnsureContents();
    for (int r = 1; r <= CorrectionRows; ++r)
        for (int c = 1; c <= 2; ++c)
            SetCell(Tabulka_korekce, r, c,
                    Q(CorrectionText(table[static_cast<size_t>(CorrectionIndex(r, c))])));
}

CorrectionTexts TForm_korekce::GridTexts() const {
    EnsureContents();
    CorrectionTexts texts;
    for (int r = 1; r <= CorrectionRows; ++r)
        for (int c = 1; c <= 2; ++c)
            texts[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] =
                S(Tabulka_korekce->item(r, c)->text());
    return texts;
}

int8_t TForm_korekce::ValidateCorrectionGrid() {
    EnsureContents();
    CorrectionTable table{};
    const CorrectionCheck check = CheckCorrectionTexts(GridTexts(), table);
    // On failure an error message is shown and checked_ keeps the last table that passed; only a
    // fully valid grid replaces it.
    if (check.result != 0) {
        ShowMessageText(1861, check.message, MsgIcon::Error);
        return static_cast<int8_t>(check.result);
    }
    checked_ = table;
    return 0;
}

void TForm_korekce::BitBtn6Click() {
    EnsureContents();
    ShowTable(DefaultCorrections());
}

void TForm_korekce::BitBtn3Click() {
    EnsureContents();
    CorrectionValues values{};
    // A failed query leaves the grid as it was.
    if (QueryCorrections(values) != 0)
        return;
    CorrectionTable table{};
    // The reply's first two values are skipped; the rest fill the table in order.
    std::copy(values.begin() + 2, values.end(), table.begin());
    ShowTable(table);
}

void TForm_korekce::BitBtn4Click() {
    EnsureContents();
    // An invalid grid has already shown its message and sends nothing; a failed send shows its own
    // error.
    if (ValidateCorrectionGrid() != 0)
        return;
    if (SendCorrections(checked_) != 0)
        ShowMessage(1861, 2801, MsgIcon::Error);
}

std::string TForm_korekce::FileFilter() const {
    // The description text and the pattern are joined with '|' and converted by QtFileFilter at
    // each use.
    return GetText(2007) + "|*.c20";
}

void TForm_korekce::BitBtn2Click() {
    EnsureContents();
    if (ValidateCorrectionGrid() < 0)
        return;
    std::string path;
    // A ChooseSaveFile set by tests takes the place of the dialog; an empty path means the choice
    // was cancelled.
    if (ChooseSaveFile) {
        path = ChooseSaveFile();
    } else {
        SaveDialog1.SetNameFilter(QtFileFilter(FileFilter()));
        path = SaveDialog1.Choose();
    }
    if (path.empty())
        return;
    // checked_ holds the table just validated, not the raw grid texts.
    if (!WriteFileAtomic(path, EncodeCorrectionFile(checked_)))
        ShowMessage(1861, 2802, MsgIcon::Error);
}

void TForm_korekce::BitBtn1Click() {
    EnsureContents();
    std::string path;
    if (ChooseOpenFile) {
        path = ChooseOpenFile();
    } else {
        OpenDialog1.SetNameFilter(QtFileFilter(FileFilter()));
        path = OpenDialog1.Choose();
    }
    if (path.empty())
        return;
    CorrectionTable table{};
    // Only the two error kinds tested below stop the load; any other result shows the table.
    const CorrectionFileError error = LoadCorrectionFile(path, table);
    if (error == CorrectionFileError::NotACorrectionFile) {
        ShowMessage(1861, 1882, MsgIcon::Error);
        return;
    }
    if (error == CorrectionFileError::Damaged) {
        ShowMessage(1861, 2800, MsgIcon::Error);
        return;
    }
    ShowTable(table);
}

} // namespace vrx
