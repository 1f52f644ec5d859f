/*
 * Draws a grid whose texts come from a cell function called only for the rows being painted, and
 * handles its selection, column resizing, drag scrolling and keyboard moves. The vertical scroll
 * bar counts whole body rows, the horizontal one counts pixels of the scrolled columns; ColumnX,
 * CellAt, CellRect and ShowCell all derive positions from these values. Mouse and key input goes
 * through MoveCurrent, which clamps the cell, scrolls it into view and hands the old marks to
 * MarksChanged, which repaints and reports to assistive technology through the functions of
 * CellGridAccessible. SetContents bumps a generation number so that accessible cells made for
 * older contents stop applying.
 */
#include "shell/CellGrid.h"

#include "shell/CellGridAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace vrx {

namespace {

constexpr int TextMargin = 4;  // pixels left of a cell's text
constexpr int BorderReach = 3; // pixels either side of a column border that grab it
// No column can be made narrower than this, whether by a drag, SetColumnWidth or the default
// width, so a border stays grabbable.
constexpr int NarrowestColumn = 8;
// Interval of the drag scroll timer; each tick moves the current cell by at most one row and one
// column.
constexpr int DragStepMs = 50;

} // namespace

CellGrid::CellGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // Installs the accessibility factory; it only does so once, however many grids are made.
    InstallCellGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true); // the resize cursor over column borders
    viewport()->setAutoFillBackground(false);
    // The vertical range is counted in body rows, so one arrow step on the scroll bar moves one
    // row.
    verticalScrollBar()->setSingleStep(1);
    dragTimer_ = new QTimer(this);
    dragTimer_->setInterval(DragStepMs);
    connect(dragTimer_, &QTimer::timeout, this, [this] { DragStep(); });
}

void CellGrid::SetContents(int rows, std::vector<std::string> headings, CellFunction cell,
                           bool fixedFirstColumn) {
    // Negative row counts become 0.
    rows_ = std::max(0, rows);
    // Accessible cells compare this number with the one they were made for and turn invalid when
    // it differs.
    ++generation_;
    headings_ = std::move(headings);
    cell_ = std::move(cell);
    fixed_ = fixedFirstColumn && !headings_.empty();
    // Resizing keeps the widths of columns that remain. For example, three columns set to 120 and
    // then five headings give 120, 120, 120, 75, 75 with the default width of 75.
    widths_.resize(headings_.size(), defaultWidth_);
    // Nothing is selected when there are no rows, or when the only column is the fixed one
    // (FirstSelectableColumn 1, ColumnCount 1).
    selected_ = rows_ > 0 && FirstSelectableColumn() < ColumnCount();
    anchorRow_ = currentRow_ = 0;
    anchorColumn_ = currentColumn_ = FirstSelectableColumn();
    drag_ = Drag::None;
    dragTimer_->stop();
    // The scroll values are reset before UpdateScrollBars computes the new ranges.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    // The reset and focus events are only built when a listener or Qt's accessibility is active.
    if (GridChangesHeard()) {
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        AnnounceGridChange(reset);
        AnnounceCurrentCell();
    }
}

void CellGrid::Clear() {
    // Passing a null cell function drops the callback, so nothing can still reach the data of the
    // old contents.
    SetContents(0, {}, nullptr, false);
}

std::string CellGrid::Heading(int column) const {
    return column >= 0 && column < ColumnCount() ? headings_[static_cast<size_t>(column)] : std::string();
}

std::string CellGrid::CellText(int row, int column) const {
    // Any coordinates may be passed; out of range, or with no cell function, the text is empty.
    if (!cell_ || row < 0 || row >= rows_ || column < 0 || column >= ColumnCount())
        return {};
    return cell_(row, column);
}

void CellGrid::SetRowHeight(int height) {
    // At least 1 keeps the divisions by the row height in WholeRowsShown, CellAt and paintEvent
    // defined.
    rowHeight_ = std::max(1, height);
    UpdateScrollBars();
    viewport()->update();
}

