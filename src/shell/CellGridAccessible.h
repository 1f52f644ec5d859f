#pragma once
// What assistive technology (a screen reader, a braille display) sees of a
// CellGrid: a table in Qt's accessible table interface. Its children are the
// heading cells (the first row) and the body cells, row by row; a fixed first
// column's cells are the row headings of their rows. Cells are made when
// asked for and only a bounded number of them is kept (older ones are
// released), so a quarter of a million rows cost no more than ten.
class QAccessibleEvent;

namespace vrx {

class CellGrid;

// Registers the grid's accessible interface with Qt (once; every grid's
// constructor calls it).
void InstallCellGridAccessibility();

// The child index of a cell in the grid's accessible table (row -1: the
// heading row).
int GridChildIndex(const CellGrid& grid, int row, int column);

// Whether anybody hears what the grid tells: an assistive technology, or a
// listener installed below. The grid builds no event otherwise.
bool GridChangesHeard();
// Passes an event on to Qt's accessibility (and to the listener).
void AnnounceGridChange(QAccessibleEvent& event);

// Hears every event the grids announce besides Qt's accessibility, which
// passes nothing on while no assistive technology listens (as in a test);
// nullptr ends it.
using GridEventListener = void (*)(QAccessibleEvent* event);
void SetGridEventListener(GridEventListener listener);

} // namespace vrx
