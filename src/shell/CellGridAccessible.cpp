/*
 * Presents a CellGrid to Qt's accessibility as a table. An accessibility factory, installed once,
 * makes a GridTable for a CellGrid; the table makes a GridCell for a row and column only when
 * asked, registers it with QAccessible and keeps its id under the child index (row + 1) * columns
 * + column. Each cell holds the grid weakly along with the contents generation it was made for,
 * and turns invalid when the grid is gone or the contents are replaced. The table drops its cached
 * cells when the generation changes or on a model change, and drops the older half when the cache
 * fills. The grid reports changes through GridChangesHeard and AnnounceGridChange, which also
 * reach an optional listener function.
 */
#include "shell/CellGridAccessible.h"

#include "shell/CellGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>

namespace vrx {

namespace {

// Cells kept made at most; past it the older half is released. Every list
// the table hands out at once is kept below half of it, so that releasing
// never reaches a cell of the list just handed out.
constexpr size_t CellsKept = 2048;
// The selected cells listed at most (a whole table's selection is millions).
constexpr int SelectedCellsListed = 512;

GridEventListener& Listener() {
    // A function-local static, so the listener can be set before any grid exists; null until
    // SetGridEventListener sets it.
    static GridEventListener listener = nullptr;
    return listener;
}

int FirstSelectable(const CellGrid& grid) {
    return grid.FixedFirstColumn() ? 1 : 0;
}

// A heading cell (row -1) or a body cell. It holds the grid weakly and the
// contents it was made for, so that it turns invalid when they are replaced.
class GridCell : public QAccessibleInterface,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface {
public:
    GridCell(CellGrid* grid, int row, int column)
        : grid_(grid), row_(row), column_(column), generation_(grid->ContentsGeneration()) {}

