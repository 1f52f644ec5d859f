// The grid that draws its own cells: only the rows in view are asked for,
// the selection follows mouse, keyboard and wheel, columns are sized by
// dragging their heading borders; what it paints; what assistive technology
// sees of it.
#include "shell/CellGrid.h"
#include "shell/CellGridAccessible.h"
#include "support/Fixtures.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrx::test {
namespace {

// Mouse and key events sent straight to the grid, as the window system
// delivers them.
void Mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}
void Click(QWidget* target, const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
    Mouse(target, QEvent::MouseButtonPress, at, modifiers);
    Mouse(target, QEvent::MouseButtonRelease, at, modifiers);
}
void Drag(QWidget* target, const QPoint& from, const QPoint& to) {
    Mouse(target, QEvent::MouseButtonPress, from);
    Mouse(target, QEvent::MouseMove, to);
    Mouse(target, QEvent::MouseButtonRelease, to);
}
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {}) {
    const QString text = key == Qt::Key_A ? "a" : key == Qt::Key_C ? "c" : QString();
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}
// One notch of a mouse wheel turned toward the user (down the page).
void WheelDown(QWidget* target, const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
    QWheelEvent event(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The application exists before the fixture's grid is made.
struct WithApplication {
    WithApplication() { App(); }
};

class CellGridTest : public ::testing::Test, WithApplication {
protected:
    void SetUp() override {
        grid.resize(400, 24 * 11 + 2 * grid.frameWidth());
        grid.SetRowHeight(24);
        grid.SetContents(
            Rows, {"Time", "A", "B", "C", "D", "E", "F"},
            [this](int row, int column) {
                ++asked;
                return std::to_string(row) + ":" + std::to_string(column);
            },
            true);
        grid.show();
        QApplication::processEvents();
    }
    // The centre of a body cell in the viewport.
    QPoint Centre(int row, int column) const {
        return {grid.ColumnX(column) + grid.ColumnWidth(column) / 2,
                grid.RowHeight() * (row - grid.FirstShownRow() + 1) + grid.RowHeight() / 2};
    }
    struct Block {
        int left, right, top, bottom;
        bool operator==(const Block&) const = default;
    };
    // Gives the grid the keyboard focus, as a click into its window would.
    void Focus() {
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid.hasFocus());
    }
    // Body rows wholly in view.
    int Shown() const { return (grid.viewport()->height() - grid.RowHeight()) / grid.RowHeight(); }
    Block Selected() const {
        Block b{-1, -1, -1, -1};
        EXPECT_TRUE(grid.Selection(b.left, b.right, b.top, b.bottom));
        return b;
    }

    static constexpr int Rows = 1000000;
    CellGrid grid;
    int asked = 0;
};

TEST_F(CellGridTest, PaintsOnlyTheRowsInViewWhereverItIsScrolled) {
    for (int first : {0, 500000, Rows - 10}) {
        SCOPED_TRACE(first);
        grid.verticalScrollBar()->setValue(first);
        asked = 0;
        grid.viewport()->repaint();
        // The whole rows in view and a part of one more, seven columns.
        EXPECT_GT(asked, 0);
        EXPECT_LE(asked, (Shown() + 1) * 7);
        int row = -1, column = -1;
        ASSERT_TRUE(grid.CellAt(Centre(grid.FirstShownRow(), 2), row, column));
        EXPECT_EQ(row, std::min(first, grid.verticalScrollBar()->maximum()));
        EXPECT_EQ(column, 2);
        EXPECT_EQ(grid.CellText(row, column), std::to_string(row) + ":2");
    }
    // The last row can be scrolled into view, not past it.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    int row = -1, column = -1;
    ASSERT_TRUE(grid.CellAt(Centre(grid.FirstShownRow() + Shown() - 1, 1), row, column));
    EXPECT_EQ(row, Rows - 1);
}

TEST_F(CellGridTest, MouseSelectsABlockAndShiftExtendsIt) {
    QWidget* v = grid.viewport();
    Drag(v, Centre(2, 2), Centre(4, 3));
    EXPECT_EQ(Selected(), (Block{2, 3, 2, 4}));
    Click(v, Centre(6, 4), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Block{2, 4, 2, 6}));
    // The fixed time column is no part of a selection.
    Click(v, Centre(3, 0));
    EXPECT_EQ(Selected(), (Block{2, 4, 2, 6}));
    Click(v, Centre(1, 1));
    EXPECT_EQ(Selected(), (Block{1, 1, 1, 1}));
}

