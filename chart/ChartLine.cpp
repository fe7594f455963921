/*
 * A custom plottable draws one chart series. Its keys are seconds since 1970, converted from
 * TDateTime values counted in days. To draw, it feeds each point's pixel position and colour
 * through a sampler, which returns strokes grouped by colour. Selection is turned off, and range
 * queries are answered from the series.
 */
#include "ChartLine.h"

#include "ChartLineSampler.h"

namespace {

// TDateTime of 1 Jan 1970.
constexpr double UnixDay = 25569;
constexpr double SecondsPerDay = 24 * 60 * 60;

} // namespace

double ChartKey(TDateTime x)
{
    // For example, TDateTime 25570.5, noon on 2 Jan 1970, gives 1.5 × 86400 = 129600 seconds.
    return (x - UnixDay) * SecondsPerDay;
}

TDateTime DateTimeOfKey(double key)
{
    return key / SecondsPerDay + UnixDay;
}

TChartLine::TChartLine(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis)
{
    setAntialiased(false);
    setSelectable(QCP::stNone);
}

double TChartLine::selectTest(const QPointF&, bool, QVariant*) const
{
    // Returning -1 tells the plot that nothing is hit, so clicks never select this line.
    return -1;
}

QCPRange TChartLine::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    const auto range = FSeries.XRange();
    foundRange = range.has_value();
    return foundRange ? QCPRange(ChartKey(range->first), ChartKey(range->second)) : QCPRange();
}

QCPRange TChartLine::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    const auto range = FSeries.YRange();
    foundRange = range.has_value();
    return foundRange ? QCPRange(range->first, range->second) : QCPRange();
}

void TChartLine::draw(QCPPainter* painter)
{
    const QCPAxis* keys = keyAxis();
    const QCPAxis* values = valueAxis();
    // Without both axes no pixel can be computed, so nothing is drawn.
    if (!keys || !values)
        return;
    // A pixel of room so strokes along the edges still show.
    TChartLineSampler sampler(QRectF(clipRect()).adjusted(-1, -1, 1, 1));
    for (const TChartPoint& point : FSeries.Points())
        sampler.Add({keys->coordToPixel(ChartKey(point.X)), values->coordToPixel(point.Y)}, point.Colour);
    applyDefaultAntialiasingHint(painter);
    for (const TColourStrokes& strokes : sampler.Finish()) {
        painter->setPen(QPen(QColor(strokes.Colour), 1));
        painter->drawLines(strokes.Lines);
    }
}

void TChartLine::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(pen());
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
