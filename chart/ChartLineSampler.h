#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QRgb>

#include <vector>

// The strokes of one colour.
struct TColourStrokes {
    QRgb Colour;
    QList<QLineF> Lines;
};

// Turns a line of coloured points, already in pixels, into the strokes that
// draw it: the stretch between two points in the colour of the later one.
// Where many points fall into one pixel column, their stretches of one colour
// there merge into one vertical stroke, so a year of readings costs about as
// many strokes as the chart is wide. Strokes outside the clip rectangle are
// dropped and the others cut to it, so far-away points of a zoomed chart
// never reach the painter.
class TChartLineSampler {
public:
    explicit TChartLineSampler(const QRectF& clip) : FClip(clip) {}

    void Add(const QPointF& pixel, QRgb colour);
    // The strokes by colour, colours in the order they first drew anything.
    std::vector<TColourStrokes> Finish();

private:
    // The vertical extent of one colour's stretches within the current column.
    struct TExtent {
        QRgb Colour;
        double Top;
        double Bottom;
    };

    void Extend(QRgb colour, double y1, double y2);
    void FlushColumn();
    void Stroke(QRgb colour, QLineF line);

    QRectF FClip;
    bool FStarted = false;
    QPointF FPrevious;
    double FColumn = 0;
    std::vector<TExtent> FExtents;
    std::vector<TColourStrokes> FStrokes;
};

// Cuts the line to the rectangle; false when nothing of it lies inside.
bool ClipLine(QLineF& line, const QRectF& rect);
