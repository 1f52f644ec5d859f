/*
 * Builds the hexadecimal window shared by the EEPROM and SRAM views, and runs its read and its
 * save. The controls are made in BuildContents, which FormActivate and ReadDump reach through
 * EnsureContents before they touch them. ReadDump gives the derived class's ReadMemory two
 * callbacks: one fills a table cell for each byte and the other moves the progress bar. The
 * buttons are hidden while the read runs. The image it fills is the one SaveDump writes, and only
 * once a complete read has set its valid flag.
 */
#include "service/MemoryTableWindow.h"

#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace vrx {

MemoryTableWindow::MemoryTableWindow(const char* name, const char* title, uint32_t size,
                                     MemoryWindowTexts texts, QWidget* parent)
    : TFormBase(parent), size_(size), texts_(texts) {
    setObjectName(name);
    setWindowTitle(QString::fromUtf8(title));
    // The width is the table plus an 8 px margin on each side. The height is the top of the button
    // row plus 27 for the buttons and 10 below them.
    setFixedSize(TableWidth() + 16, ButtonsTop() + 37);
    // The save dialog gets save mode and a "bin" suffix, which is added to names typed without
    // one.
    SaveDialog1.Prepare(this, [](QFileDialog* dialog) {
        dialog->setObjectName("SaveDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix("bin");
    });
    FormCreate();
}

int MemoryTableWindow::TableHeight() const {
    // At most 16 rows of 19 px are shown, plus 4. A 256-byte memory (16 rows) and a 1024-byte one
    // (64 rows) both give 16 * 19 + 4 = 308, and the rest of the rows scroll.
    return std::min(static_cast<int>(size_ / 16), 16) * 19 + 4;
}

int MemoryTableWindow::TableWidth() const {
    // Wide enough for every column beside the vertical scroll bar.
    return 50 + 16 * 25 + 16 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int MemoryTableWindow::ButtonsTop() const {
    // 8 px above the table and 10 between the table and the buttons.
    return 8 + TableHeight() + 10;
}

void MemoryTableWindow::BuildContents() {
    // One row per 16 bytes. Column 0, 50 px wide, holds the address, then sixteen 25-px byte
    // columns follow, which are the columns 1 .. 16 that HexCellOf returns.
    const int rows = static_cast<int>(size_ / 16);
    std::vector<int> widths{50};
    widths.insert(widths.end(), 16, 25);
    const int tableWidth = TableWidth();
    Table = MakeInfoTable(this, "Tabulka", rows, widths, 8, 8, tableWidth, TableHeight());
    // Lets the sections stay as narrow as the widths given. The horizontal bar is off because
    // TableWidth already fits every column.
    Table->horizontalHeader()->setMinimumSectionSize(1);
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int buttonsY = ButtonsTop();
    ReadButton = MakeButton(this, "BitBtn1", QString::fromUtf8("Načíst"), 8, buttonsY, 100, 27);
    SaveButton = MakeButton(this, "SaveButton", QString::fromUtf8("Uložit"), 116, buttonsY, 100, 27);
    CloseButton =
        MakeButton(this, "CloseButton", QString::fromUtf8("Zavřít"), 8 + tableWidth - 100, buttonsY, 100, 27);
    // The bar lies over the button row and is only shown in their place while a read runs.
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 8, buttonsY + 5, tableWidth, 16);
    ProgressBar1->hide();
    connect(ReadButton, &QPushButton::clicked, this, [this] { ReadDump(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveDump(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MemoryTableWindow::FormCreate() {
    CentreOnScreen();
    // Starts invalid, so SaveDump refuses until a read has covered the whole memory.
    image_.valid = false;
}

void MemoryTableWindow::FormActivate() {
    EnsureContents();
    ApplyCaptions({{this, texts_.caption},
                   {ReadButton, texts_.read},
                   {SaveButton, texts_.save},
                   {CloseButton, texts_.close}});
    SetInfoPalette(Table);
    // Each row shows its first address in decimal; for example, row 3 shows 48.
    for (int row = 0; row < Table->rowCount(); ++row)
        SetCell(Table, row, 0, QString::number(row * 16));
    ProgressBar1->hide();
}

// The read calls ProcessPendingEvents, so clicks are handled while it runs. Hiding the buttons
// keeps Read, Save and Close from being pressed during it.
void MemoryTableWindow::ShowButtons(bool shown) {
    ReadButton->setVisible(shown);
    SaveButton->setVisible(shown);
    CloseButton->setVisible(shown);
    ProgressBar1->setVisible(!shown);
}

int MemoryTableWindow::ReadDump() {
    EnsureContents();
    ShowButtons(false);
    const int result = ReadMemory(
        image_,
        [this](uint32_t address, uint8_t value) {
            // For example, address 37 gives row 2, column 1 + 5 = 6.
            const HexCell cell = HexCellOf(address);
            SetCell(Table, cell.row, cell.column, Q(ByteToHex(value)));
        },
        [this](int percent) { ProgressBar1->setValue(percent); });
    // The buttons return on both results. After -1 the image stays invalid, so SaveDump refuses
    // it.
    ShowButtons(true);
    return result;
}

void MemoryTableWindow::SaveDump() {
    if (!image_.valid) {
        ShowMessage(texts_.notReadCaption, texts_.notReadText, MsgIcon::Error);
        return;
    }
    SaveDialog1->setNameFilter(QtFileFilter(GetText(2440) + "|*.bin"));
    // Clears the name chosen before, so each save starts without a file name.
    SaveDialog1->selectFile(QString());
    std::string path;
    // When ChooseFile is set it replaces the dialog. An empty path from either source, a cancelled
    // dialog included, saves nothing.
    if (ChooseFile)
        path = ChooseFile();
    else if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        path = S(SaveDialog1->selectedFiles().first());
    if (path.empty())
        return;
    // A failed write reuses the not-read caption with text 1609.
    if (!SaveMemoryImage(image_, path))
        ShowMessage(texts_.notReadCaption, 1609, MsgIcon::Error);
}

} // namespace vrx