void CellGrid::SetDefaultColumnWidth(int width) {
    // Columns that already exist keep their widths; only columns added by a later SetContents take
    // this one.
    defaultWidth_ = std::max(NarrowestColumn, width);
}

int CellGrid::ColumnWidth(int column) const {
    return column >= 0 && column < ColumnCount() ? widths_[static_cast<size_t>(column)] : 0;
}

void CellGrid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= ColumnCount())
        return;
    widths_[static_cast<size_t>(column)] = std::max(NarrowestColumn, width);
    UpdateScrollBars();
    viewport()->update();
}

int CellGrid::ColumnX(int column) const {
    // The fixed column never scrolls.
    if (fixed_ && column == 0)
        return 0;
    // Scrolled columns start right of the fixed column and move left by the scroll value. With a
    // fixed width of 100, scrolled columns 75 wide and a scroll of 50, column 2 starts at 100 - 50
    // + 75 = 125.
    int x = FixedWidth() - horizontalScrollBar()->value();
    for (int c = FirstSelectableColumn(); c < column && c < ColumnCount(); ++c)
        x += widths_[static_cast<size_t>(c)];
    return x;
}

int CellGrid::FirstShownRow() const {
    return verticalScrollBar()->value();
}

int CellGrid::WholeRowsShown() const {
    // The heading row is taken off first. A viewport 250 high with rows of 24 shows (250 - 24) /
    // 24 = 9 whole body rows; a shorter viewport still counts 1.
    return std::max(1, (viewport()->height() - rowHeight_) / rowHeight_);
}

int CellGrid::ScrollableWidth() const {
    int width = 0;
    for (int c = FirstSelectableColumn(); c < ColumnCount(); ++c)
        width += widths_[static_cast<size_t>(c)];
    return width;
}

void CellGrid::UpdateScrollBars() {
    const int shown = WholeRowsShown();
    // The maximum lets the last row reach the bottom: 100 rows with 9 shown give values 0 to 91.
    verticalScrollBar()->setRange(0, std::max(0, rows_ - shown));
    verticalScrollBar()->setPageStep(shown);
    // The horizontal range covers only the scrolled columns, measured against the room beside the
    // fixed column.
    const int room = std::max(0, viewport()->width() - FixedWidth());
    horizontalScrollBar()->setRange(0, std::max(0, ScrollableWidth() - room));
    horizontalScrollBar()->setPageStep(std::max(1, room));
    horizontalScrollBar()->setSingleStep(std::max(1, defaultWidth_ / 3));
}

void CellGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CellGrid::scrollContentsBy(int, int) {
    // Nothing is moved by copying pixels; paintEvent reads the scroll values, so the whole
    // viewport is repainted.
    viewport()->update();
}

bool CellGrid::CurrentCell(int& row, int& column) const {
    if (!selected_)
        return false;
    row = currentRow_;
    column = currentColumn_;
    return true;
}

bool CellGrid::Selection(int& left, int& right, int& top, int& bottom) const {
    if (!selected_)
        return false;
    // The anchor and current cell may lie in any order; the block is their normalized bounding
    // box.
    left = std::min(anchorColumn_, currentColumn_);
    right = std::max(anchorColumn_, currentColumn_);
    top = std::min(anchorRow_, currentRow_);
    bottom = std::max(anchorRow_, currentRow_);
    return true;
}

void CellGrid::SetSelection(int column1, int row1, int column2, int row2) {
    // An empty grid, or one whose only column is fixed, keeps its selection unchanged. Unlike
    // MoveCurrent, this does not scroll the cell into view.
    if (rows_ <= 0 || FirstSelectableColumn() >= ColumnCount())
        return;
    auto column = [this](int c) { return std::clamp(c, FirstSelectableColumn(), ColumnCount() - 1); };
    auto row = [this](int r) { return std::clamp(r, 0, rows_ - 1); };
    const Marks before = CurrentMarks();
    anchorColumn_ = column(column1);
    anchorRow_ = row(row1);
    currentColumn_ = column(column2);
    currentRow_ = row(row2);
    selected_ = true;
    MarksChanged(before);
}

