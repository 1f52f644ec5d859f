/*
 * A window with a grid of harmonics. Its first row and first column are heads taken from
 * HarmonicTable of empty spectra, and ShowHarmonics fills the other cells on each meter refresh.
 * The grid is built only through EnsureContents (BuildContents), so every method that touches
 * Tabulka_fft calls EnsureContents first. FitFftTableColumns sizes the grid and its columns on
 * activation and on each resize. Rows() reads the grid back as text for the clipboard and for
 * printing, and the menu can also bring up the spectrum picture window.
 */
#include "live/Fft_tabulka.h"

#include "live/Fft.h"
#include "live/LiveHarmonics.h"
#include "live/Meridlo.h"
#include "shell/Arithmetic.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

namespace vrx {

TForm_fft_tabulka* Form_fft_tabulka = nullptr;

namespace {

// One extra row holds the heads, and one extra column holds the harmonic labels.
constexpr int GridRows = TableHarmonics + 1, GridColumns = LiveChannels + 1;
// The printout's text height and line pitch, tenths of a millimetre: small
// enough for the eight columns to fit a portrait page.
constexpr int PrintRowHeight = 16;

} // namespace

TForm_fft_tabulka::TForm_fft_tabulka(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_fft_tabulka");
    setWindowTitle("FFT");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    PopupMenu1 = new QMenu(this);
    Koprovat1 = PopupMenu1->addAction(QString::fromUtf8("Kopírovat"));
    Tisk1 = PopupMenu1->addAction("Tisk");
    PopupMenu1->addSeparator();
    fftobrzek1 = PopupMenu1->addAction(QString::fromUtf8("fft obrázek"));
    connect(Koprovat1, &QAction::triggered, this, [this] { Koprovat1Click(); });
    connect(Tisk1, &QAction::triggered, this, [this] { Tisk1Click(); });
    connect(fftobrzek1, &QAction::triggered, this, [this] { fftobrzek1Click(); });
    // 820 x 514 outer pixels: wide enough for "230.05 (329.99°)" in every column.
    resize(820 - 8, 514 - 27);
    FormCreate();
}

// The grid of 22 x 8 cells is made when the window is first shown or its
// cells are first written.
void TForm_fft_tabulka::BuildContents() {
    // Every column starts at 64 pixels. FitFftTableColumns sets the real widths.
    Tabulka_fft =
        MakeInfoTable(this, "Tabulka_fft", GridRows, std::vector<int>(GridColumns, 64), 0, 0, 100, 100);
    Tabulka_fft->verticalHeader()->setDefaultSectionSize(20);
    QFont cellFont = Tabulka_fft->font();
    cellFont.setPointSize(8);
    Tabulka_fft->setFont(cellFont);
    Tabulka_fft->setTextElideMode(Qt::ElideNone);
    Tabulka_fft->setWordWrap(false);
    Tabulka_fft->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Tabulka_fft->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Tabulka_fft->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the menu's request point is in viewport coordinates, so it is mapped from
    // the viewport to get the global position.
    connect(Tabulka_fft, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Tabulka_fft->viewport()->mapToGlobal(at)); });
}

void TForm_fft_tabulka::FormCreate() {
    CentreOnScreen();
}

void TForm_fft_tabulka::FormActivate() {
    EnsureContents();
    StartLiveMeterTimer();
    setWindowTitle("FFT");
    ApplyCaptions({{Koprovat1, 2622}, {Tisk1, 2621}, {fftobrzek1, 2632}});
    // Spectra with no values give only the heads. Only row 0 and column 0 of the result are
    // written here.
    std::vector<TextRow> heads = HarmonicTable(Spectra{});
    for (int r = 0; r < GridRows; ++r)
        SetCell(Tabulka_fft, r, 0, Q(heads[r][0]));
    for (int c = 1; c < GridColumns; ++c)
        SetCell(Tabulka_fft, 0, c, Q(heads[0][c]));
    FitFftTableColumns();
}

void TForm_fft_tabulka::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    // Before the grid exists, resize events leave it unbuilt. FitFftTableColumns builds it on
    // activation.
    if (Tabulka_fft)
        FormResize();
}

void TForm_fft_tabulka::FormResize() {
    FitFftTableColumns();
}

void TForm_fft_tabulka::FitFftTableColumns() {
    EnsureContents();
    QSize outer = FormOuterSize(this);
    const int width = std::max(outer.width() - 20, 1);
    Tabulka_fft->setGeometry(0, 0, width, std::max(outer.height() - 45, 1));
    std::vector<float> labelWidths;
    QFontMetrics metrics(Tabulka_fft->font());
    // Only the labels in rows 1 to 6 are measured. A missing item counts as an empty text of width
    // 0.
    for (int r = 1; r <= 6; ++r) {
        QTableWidgetItem* item = Tabulka_fft->item(r, 0);
        labelWidths.push_back(static_cast<float>(metrics.horizontalAdvance(item ? item->text() : QString())));
    }
    // The first column is the widest measured label plus 30. For example, a widest label of 40
    // gives 70.
    const int w0 = static_cast<int>(MaxOf(labelWidths.data(), static_cast<int>(labelWidths.size())) + 30);
    Tabulka_fft->setColumnWidth(0, w0);
    // Never narrower than a cell's text, whatever the font.
    const int cellText = metrics.horizontalAdvance(QString::fromUtf8("999.99 (999.99°)")) + 8;
    // The width left after column 0 and 15 more pixels is shared equally among the channel
    // columns, but no column is narrower than cellText. For example, width 792 and w0 70 give (792
    // − 15 − 70) / 7 = 101.
    const int rest = std::max((width - 15 - w0) / LiveChannels, cellText);
    for (int c = 1; c < GridColumns; ++c)
        Tabulka_fft->setColumnWidth(c, rest);
}

void TForm_fft_tabulka::ShowHarmonics(const std::vector<TextRow>& rows) {
    EnsureContents();
    // Row 0 and column 0 of `rows` are skipped, so the heads stay. Short or missing rows leave
    // their cells as they were.
    for (int r = 1; r < GridRows && r < static_cast<int>(rows.size()); ++r)
        for (int c = 1; c < GridColumns && c < static_cast<int>(rows[r].size()); ++c)
            SetCell(Tabulka_fft, r, c, Q(rows[r][c]));
}

std::vector<TextRow> TForm_fft_tabulka::Rows() const {
    EnsureContents();
    // A cell without an item stays an empty string, so the result is always GridRows by
    // GridColumns.
    std::vector<TextRow> rows(GridRows, TextRow(GridColumns));
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c)
            if (QTableWidgetItem* item = Tabulka_fft->item(r, c))
                rows[r][c] = S(item->text());
    return rows;
}

void TForm_fft_tabulka::Koprovat1Click() {
    // The title and the table are joined by CRLF.
    QApplication::clipboard()->setText(Q(GetText(2620) + "\r\n" + ClipboardText(Rows())));
}

void TForm_fft_tabulka::Tisk1Click() {
    if (PrintService::Instance().ChoosePrinter(this))
        PrintStringGrid(GetText(2620), Rows(), PrintOrientation::Portrait, PrintRowHeight);
}

void TForm_fft_tabulka::fftobrzek1Click() {
    // When the picture window has not been made, the item does nothing.
    if (Form_fft)
        Form_fft->Show();
}

} // namespace vrx
