#pragma once
// A grid of texts that draws itself: a heading row, an optional fixed first
// column that stays in place while the other columns scroll sideways, and
// body rows whose texts are asked for only while they are painted. It keeps
// nothing per row, so a table of a quarter of a million records costs no
// more memory than one of ten, and showing it formats only the rows on the
// screen.
//
// All rows have one height. Each column has its own width, which the user
// changes by dragging a column's right border in the heading row. A block of
// body cells is selected with the mouse (press and drag, or Shift and click)
// or the keyboard (arrows, Page Up/Down, Home/End, Ctrl+Home/End, Shift to
// extend, Ctrl+A for all); a fixed first column is not selectable. Ctrl+C
// asks the owner to copy the block (copyRequested). The wheel scrolls the
// rows, and sideways with Shift held.
//
// The current cell (where the keyboard stands) carries the style's focus
// frame while the grid has the focus, as Qt's item views draw it. Assistive
// technology sees the grid as a table (CellGridAccessible.h): its cells and
// headings are made when asked for, and the grid tells it when the current
// cell, the selection or the contents change.
#include <QAbstractScrollArea>

#include <functional>
#include <string>
#include <vector>

class QTimer;

namespace vrx {

class CellGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The UTF-8 text of a body cell (row 0 is the first row under the
    // headings).
    using CellFunction = std::function<std::string(int row, int column)>;

    explicit CellGrid(QWidget* parent = nullptr);

    // Replaces the contents: `rows` body rows and one column per heading.
    // Column widths that the new contents keep stay; new columns take the
    // default width. The selection becomes the first selectable cell.
    void SetContents(int rows, std::vector<std::string> headings, CellFunction cell, bool fixedFirstColumn);
    // No rows, no columns, and nothing left that reaches the old cells.
    void Clear();

    int RowCount() const { return rows_; }
    int ColumnCount() const { return static_cast<int>(headings_.size()); }
    bool FixedFirstColumn() const { return fixed_; }
    std::string Heading(int column) const;
    std::string CellText(int row, int column) const;

    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height);
    int DefaultColumnWidth() const { return defaultWidth_; }
    void SetDefaultColumnWidth(int width);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // The left edge of a column in the viewport's pixels; negative or past
    // the fixed column when the column has scrolled away.
    int ColumnX(int column) const;
    // The first body row shown.
    int FirstShownRow() const;

    // The selected block of body cells; false when there is none.
    bool Selection(int& left, int& right, int& top, int& bottom) const;
    // Selects the block between two cells (any order), limited to the grid.
    void SetSelection(int column1, int row1, int column2, int row2);
    void ClearSelection();

    // The cell where the keyboard stands (one corner of the selected block);
    // false when there is none.
    bool CurrentCell(int& row, int& column) const;

    // The body cell under a viewport point: row -1 for the heading row,
    // column -1 right of the last column; false outside every cell.
    bool CellAt(const QPoint& at, int& row, int& column) const;
    // A cell's rectangle in the viewport's pixels (row -1: the heading
    // row); outside the viewport for a cell scrolled away.
    QRect CellRect(int row, int column) const;
    // Changes whenever SetContents or Clear replaces the contents, so that
    // what was made for the old cells can tell it no longer applies.
    int ContentsGeneration() const { return generation_; }

signals:
    void copyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int FixedWidth() const { return fixed_ && !widths_.empty() ? widths_[0] : 0; }
    int FirstSelectableColumn() const { return fixed_ ? 1 : 0; }
    // Body rows wholly in view (at least 1).
    int WholeRowsShown() const;
    int ScrollableWidth() const;
    void UpdateScrollBars();
    // The column whose right border lies under `x` in the heading row; -1
    // when none.
    int BorderAt(int x) const;
    void MoveCurrent(int row, int column, bool extend);
    void ShowCell(int row, int column);
    void DragTo(const QPoint& at);
    void DragStep();
    // The selected block and the current cell, to tell what a change altered.
    struct Marks {
        bool selected = false;
        int left = 0, right = -1, top = 0, bottom = -1;
        int row = 0, column = 0; // the current cell
    };
    Marks CurrentMarks() const;
    // Repaints and tells assistive technology what changed since `before`.
    void MarksChanged(const Marks& before);
    void AnnounceCurrentCell();

    int rows_ = 0;
    std::vector<std::string> headings_;
    std::vector<int> widths_;
    CellFunction cell_;
    bool fixed_ = false;
    int generation_ = 0;
    int rowHeight_ = 24;
    int defaultWidth_ = 75;

    // Selection: from the anchor cell to the current cell.
    bool selected_ = false;
    int anchorRow_ = 0, anchorColumn_ = 0;
    int currentRow_ = 0, currentColumn_ = 0;

    enum class Drag { None, Select, Resize };
    Drag drag_ = Drag::None;
    int resizedColumn_ = -1;
    int resizeGrip_ = 0; // pointer x minus the border's x when the drag began
    QPoint dragPoint_;
    QTimer* dragTimer_ = nullptr; // scrolls while a selection is dragged outside
};

} // namespace vrx