void CellGrid::ClearSelection() {
    const Marks before = CurrentMarks();
    selected_ = false;
    MarksChanged(before);
}

CellGrid::Marks CellGrid::CurrentMarks() const {
    Marks m;
    // Both calls depend on selected_ alone, so either both fill the marks or neither does.
    m.selected = Selection(m.left, m.right, m.top, m.bottom) && CurrentCell(m.row, m.column);
    return m;
}

void CellGrid::MarksChanged(const Marks& before) {
    // The repaint happens even when no listener is there; only the events depend on one.
    viewport()->update();
    if (!GridChangesHeard())
        return;
    const Marks now = CurrentMarks();
    // A selection event goes out only when the block itself changed, not when only the current
    // cell moved within an unchanged block.
    if (now.selected != before.selected || now.left != before.left || now.right != before.right ||
        now.top != before.top || now.bottom != before.bottom) {
        QAccessibleEvent selection(this, QAccessible::SelectionWithin);
        AnnounceGridChange(selection);
    }
    if (now.selected && (!before.selected || now.row != before.row || now.column != before.column))
        AnnounceCurrentCell();
}

// Tells assistive technology that the current cell has the focus, as Qt's
// item views do when their current item changes while they have it.
void CellGrid::AnnounceCurrentCell() {
    // Focus events are only sent while the grid itself holds the keyboard focus.
    if (!selected_ || !hasFocus() || !GridChangesHeard())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(GridChildIndex(*this, currentRow_, currentColumn_));
    AnnounceGridChange(focus);
}

bool CellGrid::CellAt(const QPoint& at, int& row, int& column) const {
    if (at.x() < 0 || at.y() < 0 || at.x() >= viewport()->width() || at.y() >= viewport()->height())
        return false;
    // Row -1 is the heading row. With rows of 24 and row 10 shown first, y = 60 gives 10 + (60 -
    // 24) / 24 = 11.
    row = at.y() < rowHeight_ ? -1 : FirstShownRow() + (at.y() - rowHeight_) / rowHeight_;
    // Points below the last row are outside every cell.
    if (row >= rows_)
        return false;
    column = -1;
    // The fixed column lies over the scrolled columns, so it is checked first.
    if (fixed_ && at.x() < FixedWidth()) {
        column = 0;
        return true;
    }
    int x = ColumnX(FirstSelectableColumn());
    for (int c = FirstSelectableColumn(); c < ColumnCount(); ++c) {
        const int w = widths_[static_cast<size_t>(c)];
        if (at.x() >= x && at.x() < x + w) {
            column = c;
            break;
        }
        x += w;
    }
    // A point right of the last column returns true with column -1.
    return true;
}

QRect CellGrid::CellRect(int row, int column) const {
    // Body rows sit one row lower than their position because of the heading row: with rows of 24
    // and row 10 shown first, row 12 starts at y = 72.
    const int y = row < 0 ? 0 : rowHeight_ * (row - FirstShownRow() + 1);
    return {ColumnX(column), y, ColumnWidth(column), rowHeight_};
}

int CellGrid::BorderAt(int x) const {
    // Columns are tried from the left, including the fixed one; the first border within
    // BorderReach pixels wins.
    for (int c = 0; c < ColumnCount(); ++c) {
        const int border = ColumnX(c) + widths_[static_cast<size_t>(c)];
        // A scrolled column's border hidden under the fixed column is not there.
        if (fixed_ && c > 0 && border <= FixedWidth())
            continue;
        if (std::abs(x - border) <= BorderReach)
            return c;
    }
    return -1;
}