    bool isValid() const override {
        // Row -1 is accepted as the heading row.
        return grid_ && generation_ == grid_->ContentsGeneration() && row_ >= -1 &&
               row_ < grid_->RowCount() && column_ >= 0 && column_ < grid_->ColumnCount();
    }
    // A cell has no QObject of its own.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        // The grid's own interface, which Qt obtains through the installed factory.
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        // Only the name carries text: a heading's text for row -1, otherwise the body cell's text.
        if (t != QAccessible::Name || !isValid())
            return {};
        return QString::fromStdString(row_ < 0 ? grid_->Heading(column_) : grid_->CellText(row_, column_));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect cell = grid_->CellRect(row_, column_);
        // Viewport coordinates are turned into screen coordinates.
        return cell.translated(grid_->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        if (row_ < 0)
            return QAccessible::ColumnHeader;
        // Cells of a fixed first column act as row headers.
        return grid_ && column_ < FirstSelectable(*grid_) ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Heading cells and fixed-column cells are neither selectable nor focusable.
        const bool body = row_ >= 0 && column_ >= FirstSelectable(*grid_);
        s.selectable = body;
        s.focusable = body;
        s.selected = isSelected();
        int row = 0, column = 0;
        s.focused =
            body && grid_->hasFocus() && grid_->CurrentCell(row, column) && row == row_ && column == column_;
        // Cells scrolled out of the viewport are marked offscreen.
        if (!grid_->CellRect(row_, column_).intersects(grid_->viewport()->rect()))
            s.offscreen = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Heading cells offer neither the table cell nor the action interface.
        if (row_ < 0)
            return nullptr;
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        int left = 0, right = 0, top = 0, bottom = 0;
        // Heading cells are never selected.
        return isValid() && row_ >= 0 && grid_->Selection(left, right, top, bottom) && column_ >= left &&
               column_ <= right && row_ >= top && row_ <= bottom;
    }
    // The heading cell of the same column, taken through the table so it comes from the table's
    // cache.
    QList<QAccessibleInterface*> columnHeaderCells() const override { return Cells(-1, column_); }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        // Only a grid with a fixed column has row headers, and that column's own cells have none.
        if (!grid_ || !grid_->FixedFirstColumn() || column_ == 0)
            return {};
        return Cells(row_, 0);
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    // Every cell spans exactly one row and one column.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: "set focus" makes the cell the current one.
    QStringList actionNames() const override {
        // Fixed-column cells have no action.
        if (!isValid() || column_ < FirstSelectable(*grid_))
            return {};
        return {setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (name != setFocusAction() || actionNames().isEmpty())
            return;
        // The cell becomes a one-cell selection; SetSelection does not scroll it into view.
        grid_->SetSelection(column_, row_, column_, row_);
        grid_->setFocus();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const CellGrid* Grid() const { return grid_.data(); }
    int Row() const { return row_; }
    int Column() const { return column_; }

private:
    QList<QAccessibleInterface*> Cells(int row, int column) const {
        QAccessibleInterface* table = parent();
        QAccessibleTableInterface* t = table ? table->tableInterface() : nullptr;
        // Going through the table's cellAt reuses the cached, registered cell instead of making a
        // second one.
        QAccessibleInterface* cell = t && isValid() ? t->cellAt(row, column) : nullptr;
        return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
    }

    QPointer<CellGrid> grid_;
    int row_, column_;
    int generation_;
};

// The grid as a table. The heading row is row -1 of cellAt (Qt's tables
// take their heading cells from the same call, through the heading row).
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // The widget is reported in the table role.
    explicit GridTable(CellGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Every cell this table registered is deleted with it.
    ~GridTable() override { ReleaseCells(); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The grid selects a whole block of cells, not only single ones.
        s.extSelectable = true;
        return s;
    }

    // The heading row first, then the body rows; every row has all columns.
    int childCount() const override {
        const CellGrid* g = Grid();
        if (!g || g->ColumnCount() == 0)
            return 0;
        // Counted in 64 bits: 1000 rows and 5 columns give 1001 * 5 = 5005, and a count past
        // INT_MAX is capped there.
        const long long n = (static_cast<long long>(g->RowCount()) + 1) * g->ColumnCount();
        return static_cast<int>(std::min<long long>(n, INT_MAX));
    }
    QAccessibleInterface* child(int index) const override {
        const CellGrid* g = Grid();
        if (!g || index < 0 || index >= childCount())
            return nullptr;
        // The index is split back into row and column: with 5 columns, index 7 gives row 7 / 5 - 1
        // = 0 and column 2.
        return Cell(index / g->ColumnCount() - 1, index % g->ColumnCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const CellGrid* g = Grid();
        const auto* cell = dynamic_cast<const GridCell*>(child);
        // Only cells of this grid and of its current contents have an index.
        if (!g || !cell || cell->Grid() != g || !cell->isValid())
            return -1;
        return GridChildIndex(*g, cell->Row(), cell->Column());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const CellGrid* g = Grid();
        int row = 0, column = 0;
        // Screen points are mapped into the viewport; points right of the last column (column -1)
        // or outside every cell give no child.
        if (!g || !g->CellAt(g->viewport()->mapFromGlobal(QPoint(x, y)), row, column) || column < 0)
            return nullptr;
        return Cell(row, column);
    }
    QAccessibleInterface* focusChild() const override {
        const CellGrid* g = Grid();
        int row = 0, column = 0;
        // The current cell, whether or not the grid has the focus.
        return g && g->CurrentCell(row, column) ? Cell(row, column) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return Cell(row, column); }
    int rowCount() const override { return Grid() ? Grid()->RowCount() : 0; }
    int columnCount() const override { return Grid() ? Grid()->ColumnCount() : 0; }
    QString columnDescription(int column) const override {
        return Grid() ? QString::fromStdString(Grid()->Heading(column)) : QString();
    }
    // A fixed first column names its row (the record's time).
    QString rowDescription(int row) const override {
        const CellGrid* g = Grid();
        return g && g->FixedFirstColumn() ? QString::fromStdString(g->CellText(row, 0)) : QString();
    }

    int selectedCellCount() const override {
        Block b;
        if (!Selected(b))
            return 0;
        // A block 3 columns wide and 4 rows high holds 12 cells; 64-bit arithmetic keeps huge
        // blocks from overflowing before the cap.
        const long long n = static_cast<long long>(b.right - b.left + 1) * (b.bottom - b.top + 1);
        return static_cast<int>(std::min<long long>(n, INT_MAX));
    }
    // The block's cells row by row, the first SelectedCellsListed of a
    // larger block.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        Block b;
        if (!Selected(b))
            return cells;
        // Rows are walked top to bottom and cells left to right, until the limit is reached.
        for (int r = b.top; r <= b.bottom && cells.size() < SelectedCellsListed; ++r)
            for (int c = b.left; c <= b.right && cells.size() < SelectedCellsListed; ++c)
                if (QAccessibleInterface* cell = Cell(r, c))
                    cells.append(cell);
        return cells;
    }
    // A row counts as selected when all its selectable cells are (a fixed
    // first column never is); a column when all its rows are.
    int selectedRowCount() const override {
        Block b;
        // Partial rows count as none.
        return Selected(b) && WholeRows(b) ? b.bottom - b.top + 1 : 0;
    }
    int selectedColumnCount() const override {
        Block b;
        return Selected(b) && WholeColumns(b) ? b.right - b.left + 1 : 0;
    }
    QList<int> selectedRows() const override {
        Block b;
        return Selected(b) && WholeRows(b) ? Numbers(b.top, b.bottom) : QList<int>();
    }
    QList<int> selectedColumns() const override {
        Block b;
        return Selected(b) && WholeColumns(b) ? Numbers(b.left, b.right) : QList<int>();
    }
    bool isRowSelected(int row) const override {
        Block b;
        return Selected(b) && WholeRows(b) && row >= b.top && row <= b.bottom;
    }
    bool isColumnSelected(int column) const override {
        Block b;
        return Selected(b) && WholeColumns(b) && column >= b.left && column <= b.right;
    }
    // The grid selects one block: selecting a row or a column replaces it,
    // and only a block lying within one row or column can be unselected.
    bool selectRow(int row) override {
        CellGrid* g = Grid();
        // False for a row out of range or a grid without a selectable column.
        if (!g || row < 0 || row >= g->RowCount() || FirstSelectable(*g) >= g->ColumnCount())
            return false;
        // The row is selected from the first selectable column to the last column.
        g->SetSelection(FirstSelectable(*g), row, g->ColumnCount() - 1, row);
        return true;
    }
    bool selectColumn(int column) override {
        CellGrid* g = Grid();
        // The fixed column cannot be selected as a column.
        if (!g || g->RowCount() == 0 || column < FirstSelectable(*g) || column >= g->ColumnCount())
            return false;
        g->SetSelection(column, 0, column, g->RowCount() - 1);
        return true;
    }
    // The member pointers pick the block's row ends for rows and its column ends for columns.
    bool unselectRow(int row) override { return Unselect(&Block::top, &Block::bottom, row); }
    bool unselectColumn(int column) override { return Unselect(&Block::left, &Block::right, column); }
    // The model change announced by SetContents leads here; every cell made so far is dropped.
    void modelChange(QAccessibleTableModelChangeEvent*) override { ReleaseCells(); }

private:
    struct Block {
        int left = 0, right = -1, top = 0, bottom = -1;
    };
    static QList<int> Numbers(int first, int last) {
        QList<int> numbers;
        // Callers only pass first <= last, taken from a normalized block.
        numbers.reserve(last - first + 1);
        for (int n = first; n <= last; ++n)
            numbers.append(n);
        return numbers;
    }
    // Null once the widget behind the table is no longer valid, which every caller checks through
    // Selected or its own test.
    CellGrid* Grid() const { return isValid() ? static_cast<CellGrid*>(widget()) : nullptr; }
    // Unselects row or column `at`, the block's ends in that direction being
    // `first` and `last`: done when the block lies within it or outside it,
    // refused when the block reaches further (it would lose its middle).
    bool Unselect(int Block::*first, int Block::*last, int at) {
        Block b;
        // For a block of rows 3 to 3: unselectRow(3) clears the selection, unselectRow(9) returns
        // true without a change, while a block of rows 3 to 5 refuses unselectRow(4).
        if (!Selected(b) || at < b.*first || at > b.*last)
            return true;
        if (b.*first != b.*last)
            return false;
        Grid()->ClearSelection();
        return true;
    }
    // Fills the block only when there is a grid and it has a selection.
    bool Selected(Block& b) const { return Grid() && Grid()->Selection(b.left, b.right, b.top, b.bottom); }
    bool WholeRows(const Block& b) const {
        // A fixed first column never counts, since it cannot be selected.
        return b.left == FirstSelectable(*Grid()) && b.right == Grid()->ColumnCount() - 1;
    }
    bool WholeColumns(const Block& b) const { return b.top == 0 && b.bottom == Grid()->RowCount() - 1; }

    // The cell at a row (-1: heading) and column, made when first asked for.
    QAccessibleInterface* Cell(int row, int column) const {
        CellGrid* g = Grid();
        if (!g || row < -1 || row >= g->RowCount() || column < 0 || column >= g->ColumnCount())
            return nullptr;
        // Cells made for older contents are released before a cell of the new contents is made.
        if (generation_ != g->ContentsGeneration()) {
            ReleaseCells();
            generation_ = g->ContentsGeneration();
        }
        const int index = GridChildIndex(*g, row, column);
        if (auto it = cells_.find(index); it != cells_.end())
            return QAccessible::accessibleInterface(it->second);
        // A full cache first drops its older half, so a new cell never goes past CellsKept.
        if (cells_.size() >= CellsKept)
            ReleaseOlderHalf();
        auto* cell = new GridCell(g, row, column);
        // The registered id is cached, so the cell is deleted through QAccessible and not
        // directly.
        cells_.emplace(index, QAccessible::registerAccessibleInterface(cell));
        made_.push_back(index);
        return cell;
    }
    void ReleaseOlderHalf() const {
        // Oldest first until 1024 (CellsKept / 2) remain; an index already gone from the map is
        // only popped.
        while (cells_.size() > CellsKept / 2 && !made_.empty()) {
            if (auto it = cells_.find(made_.front()); it != cells_.end()) {
                QAccessible::deleteAccessibleInterface(it->second);
                cells_.erase(it);
            }
            made_.pop_front();
        }
    }
    void ReleaseCells() const {
        // Each cached cell is deleted through its registered id before both lists are emptied.
        for (const auto& [index, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
        made_.clear();
    }

    mutable std::unordered_map<int, QAccessible::Id> cells_; // by child index
    mutable std::deque<int> made_;                           // child indexes, oldest first
    // Starts at -1, which no contents generation equals, so the first Cell call aligns it.
    mutable int generation_ = -1;
};

QAccessibleInterface* MakeGridInterface(const QString& className, QObject* object) {
    // Only an exact class-name match gets a table, so a subclass of CellGrid with its own
    // meta-object gets none here.
    if (className != QLatin1String(CellGrid::staticMetaObject.className()))
        return nullptr;
    auto* grid = qobject_cast<CellGrid*>(object);
    return grid ? new GridTable(grid) : nullptr;
}

} // namespace

void InstallCellGridAccessibility() {
    // The static initializer installs the factory on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(MakeGridInterface);
        return true;
    }();
    (void)installed;
}

int GridChildIndex(const CellGrid& grid, int row, int column) {
    // The heading row takes indexes 0 to columns - 1 and body rows follow: with 5 columns, row 2,
    // column 3 gives 3 * 5 + 3 = 18.
    return (row + 1) * grid.ColumnCount() + column;
}

bool GridChangesHeard() {
    // A set listener counts even while Qt's accessibility is inactive.
    return Listener() || QAccessible::isActive();
}

void AnnounceGridChange(QAccessibleEvent& event) {
    // The listener sees the event first, then Qt is told.
    if (Listener())
        Listener()(&event);
    QAccessible::updateAccessibility(&event);
}

void SetGridEventListener(GridEventListener listener) {
    // Passing null removes the listener.
    Listener() = listener;
}

} // namespace vrx
