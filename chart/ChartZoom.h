#pragma once

#include <QPoint>

// What a rectangle dragged over a chart asks for: dragged to the right it
// zooms into the rectangle, dragged to the left it undoes the zoom. A drag
// of a few pixels is a click and asks for nothing, as does a rectangle too
// flat to zoom into.
enum TZoomGesture { zgNone, zgZoom, zgUndoZoom };

TZoomGesture ZoomGestureOf(const QPoint& from, const QPoint& to);

// Whether a marker line at value shows on an axis running from minimum to
// maximum, both included.
bool IsOnAxis(double value, double minimum, double maximum);
