/*
 * Classifies a drag over a chart as zoom, undo or nothing, and tests whether a marker value lies
 * on an axis.
 */
#include "ChartZoom.h"

namespace {

// Smaller moves are a shaky click.
constexpr int MinimumDrag = 4;

} // namespace

TZoomGesture ZoomGestureOf(const QPoint& from, const QPoint& to)
{
    const QPoint drag = to - from;
    // Any leftward drag undoes, whatever the vertical move; (-5, 0) undoes.
    if (drag.x() <= -MinimumDrag)
        return zgUndoZoom;
    // Zoom needs at least 4 pixels both rightward and vertically; (10, 2) is too flat and asks for
    // nothing.
    if (drag.x() >= MinimumDrag && qAbs(drag.y()) >= MinimumDrag)
        return zgZoom;
    return zgNone;
}

bool IsOnAxis(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}
