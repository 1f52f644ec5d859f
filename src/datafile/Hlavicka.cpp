/*
 * The header window. The table and its three buttons are built lazily by BuildContents through
 * EnsureContents, which every method calls before touching a widget. Each activation runs
 * ShowFileHeader: it reads the current data file's header again, fills labels and values, and
 * records the values through SetShownHeaderValues for the summary report. FitColumns then widens
 * the columns and the window to the texts. Copy reads the table cells back, and print grabs the
 * window's image with the buttons hidden.
 */
#include "datafile/Hlavicka.h"

#include "datafile/DataFileLoader.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/ShellEvents.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace vrx {

TForm_hlavicka* Form_hlavicka = nullptr;

namespace {
// TableWidth is the two minimum column widths plus 6 pixels of frame (203 + 200 + 6 = 409). The
// window is 15 pixels wider than the table.
constexpr int WindowWidth = 424, WindowHeight = 431, TableWidth = 409;
constexpr int LabelColumnWidth = 203, ValueColumnWidth = 200;
} // namespace

TForm_hlavicka::TForm_hlavicka(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_hlavicka");
    setWindowTitle(QString::fromUtf8("Hlavička souboru"));
    setFixedSize(WindowWidth, WindowHeight);

    FormCreate();
}

// The table and the buttons, made when the window is first shown or used.
void TForm_hlavicka::BuildContents() {
    Tabulka_hlavicka = MakeInfoTable(this, "Tabulka_hlavicka", HeaderRowCount,
                                     {LabelColumnWidth, ValueColumnWidth}, 8, 8, TableWidth, 383);

    BitBtn1 = MakeButton(this, "BitBtn1", "OK", 304, 400, 115, 25);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Export do schránky"), 8, 400, 129, 25);
    BitBtn3 = MakeButton(this, "BitBtn3", QString::fromUtf8("Tisk"), 160, 400, 121, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm_hlavicka::FormCreate() {
    CentreOnScreen();
}

void TForm_hlavicka::FormActivate() {
    ShowFileHeader();
}

// The values are written to column 1 and stored as the shown ones before the columns are fitted,
// so the report reads exactly the texts the table holds.
void TForm_hlavicka::SetValues(const HeaderRowTexts& values) {
    EnsureContents();
    for (int r = 0; r < HeaderRowCount; ++r)
        Tabulka_hlavicka->item(r, 1)->setText(Q(values[static_cast<size_t>(r)]));
    SetShownHeaderValues(values);
    FitColumns();
}

void TForm_hlavicka::FitColumns() {
    EnsureContents();
    QTableWidget* table = Tabulka_hlavicka;
    int columns = 0;
    const int given[] = {LabelColumnWidth, ValueColumnWidth};
    for (int c = 0; c < 2; ++c) {
        // Each column is fitted to its text plus 6 pixels but never narrower than its given width.
        table->resizeColumnToContents(c);
        table->setColumnWidth(c, std::max(given[c], table->columnWidth(c) + 6));
        columns += table->columnWidth(c);
    }
    // The table keeps its 6 pixels of frame and room for nothing else.
    const int tableWidth = std::max(TableWidth, columns + 6);
    // Example: labels needing 150 px stay at 203, and values needing 300 px become 306. The table
    // is then 515 px wide and the window 424 + 515 − 409 = 530.
    table->resize(tableWidth, table->height());
    setFixedSize(WindowWidth + tableWidth - TableWidth, WindowHeight);
    // The OK button is moved to keep 5 pixels from the right edge of the resized window.
    BitBtn1->move(width() - 5 - BitBtn1->width(), BitBtn1->y());
}

void TForm_hlavicka::ShowFileHeader() {
    EnsureContents();
    // Copying stays disabled unless the header below decodes.
    BitBtn2->setEnabled(false);
    const std::string path = CurrentDataFile();
    setWindowTitle(Q(HeaderTitle(path)));
    const HeaderRowTexts labels = HeaderRowLabels();
    for (int r = 0; r < HeaderRowCount; ++r)
        Tabulka_hlavicka->item(r, 0)->setText(Q(labels[static_cast<size_t>(r)]));
    // The button texts come from GetText at each activation, not only at construction.
    BitBtn1->setText(Q(GetText(893)));
    BitBtn2->setText(Q(GetText(892)));
    BitBtn3->setText(Q(GetText(62)));
    QPalette p = Tabulka_hlavicka->palette();
    p.setColor(QPalette::Base, InfoColour);
    Tabulka_hlavicka->setPalette(p);

    DataFileHeader header;
    const HeaderStatus status = ReadDataFileHeader(path, header);
    // On this path the status panel 3 and a message report the failure, and the table's values are
    // not written.
    if (status == HeaderStatus::CannotOpen) {
        Shell().SetStatusPanelText(3, GetText(872) + ":" + FileTitleOf(path));
        ShowPlainMessage(GetText(873));
        return;
    }
    if (status != HeaderStatus::Ok) {
        // Nothing of a file that is no data file is shown: the values of an
        // earlier file would stand under this file's name.
        SetValues(HeaderRowTexts{});
        ShowHeaderProblem(status);
        return;
    }
    // Copying is enabled only after a successful decode.
    SetValues(HeaderRowValues(header));
    BitBtn2->setEnabled(true);
}

void TForm_hlavicka::BitBtn2Click() {
    EnsureContents();
    HeaderRowTexts labels, values;
    for (int r = 0; r < HeaderRowCount; ++r) {
        // The copy takes the cells as shown, indents included, rather than decoding the file
        // again.
        labels[static_cast<size_t>(r)] = Tabulka_hlavicka->item(r, 0)->text().toStdString();
        values[static_cast<size_t>(r)] = Tabulka_hlavicka->item(r, 1)->text().toStdString();
    }
    // The title is recomputed from the current data file, not taken from the window caption.
    const std::string text = HeaderCopyText(HeaderTitle(CurrentDataFile()), labels, values);
    QApplication::clipboard()->setText(Q(text));
}

void TForm_hlavicka::BitBtn3Click() {
    EnsureContents();
    // Nothing is hidden or printed when no printer is chosen.
    if (!PrintService::Instance().ChoosePrinter(this))
        return;
    // The window prints as its own image, without its buttons.
    BitBtn1->hide();
    BitBtn2->hide();
    BitBtn3->hide();
    // The grab happens while the buttons are hidden; they are shown again before printing.
    const QImage image = grab().toImage();
    BitBtn1->show();
    BitBtn2->show();
    BitBtn3->show();
    PrintBitmap(100, image);
}

} // namespace vrx