void CellGrid::ShowCell(int row, int column) {
    QScrollBar* v = verticalScrollBar();
    // Rows above the view scroll to the top, rows below it to the last whole row: with 9 rows
    // shown and value 0, row 12 sets the value to 12 - 9 + 1 = 4.
    if (row < v->value())
        v->setValue(row);
    else if (row >= v->value() + WholeRowsShown())
        v->setValue(row - WholeRowsShown() + 1);
    if (fixed_ && column == 0)
        return;
    QScrollBar* h = horizontalScrollBar();
    // The column's left edge measured in the scrolled columns' own pixels, which is what the
    // horizontal scroll value counts.
    const int start = ColumnX(column) - FixedWidth() + h->value(); // in the scrolled columns
    const int room = std::max(0, viewport()->width() - FixedWidth());
    if (start < h->value())
        h->setValue(start);
    else if (start + ColumnWidth(column) > h->value() + room)
        h->setValue(std::min(start, start + ColumnWidth(column) - room));
}

void CellGrid::MoveCurrent(int row, int column, bool extend) {
    if (rows_ <= 0 || FirstSelectableColumn() >= ColumnCount())
        return;
    const Marks before = CurrentMarks();
    // Clamping keeps keys and drag steps past an edge on the edge cell.
    currentRow_ = std::clamp(row, 0, rows_ - 1);
    currentColumn_ = std::clamp(column, FirstSelectableColumn(), ColumnCount() - 1);
    // Extending with nothing selected starts a new block at the new cell.
    if (!extend || !selected_) {
        anchorRow_ = currentRow_;
        anchorColumn_ = currentColumn_;
    }
    selected_ = true;
    ShowCell(currentRow_, currentColumn_);
    MarksChanged(before);
}

void CellGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(event->rect(), palette().brush(QPalette::Base));
    const int columns = ColumnCount();
    // With no columns only the background is painted.
    if (columns == 0)
        return;

    QStyleOptionHeader headerOption;
    headerOption.initFrom(this);
    headerOption.state = QStyle::State_Enabled | QStyle::State_Raised;
    headerOption.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    headerOption.position = QStyleOptionHeader::Middle;
    auto heading = [&](const QRect& rect, const QString& text) {
        headerOption.rect = rect;
        headerOption.text = text;
        style()->drawControl(QStyle::CE_Header, &headerOption, &p, this);
    };
    QStyleOptionViewItem itemOption;
    itemOption.initFrom(this);
    const QColor lines = QColor::fromRgb(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &itemOption, this)));

    const int first = FirstShownRow();
    // One past the last row that is at least partly visible: a height of 250 with rows of 24 gives
    // (226 / 24) + 1 = 10 rows after the first one, limited to rows_.
    const int last = std::min(rows_, first + (area.height() - rowHeight_) / rowHeight_ + 1);
    int left = 0, right = -1, top = 0, bottom = -1;
    // Selection leaves the variables as they are when nothing is selected, so right -1 and bottom
    // -1 make every chosen test false.
    Selection(left, right, top, bottom);
    // Without the focus the selection takes the palette's inactive colours.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor selectedFill = palette().color(group, QPalette::Highlight);
    const QColor selectedText = palette().color(group, QPalette::HighlightedText);
    const QColor plainText = palette().color(QPalette::Text);
    // The current cell's focus frame, drawn by the style as Qt's item views
    // draw it on their current item while they have the focus.
    const bool marked = selected_ && hasFocus();
    QStyleOptionFocusRect focusOption;
    focusOption.initFrom(this);
    focusOption.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item | QStyle::State_HasFocus;

    auto body = [&](int column, int x, int w) {
        for (int r = first; r < last; ++r) {
            const QRect cell(x, rowHeight_ + (r - first) * rowHeight_, w, rowHeight_);
            const QRect inside = cell.adjusted(0, 0, -1, -1); // left of and above the grid lines
            const bool chosen = column >= left && column <= right && r >= top && r <= bottom;
            if (chosen)
                p.fillRect(inside, selectedFill);
            p.setPen(lines);
            // Each cell draws only its right and bottom grid lines; the neighbour or the heading
            // supplies the others.
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.setPen(chosen ? selectedText : plainText);
            p.drawText(cell.adjusted(TextMargin, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(cell_ ? cell_(r, column) : std::string()));
            // The focus frame is drawn only while the grid has the focus.
            if (marked && r == currentRow_ && column == currentColumn_) {
                focusOption.rect = inside;
                focusOption.backgroundColor = chosen ? selectedFill : palette().color(QPalette::Base);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focusOption, &p, this);
            }
        }
    };

    // The scrolled columns, kept right of the fixed one.
    const int fixedWidth = FixedWidth();
    p.save();
    // The clip keeps scrolled columns that slide left from painting over the fixed column.
    p.setClipRect(QRect(fixedWidth, 0, area.width() - fixedWidth, area.height()));
    // The loop stops at the first column that starts past the viewport's right edge.
    for (int c = FirstSelectableColumn(), x = ColumnX(c); c < columns && x < area.width(); ++c) {
        const int w = widths_[static_cast<size_t>(c)];
        // Columns wholly hidden under the fixed column are skipped.
        if (x + w > fixedWidth) {
            heading(QRect(x, 0, w, rowHeight_), QString::fromStdString(headings_[static_cast<size_t>(c)]));
            body(c, x, w);
        }
        x += w;
    }
    p.restore();

    // The fixed column: the heading cell and the row texts in the heading's
    // look.
    if (fixed_) {
        // The fixed column is painted after the clip is restored, so it lies over the scrolled
        // columns; its body texts are drawn as heading cells.
        heading(QRect(0, 0, fixedWidth, rowHeight_), QString::fromStdString(headings_[0]));
        for (int r = first; r < last; ++r)
            heading(QRect(0, rowHeight_ + (r - first) * rowHeight_, fixedWidth, rowHeight_),
                    QString::fromStdString(cell_ ? cell_(r, 0) : std::string()));
    }
}

