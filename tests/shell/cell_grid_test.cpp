// The grid that draws its own cells: only the rows in view are asked for,
// the selection follows mouse and keyboard, columns are sized by dragging
// their heading borders.
#include "shell/CellGrid.h"
#include "support/Fixtures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace vrx::test