TEST_F(CellGridTest, KeyboardMovesExtendsAndScrolls) {
    grid.setFocus();
    grid.SetSelection(1, 0, 1, 0);
    Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Block{1, 2, 0, 1}));
    Key(&grid, Qt::Key_PageDown);
    EXPECT_EQ(Selected(), (Block{2, 2, 1 + Shown(), 1 + Shown()}));
    EXPECT_GT(grid.FirstShownRow(), 0); // the row moved to came into view
    Key(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Block{6, 6, Rows - 1, Rows - 1}));
    EXPECT_EQ(grid.FirstShownRow(), grid.verticalScrollBar()->maximum());
    // The last column was scrolled into view right of the fixed column.
    EXPECT_LE(grid.ColumnX(6) + grid.ColumnWidth(6), grid.viewport()->width());
    Key(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Block{1, 1, 0, 0}));
    EXPECT_EQ(grid.FirstShownRow(), 0);
    EXPECT_EQ(grid.ColumnX(1), grid.ColumnWidth(0));
    Key(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Block{1, 6, 0, Rows - 1}));
    int copies = 0;
    QObject::connect(&grid, &CellGrid::copyRequested, [&] { ++copies; });
    Key(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
}

TEST_F(CellGridTest, DraggingAHeadingBorderSizesItsColumn) {
    QWidget* v = grid.viewport();
    const int before = grid.ColumnWidth(2);
    const QPoint border(grid.ColumnX(2) + before, grid.RowHeight() / 2);
    Drag(v, border, border + QPoint(30, 0));
    EXPECT_EQ(grid.ColumnWidth(2), before + 30);
    EXPECT_EQ(grid.ColumnX(3), grid.ColumnX(2) + before + 30);
    // Dragging far left leaves a narrow column, not a negative one.
    const QPoint moved(grid.ColumnX(2) + grid.ColumnWidth(2), grid.RowHeight() / 2);
    Drag(v, moved, QPoint(0, moved.y()));
    EXPECT_GT(grid.ColumnWidth(2), 0);
    // New contents with as many columns keep the widths.
    const int kept = grid.ColumnWidth(2);
    grid.SetContents(3, {"Time", "A", "B", "C", "D", "E", "F"}, nullptr, true);
    EXPECT_EQ(grid.ColumnWidth(2), kept);
    EXPECT_EQ(grid.CellText(0, 2), "");
}

TEST_F(CellGridTest, ShiftTurnsTheWheelSideways) {
    QWidget* v = grid.viewport();
    const QPoint at = Centre(3, 3);
    WheelDown(v, at);
    const int rows = grid.FirstShownRow();
    EXPECT_GT(rows, 0);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    // With Shift the columns move, by the wheel's step rather than a page,
    // and the rows stay.
    WheelDown(v, at, Qt::ShiftModifier);
    EXPECT_EQ(grid.FirstShownRow(), rows);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_LT(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->pageStep());
    EXPECT_LT(grid.ColumnX(1), grid.ColumnWidth(0));
}

// What the grid paints, grabbed offscreen: the viewport's pixels sampled in
// the cells' rectangles.
class CellGridPictureTest : public CellGridTest {
protected:
    QImage Picture() {
        QApplication::processEvents();
        return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QColor Highlight() const {
        return grid.palette().color(grid.hasFocus() ? QPalette::Active : QPalette::Inactive,
                                    QPalette::Highlight);
    }
    QColor Base() const { return grid.palette().color(QPalette::Base); }
    // A point of a body cell's background, right of its short text.
    static QPoint Background(const QRect& cell) { return {cell.right() - 8, cell.top() + 5}; }
    // Whether the cell's two outermost pixel rows and columns inside its grid
    // lines differ anywhere from its background: a frame drawn on it.
    static bool Framed(const QImage& picture, const QRect& cell) {
        const QRect inside = cell.adjusted(0, 0, -1, -1);
        const QRgb fill = picture.pixel(Background(cell));
        for (int x = inside.left(); x <= inside.right(); ++x)
            for (int y : {inside.top(), inside.top() + 1, inside.bottom() - 1, inside.bottom()})
                if (picture.pixel(x, y) != fill)
                    return true;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x : {inside.left(), inside.left() + 1, inside.right() - 1, inside.right()})
                if (picture.pixel(x, y) != fill)
                    return true;
        return false;
    }
};

TEST_F(CellGridPictureTest, SelectedCellsCarryTheHighlight) {
    grid.SetSelection(3, 2, 2, 1); // the current cell (its own look below) at column 2, row 1
    const QImage picture = Picture();
    for (int row = 0; row <= 3; ++row)
        for (int column = 1; column <= 4; ++column) {
            if (row == 1 && column == 2)
                continue;
            const bool selected = column >= 2 && column <= 3 && row >= 1 && row <= 2;
            const QColor expected = selected ? Highlight() : Base();
            EXPECT_EQ(picture.pixelColor(Background(grid.CellRect(row, column))), expected)
                << "row " << row << " column " << column;
        }
}