// Shift turns the wheel sideways: the turn goes to the horizontal scroll bar
// as a sideways turn (a scroll bar would page with Shift held).
void CellGrid::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    // Only a mostly vertical turn with Shift held is redirected; anything else goes to the default
    // handling.
    if (!(event->modifiers() & Qt::ShiftModifier) || std::abs(turn.y()) <= std::abs(turn.x())) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Both the pixel and the angle deltas have x and y swapped, and Shift is taken off the copy.
    QWheelEvent sideways(event->position(), event->globalPosition(), QPoint(pixels.y(), pixels.x()),
                         QPoint(turn.y(), turn.x()), event->buttons(),
                         event->modifiers() & ~Qt::ShiftModifier, event->phase(), event->inverted(),
                         event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(horizontalScrollBar(), &sideways);
    // The original event is accepted only as far as the scroll bar accepted the copy.
    event->setAccepted(sideways.isAccepted());
}

void CellGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the focus frame and the active selection colour
    // A focus event can only go out while the grid has the focus, so the current cell is announced
    // on focus in.
    AnnounceCurrentCell();
}

void CellGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool CellGrid::viewportEvent(QEvent* event) {
    // During a resize drag the split cursor stays even when the pointer leaves the viewport.
    if (event->type() == QEvent::Leave && drag_ == Drag::None)
        viewport()->unsetCursor();
    return QAbstractScrollArea::viewportEvent(event);
}

void CellGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // In the heading row a press only starts a resize near a border; elsewhere in the heading it
    // does nothing.
    if (at.y() < rowHeight_) {
        const int column = BorderAt(at.x());
        if (column >= 0) {
            drag_ = Drag::Resize;
            resizedColumn_ = column;
            // The grip keeps the border at the same offset from the pointer: a press 2 pixels
            // right of the border stores 2, and each move then sets the width to pointer x - 2 -
            // ColumnX.
            resizeGrip_ = at.x() - (ColumnX(column) + ColumnWidth(column));
        }
        return;
    }
    int row = 0, column = 0;
    // Presses on the fixed column, right of the last column (column -1) or below the last row are
    // ignored.
    if (!CellAt(at, row, column) || column < FirstSelectableColumn())
        return;
    MoveCurrent(row, column, event->modifiers() & Qt::ShiftModifier);
    drag_ = Drag::Select;
    dragPoint_ = at;
}

void CellGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    switch (drag_) {
    case Drag::Resize:
        // SetColumnWidth raises widths below NarrowestColumn, so dragging left past the column's
        // start stops there.
        SetColumnWidth(resizedColumn_, at.x() - resizeGrip_ - ColumnX(resizedColumn_));
        return;
    case Drag::Select:
        DragTo(at);
        return;
    case Drag::None:
        // Without a drag, the cursor only shows where a press would start a resize.
        if (at.y() < rowHeight_ && BorderAt(at.x()) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        return;
    }
}

void CellGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Releasing the left button ends any drag and the drag scrolling.
        drag_ = Drag::None;
        dragTimer_->stop();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Extends the selection to the cell under the pointer; outside the cells the
// grid scrolls toward the pointer now and then while the button is held.
void CellGrid::DragTo(const QPoint& at) {
    dragPoint_ = at;
    // The area of the scrolled body cells, without the heading row and the fixed column.
    const QRect cells(FixedWidth(), rowHeight_, viewport()->width() - FixedWidth(),
                      viewport()->height() - rowHeight_);
    if (!cells.contains(at)) {
        // Outside that area the timer takes over and DragStep moves one cell toward the pointer at
        // each tick.
        if (!dragTimer_->isActive())
            dragTimer_->start();
        return;
    }
    dragTimer_->stop();
    int row = 0, column = 0;
    if (CellAt(at, row, column))
        MoveCurrent(row, column < 0 ? ColumnCount() - 1 : column, true);
}

void CellGrid::DragStep() {
    // The timer can outlive the drag, so it stops itself once no selection drag is going on.
    if (drag_ != Drag::Select) {
        dragTimer_->stop();
        return;
    }
    int row = currentRow_, column = currentColumn_;
    // The pointer above the body, in the heading row, moves up a row; below the viewport, down a
    // row.
    if (dragPoint_.y() < rowHeight_)
        row -= 1;
    else if (dragPoint_.y() >= viewport()->height())
        row += 1;
    // Left of the scrolled area, including over the fixed column, moves left a column; past the
    // right edge, right.
    if (dragPoint_.x() < FixedWidth())
        column -= 1;
    else if (dragPoint_.x() >= viewport()->width())
        column += 1;
    // MoveCurrent clamps the cell and scrolls it into view, which is what makes the grid scroll at
    // each tick.
    MoveCurrent(row, column, true);
}

void CellGrid::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int page = WholeRowsShown();
    // With nothing selected, moves start from the first selectable cell.
    const int row = selected_ ? currentRow_ : 0;
    const int column = selected_ ? currentColumn_ : FirstSelectableColumn();
    if (event->matches(QKeySequence::Copy)) {
        // The grid formats nothing itself; the owner does the copying.
        emit copyRequested();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // On an empty grid SetSelection does nothing.
        SetSelection(FirstSelectableColumn(), 0, ColumnCount() - 1, rows_ - 1);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        MoveCurrent(row - 1, column, extend);
        return;
    case Qt::Key_Down:
        MoveCurrent(row + 1, column, extend);
        return;
    case Qt::Key_Left:
        MoveCurrent(row, column - 1, extend);
        return;
    case Qt::Key_Right:
        MoveCurrent(row, column + 1, extend);
        return;
    case Qt::Key_PageUp:
        // Page Up and Page Down move by the number of whole rows on screen.
        MoveCurrent(row - page, column, extend);
        return;
    case Qt::Key_PageDown:
        MoveCurrent(row + page, column, extend);
        return;
    case Qt::Key_Home:
        // Home goes to the first selectable column; with Ctrl also to the first row.
        MoveCurrent(control ? 0 : row, FirstSelectableColumn(), extend);
        return;
    case Qt::Key_End:
        MoveCurrent(control ? rows_ - 1 : row, ColumnCount() - 1, extend);
        return;
    default:
        // Other keys get the scroll area's default handling.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace vrx
