#pragma once

class QMdiArea;

// The Window menu's arrangements that QMdiArea lacks.
namespace MdiArrangement {

// The visible, not minimized windows as full-width bands, top to bottom.
void TileHorizontally(QMdiArea& area);
// The same as full-height columns, left to right.
void TileVertically(QMdiArea& area);
void MinimizeAll(QMdiArea& area);
// Lines up the minimized windows along the bottom edge.
void ArrangeIcons(QMdiArea& area);

} // namespace MdiArrangement