// The last row shows only its top: it is painted like the others (grid
// lines, text, highlight), not left blank.
TEST_F(CellGridPictureTest, PartlyVisibleLastRowIsPainted) {
    const int around = grid.height() - grid.viewport()->height();
    grid.resize(grid.width(), 24 * 11 + 14 + around);
    QApplication::processEvents();
    ASSERT_EQ(grid.viewport()->height(), 24 * 11 + 14);
    const int partly = 10, whole = 8;   // body rows: the partly shown one and an unselected whole one
    grid.SetSelection(3, partly, 2, 9); // the current cell in a whole row
    const QImage picture = Picture();
    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        const QRect cell = grid.CellRect(partly, column);
        ASSERT_EQ(cell.top() + 14, picture.height());
        // The right grid line runs down the part shown, as in a whole row.
        const QRect above = grid.CellRect(whole, column);
        EXPECT_NE(picture.pixelColor(cell.right(), cell.top() + 7), Base());
        EXPECT_EQ(picture.pixel(cell.right(), cell.top() + 7), picture.pixel(above.right(), above.top() + 7));
        EXPECT_EQ(picture.pixelColor(Background(cell)), column == 1 ? Base() : Highlight());
        // The upper part of the text shows.
        const QRgb fill = picture.pixel(Background(cell));
        bool text = false;
        for (int x = cell.left() + 2; x < cell.left() + 30; ++x)
            for (int y = cell.top(); y < picture.height(); ++y)
                text = text || picture.pixel(x, y) != fill;
        EXPECT_TRUE(text);
    }
}

// The current cell carries the style's focus frame while the grid has the
// focus, inside the selection or alone, and only it.
TEST_F(CellGridPictureTest, CurrentCellCarriesTheFocusFrame) {
    Focus();
    grid.SetSelection(2, 1, 3, 3); // from (column 2, row 1) to the current cell (column 3, row 3)
    QImage picture = Picture();
    EXPECT_TRUE(Framed(picture, grid.CellRect(3, 3)));
    for (auto [row, column] : {std::pair{1, 2}, {2, 3}, {3, 2}, {4, 3}})
        EXPECT_FALSE(Framed(picture, grid.CellRect(row, column))) << row << " " << column;
    EXPECT_EQ(picture.pixelColor(Background(grid.CellRect(2, 3))), Highlight());

    Key(&grid, Qt::Key_Left);
    picture = Picture();
    EXPECT_TRUE(Framed(picture, grid.CellRect(3, 2)));
    EXPECT_FALSE(Framed(picture, grid.CellRect(3, 3)));

    // Without the focus no cell is framed, as in Qt's views.
    grid.clearFocus();
    picture = Picture();
    EXPECT_FALSE(Framed(picture, grid.CellRect(3, 2)));
}

// What a screen reader sees: the grid as Qt's accessible table.
class CellGridAccessibleTest : public CellGridTest {
protected:
    QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(&grid); }
    QAccessibleTableInterface* Cells() {
        QAccessibleInterface* table = Table();
        return table ? table->tableInterface() : nullptr;
    }
    static QString Name(QAccessibleInterface* cell) {
        return cell ? cell->text(QAccessible::Name) : "(none)";
    }
};

TEST_F(CellGridAccessibleTest, ATableOfCellsWithTheirHeadings) {
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = Cells();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), Rows);
    EXPECT_EQ(cells->columnCount(), 7);
    EXPECT_EQ(cells->columnDescription(2), "B");
    EXPECT_EQ(cells->rowDescription(500000), "500000:0"); // the fixed time column names its row

    QAccessibleInterface* cell = cells->cellAt(500000, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Name(cell), "500000:2");
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), table);
    EXPECT_TRUE(cell->state().offscreen);
    QAccessibleTableCellInterface* c = cell->tableCellInterface();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rowIndex(), 500000);
    EXPECT_EQ(c->columnIndex(), 2);
    ASSERT_EQ(c->columnHeaderCells().size(), 1);
    EXPECT_EQ(Name(c->columnHeaderCells()[0]), "B");
    EXPECT_EQ(c->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
    ASSERT_EQ(c->rowHeaderCells().size(), 1);
    EXPECT_EQ(Name(c->rowHeaderCells()[0]), "500000:0");
    EXPECT_EQ(c->rowHeaderCells()[0]->role(), QAccessible::RowHeader);

    // The children: the heading row first, then the rows; an index leads
    // back to its cell.
    EXPECT_EQ(table->childCount(), (Rows + 1) * 7);
    EXPECT_EQ(Name(table->child(2)), "B");
    EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
    // A point on the screen finds the cell shown there.
    QAccessibleInterface* shown = cells->cellAt(3, 2);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->state().offscreen);
    const QPoint centre = shown->rect().center();
    EXPECT_EQ(table->childAt(centre.x(), centre.y()), shown);
}

