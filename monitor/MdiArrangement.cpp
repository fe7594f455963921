/*
 * Lays out the MDI sub-windows by hand. Windows picks the visible ones, minimized or not, in
 * creation order. Tile splits the viewport into equal bands among the windows that are not
 * minimized, and ArrangeIcons lines the minimized ones up along the bottom.
 */
#include "MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QList<QMdiSubWindow*> Windows(const QMdiArea& area, bool minimized)
{
    QList<QMdiSubWindow*> result;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && window->isMinimized() == minimized)
            result.append(window);
    return result;
}

void Tile(QMdiArea& area, Qt::Orientation bands)
{
    const QList<QMdiSubWindow*> windows = Windows(area, false);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // showNormal comes first, so a maximized window takes the geometry set next.
        window->showNormal();
        if (bands == Qt::Horizontal) {
            // Edges come from i × height / count, so rounding never leaves a gap: with 100 pixels
            // and 3 windows the bands start at 0, 33 and 66, with heights 33, 33 and 34.
            const int top = space.height() * i / count;
            window->setGeometry(0, top, space.width(), space.height() * (i + 1) / count - top);
        } else {
            const int left = space.width() * i / count;
            window->setGeometry(left, 0, space.width() * (i + 1) / count - left, space.height());
        }
    }
}

} // namespace

namespace MdiArrangement {

void TileHorizontally(QMdiArea& area)
{
    Tile(area, Qt::Horizontal);
}

void TileVertically(QMdiArea& area)
{
    Tile(area, Qt::Vertical);
}

void MinimizeAll(QMdiArea& area)
{
    for (QMdiSubWindow* window : area.subWindowList())
        window->showMinimized();
}

void ArrangeIcons(QMdiArea& area)
{
    const int bottom = area.viewport()->height();
    int left = 0;
    for (QMdiSubWindow* window : Windows(area, true)) {
        // Each icon's bottom edge meets the viewport's bottom, and the next icon starts where this
        // one ends.
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

} // namespace MdiArrangement
