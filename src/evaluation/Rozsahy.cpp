/*
 * Shows the axis-range dialog: a table with a fixed heading row, a unit column, and a minimum and
 * maximum cell for each axis. The caller fills it with SetRanges, and each edit of a value cell
 * runs CheckRangeTable, which writes its corrections back and shows its messages. OK checks once
 * more, finishes the cells, then accepts. Cancel rejects without reading the table. Table writes
 * block signals so that filling the table does not start a check.
 */
#include "evaluation/Rozsahy.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace vrx {

TForm_rozsahy* Form_rozsahy = nullptr;

namespace {
constexpr int ColumnWidth = 104, RowHeight = 24; // wide enough for the heading "Axis ranges"
}

// Only the name and a first title are set here; the table and buttons are made later in
// BuildContents.
TForm_rozsahy::TForm_rozsahy(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_rozsahy");
    setWindowTitle("Rozsahy");
}

// The table and the buttons, made when the window is first shown or used;
// the window takes its size from the table and is centred on it.
void TForm_rozsahy::BuildContents() {
    // The table starts with the heading row alone and grows in SetRanges. It is 3*104+4 = 316
    // pixels wide, with scroll bars off.
    Tabulka_rozsahy = new QTableWidget(1, 3, this);
    Tabulka_rozsahy->setObjectName("Tabulka_rozsahy");
    Tabulka_rozsahy->horizontalHeader()->hide();
    Tabulka_rozsahy->verticalHeader()->hide();
    Tabulka_rozsahy->verticalHeader()->setMinimumSectionSize(1);
    Tabulka_rozsahy->verticalHeader()->setDefaultSectionSize(RowHeight);
    for (int c = 0; c < 3; ++c)
        Tabulka_rozsahy->setColumnWidth(c, ColumnWidth);
    Tabulka_rozsahy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tabulka_rozsahy->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = Tabulka_rozsahy->font();
    f.setPixelSize(13);
    Tabulka_rozsahy->setFont(f);
    Tabulka_rozsahy->setGeometry(8, 8, 3 * ColumnWidth + 4, RowHeight + 10);

    // The buttons' vertical places here are temporary; SetRanges moves them below the table once
    // its height is known.
    BitBtn1 = MakeButton(this, "BitBtn1", "OK", 8, 0, 99);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(this, "BitBtn2", QString::fromUtf8("Zrušit"), 160, 0, 99);
    BitBtn2->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_rozsahy::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_rozsahy::BitBtn2Click);
    // Only the minimum and maximum cells start a check; edits of the heading row or the unit
    // column are ignored.
    connect(Tabulka_rozsahy, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->row() > 0 && item->column() > 0)
            CheckRangeTable();
    });
    // An empty range list leaves only the heading row, so the window has a size before it is
    // centred.
    SetRanges({});
    FormCreate();
}

void TForm_rozsahy::FormCreate() {
    CentreOnScreen();
}

void TForm_rozsahy::FormActivate() {
    EnsureContents();
    setWindowTitle(T(1242));
    BitBtn1->setText(T(1240));
    BitBtn2->setText(T(1241));
    // Blocking itemChanged while the texts are replaced keeps this relabelling from counting as an
    // edit.
    const QSignalBlocker block(Tabulka_rozsahy);
    const int heads[] = {1242, 1238, 1239};
    for (int c = 0; c < 3; ++c)
        Tabulka_rozsahy->item(0, c)->setText("  " + T(heads[c]));
}

void TForm_rozsahy::SetRanges(const std::vector<AxisRangeRow>& rows) {
    EnsureContents();
    const QSignalBlocker block(Tabulka_rozsahy);
    const int n = static_cast<int>(rows.size());
    Tabulka_rozsahy->clearContents();
    // One table row per axis plus the heading row. For two axes, the table is 3*24+10 = 82 high,
    // the buttons sit at y = 98, and the window is 332 by 139.
    Tabulka_rozsahy->setRowCount(n + 1);
    const int gridHeight = (n + 1) * RowHeight + 10;
    Tabulka_rozsahy->setFixedHeight(gridHeight);
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem();
            if (r == 0 || c == 0) { // the fixed heading row and unit column
                // Without ItemIsEditable, the heading and unit cells stay read-only even under
                // AllEditTriggers.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            Tabulka_rozsahy->setItem(r, c, item);
        }
    const int heads[] = {1242, 1238, 1239};
    for (int c = 0; c < 3; ++c)
        Tabulka_rozsahy->item(0, c)->setText("  " + T(heads[c]));
    for (int k = 0; k < n; ++k) {
        const AxisRangeRow& row = rows[static_cast<size_t>(k)];
        Tabulka_rozsahy->item(k + 1, 0)->setText(Q(row.unit));
        Tabulka_rozsahy->item(k + 1, 1)->setText(Q(row.minimum));
        Tabulka_rozsahy->item(k + 1, 2)->setText(Q(row.maximum));
    }
    Tabulka_rozsahy->setEditTriggers(QAbstractItemView::AllEditTriggers);
    BitBtn1->move(8, 8 + gridHeight + 8);
    // The x value 8+316-99 = 225 lines the Cancel button's right edge up with the table's right
    // edge.
    BitBtn2->move(8 + 3 * ColumnWidth + 4 - 99, 8 + gridHeight + 8);
    setFixedSize(3 * ColumnWidth + 20, gridHeight + 57);
}

RangeCells TForm_rozsahy::RangeTexts() const {
    EnsureContents();
    RangeCells cells;
    // Row 0 is the heading row, so the entries of the result are numbered from 0 for axis 1.
    // Column 0, the unit, is left out.
    for (int r = 1; r < Tabulka_rozsahy->rowCount(); ++r)
        cells.push_back({S(Tabulka_rozsahy->item(r, 1)->text()), S(Tabulka_rozsahy->item(r, 2)->text())});
    return cells;
}

void TForm_rozsahy::SetRangeTexts(const RangeCells& cells) {
    // This does not call EnsureContents and assumes one table row per entry. Both callers get
    // their cells from RangeTexts after the table exists.
    const QSignalBlocker block(Tabulka_rozsahy);
    for (size_t k = 0; k < cells.size(); ++k)
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* item = Tabulka_rozsahy->item(static_cast<int>(k) + 1, c + 1);
            const QString text = Q(cells[k][static_cast<size_t>(c)]);
            // Only cells whose text differs are written, so cells that did not change keep their
            // state.
            if (item->text() != text)
                item->setText(text);
        }
}

void TForm_rozsahy::CheckRangeTable() {
    EnsureContents();
    // Guards against nested checks, for example an itemChanged that arrives while a message box
    // from the outer check is open.
    if (checking_)
        return;
    checking_ = true;
    RangeCells cells = RangeTexts();
    const std::vector<int> messages = CheckRangeCells(cells);
    // Whatever CheckRangeCells left in the cells is written back before any message is shown.
    SetRangeTexts(cells);
    for (int id : messages)
        ShowMessage(1231, id, MsgIcon::Error);
    checking_ = false;
}

void TForm_rozsahy::BitBtn1Click() {
    EnsureContents();
    CheckRangeTable();
    RangeCells cells = RangeTexts();
    // A nonzero result is a message text id; the dialog is accepted after that message as well.
    const int swapped = FinishRangeCells(cells);
    SetRangeTexts(cells);
    if (swapped)
        ShowMessage(1231, swapped, MsgIcon::Error);
    accept();
}

void TForm_rozsahy::BitBtn2Click() {
    EnsureContents();
    reject();
}

} // namespace vrx