// Cells are made when asked for and only the latest are kept; new contents
// release them all.
TEST_F(CellGridAccessibleTest, CellsAreMadeOnDemandAndReleased) {
    QAccessibleTableInterface* cells = Cells();
    ASSERT_NE(cells, nullptr);
    const QAccessible::Id first = QAccessible::uniqueId(cells->cellAt(0, 1));
    for (int row = 1; row < 20000; ++row)
        ASSERT_NE(cells->cellAt(row, 1), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    QAccessibleInterface* last = cells->cellAt(19999, 1);
    EXPECT_EQ(cells->cellAt(19999, 1), last); // asked again: the same cell
    const QAccessible::Id kept = QAccessible::uniqueId(last);

    grid.SetContents(
        3, {"Time", "A"}, [](int row, int column) { return std::to_string(row * 10 + column); }, true);
    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(cells->columnCount(), 2);
    EXPECT_EQ(Name(cells->cellAt(2, 1)), "21");
    EXPECT_EQ(QAccessible::accessibleInterface(kept), nullptr);
    EXPECT_EQ(cells->cellAt(19999, 1), nullptr);
}

// What the grid tells assistive technology, heard as it would be.
std::vector<std::pair<QAccessible::Event, QString>>& Heard() {
    static std::vector<std::pair<QAccessible::Event, QString>> heard;
    return heard;
}
void Hear(QAccessibleEvent* event) {
    QAccessibleInterface* about =
        event->type() == QAccessible::Focus ? event->accessibleInterface() : nullptr;
    Heard().emplace_back(event->type(), about ? about->text(QAccessible::Name) : QString());
}
struct Listening {
    Listening() {
        Heard().clear();
        SetGridEventListener(Hear);
    }
    ~Listening() { SetGridEventListener(nullptr); }
};

TEST_F(CellGridAccessibleTest, SelectionAndFocusFollowTheKeyboard) {
    Focus();
    QAccessibleInterface* table = Table();
    QAccessibleTableInterface* cells = Cells();
    ASSERT_NE(cells, nullptr);
    grid.SetSelection(1, 0, 1, 0);
    Listening listening;
    Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);

    EXPECT_EQ(cells->selectedCellCount(), 4);
    QStringList names;
    for (QAccessibleInterface* cell : cells->selectedCells())
        names << Name(cell);
    EXPECT_EQ(names, (QStringList{"0:1", "0:2", "1:1", "1:2"}));
    EXPECT_TRUE(cells->cellAt(1, 2)->state().selected);
    EXPECT_FALSE(cells->cellAt(2, 2)->state().selected);
    EXPECT_EQ(cells->selectedRowCount(), 0); // no row is selected whole
    EXPECT_EQ(table->focusChild(), cells->cellAt(1, 2));
    EXPECT_TRUE(cells->cellAt(1, 2)->state().focused);
    // Each step was told: the selection changed and the new current cell
    // has the focus.
    using E = QAccessible::Event;
    const std::vector<std::pair<E, QString>> told = {{QAccessible::SelectionWithin, ""},
                                                     {QAccessible::Focus, "1:1"},
                                                     {QAccessible::SelectionWithin, ""},
                                                     {QAccessible::Focus, "1:2"}};
    EXPECT_EQ(Heard(), told);

    Key(&grid, Qt::Key_PageDown);
    const int row = 1 + Shown();
    EXPECT_EQ(Name(table->focusChild()), QString::fromStdString(std::to_string(row) + ":2"));
    EXPECT_EQ(cells->selectedCellCount(), 1);
    EXPECT_FALSE(table->focusChild()->state().offscreen); // scrolled into view

    // Everything: whole rows and columns, listed only in part.
    Key(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cells->selectedCellCount(), Rows * 6);
    EXPECT_EQ(cells->selectedRowCount(), Rows);
    EXPECT_TRUE(cells->isRowSelected(Rows - 1));
    EXPECT_TRUE(cells->isColumnSelected(6));
    EXPECT_FALSE(cells->isColumnSelected(0)); // the fixed column is not selectable
    const qsizetype listed = cells->selectedCells().size();
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, 100000);

    // A screen reader's own commands: a row selected whole, a cell made
    // the current one.
    EXPECT_TRUE(cells->selectRow(5));
    EXPECT_EQ(cells->selectedRows(), QList<int>{5});
    cells->cellAt(4, 3)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(table->focusChild(), cells->cellAt(4, 3));
    EXPECT_EQ(cells->selectedCellCount(), 1);

    // New contents are told as a new table.
    Heard().clear();
    grid.SetContents(2, {"Time", "A"}, nullptr, true);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().front().first, QAccessible::TableModelChanged);
}

} // namespace
} // namespace vrx::test
