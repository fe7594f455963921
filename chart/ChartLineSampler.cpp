/*
 * Turns pixel points into clipped strokes grouped by colour. Add either widens the current pixel
 * column's vertical extents for one colour, or, on reaching a new column, flushes those extents
 * and strokes the connecting stretch. Finish flushes the last column and hands back the strokes.
 * Every stroke passes through Stroke, which clips it with ClipLine before filing it under its
 * colour.
 */
#include "ChartLineSampler.h"

#include <algorithm>
#include <cmath>

void TChartLineSampler::Add(const QPointF& pixel, QRgb colour)
{
    // A non-finite point is skipped without moving FPrevious, so the next finite point joins the
    // last finite one.
    if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y()))
        return;
    const double column = std::floor(pixel.x());
    if (!FStarted) {
        FStarted = true;
    } else if (column == FColumn) {
        // Within one column a stretch only widens its colour's extent. Points at y 10, 40 and 25
        // in column 7, all in one colour, leave the extent 10..40, drawn later as one stroke.
        Extend(colour, FPrevious.y(), pixel.y());
    } else {
        // The column's merged strokes are filed before the stretch that leaves the column.
        FlushColumn();
        Stroke(colour, QLineF(FPrevious, pixel));
    }
    FPrevious = pixel;
    FColumn = column;
}

std::vector<TColourStrokes> TChartLineSampler::Finish()
{
    FlushColumn();
    FStarted = false;
    // Leaves FStrokes empty and FStarted false, so the next Add starts a fresh line.
    return std::exchange(FStrokes, {});
}

void TChartLineSampler::Extend(QRgb colour, double y1, double y2)
{
    const auto [top, bottom] = std::minmax(y1, y2);
    for (TExtent& extent : FExtents) {
        if (extent.Colour == colour) {
            extent.Top = std::min(extent.Top, top);
            extent.Bottom = std::max(extent.Bottom, bottom);
            return;
        }
    }
    FExtents.push_back({colour, top, bottom});
}

void TChartLineSampler::FlushColumn()
{
    // Vertical strokes run through the middle of the pixel column; column 7 draws at x 7.5.
    const double x = FColumn + 0.5;
    for (const TExtent& extent : FExtents)
        Stroke(extent.Colour, QLineF(x, extent.Top, x, extent.Bottom));
    FExtents.clear();
}

void TChartLineSampler::Stroke(QRgb colour, QLineF line)
{
    if (!ClipLine(line, FClip))
        return;
    auto strokes = std::find_if(FStrokes.begin(), FStrokes.end(),
                                [colour](const TColourStrokes& s) { return s.Colour == colour; });
    if (strokes == FStrokes.end())
        strokes = FStrokes.insert(FStrokes.end(), {colour, {}});
    strokes->Lines.append(line);
}

// Liang-Barsky: the part of the line with parameter t in [enter, leave] lies
// inside all four edges.
bool ClipLine(QLineF& line, const QRectF& rect)
{
    const double dx = line.dx();
    const double dy = line.dy();
    double enter = 0;
    double leave = 1;
    // p is how fast the line moves towards the outside of one edge, and q is how far p1 lies
    // inside it. With p zero the line runs parallel to that edge and is kept only if it lies
    // inside.
    const auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!(edge(-dx, line.x1() - rect.left()) && edge(dx, rect.right() - line.x1()) &&
          edge(-dy, line.y1() - rect.top()) && edge(dy, rect.bottom() - line.y1())))
        return false;
    const QPointF start = line.p1();
    // Both ends are recomputed from the original p1, so enter 0 and leave 1 give back the
    // unchanged line.
    line = QLineF(start + QPointF(dx, dy) * enter, start + QPointF(dx, dy) * leave);
    return true;
}
