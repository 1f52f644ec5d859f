/*
 * The load-check window. It registers itself as the loader's LoadCheckView at construction and
 * unregisters in the destructor, so the loader's calls reach it only while it exists. The loader
 * drives it through ShowLoadCheck, SetLoadCheckValue per row, SetLoadCheckProgress and
 * CloseLoadCheck. Contents are built lazily, and each setter calls EnsureContents, so the setters
 * work even before the window is first shown. FormActivate puts in the language texts and flushes
 * pending events.
 */
#include "datafile/Kontrola.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

namespace vrx {

TForm_kontrola* Form_kontrola = nullptr;

namespace {
// Row labels use text ids 902 to 908.
constexpr int RowCount = 7;
} // namespace

TForm_kontrola::TForm_kontrola(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_kontrola");
    setWindowTitle(QString::fromUtf8("Načítání a kontrola datového souboru"));
    // A dialog border without the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(400, 253);

    FormCreate();
    // From here on the loader's calls reach this window; the destructor clears the registration.
    SetLoadCheckView(this);
}

TForm_kontrola::~TForm_kontrola() {
    SetLoadCheckView(nullptr);
}

// The table and the progress, made when the window is first shown or used.
void TForm_kontrola::BuildContents() {
    Tabulka_kontrola = MakeInfoTable(this, "Tabulka_kontrola", RowCount, {163, 200}, 16, 16, 369, 179);
    // Rows 24 px high; with no selection and no focus the table only displays.
    Tabulka_kontrola->verticalHeader()->setDefaultSectionSize(24);
    Tabulka_kontrola->setSelectionMode(QAbstractItemView::NoSelection);
    Tabulka_kontrola->setFocusPolicy(Qt::NoFocus);
    QFont font = Tabulka_kontrola->font();
    font.setPixelSize(13);
    Tabulka_kontrola->setFont(font);
    // Column 0 is the fixed column: the face colour of a header.
    for (int r = 0; r < RowCount; ++r)
        Tabulka_kontrola->item(r, 0)->setBackground(palette().button());

    Label1 = new QLabel(QString::fromUtf8("Načítání datového souboru:"), this);
    Label1->setObjectName("Label1");
    Label1->move(16, 208);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(16, 224, 369, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

void TForm_kontrola::FormCreate() {
    CentreOnScreen();
}

void TForm_kontrola::FormActivate() {
    EnsureContents();
    setWindowTitle(QString::fromStdString(GetText(900)));
    for (int r = 0; r < RowCount; ++r)
        Tabulka_kontrola->item(r, 0)->setText(QString::fromStdString(" " + GetText(902 + r)));
    Label1->setText(QString::fromStdString(GetText(901)));
    Label1->adjustSize();
    for (int r = 0; r < RowCount; ++r)
        Tabulka_kontrola->item(r, 1)->setBackground(InfoColour);
    QPalette p = Tabulka_kontrola->palette();
    p.setColor(QPalette::Base, InfoColour);
    Tabulka_kontrola->setPalette(p);
    ProgressBar1->setVisible(true);
    Label1->setVisible(true);
    // The window paints before the loader goes on.
    ProcessPendingEvents();
}

void TForm_kontrola::ShowLoadCheck() {
    Show();
}

void TForm_kontrola::SetLoadCheckValue(int row, const std::string& text) {
    EnsureContents();
    // Rows outside 0..6 are ignored without a message.
    if (row >= 0 && row < RowCount)
        Tabulka_kontrola->item(row, 1)->setText(QString::fromStdString(text));
}

void TForm_kontrola::SetLoadCheckProgress(int percent) {
    EnsureContents();
    // The percent is not clamped here. QProgressBar leaves its value unchanged for anything
    // outside 0..100.
    ProgressBar1->setValue(percent);
}

void TForm_kontrola::CloseLoadCheck() {
    close();
}

} // namespace vrx
