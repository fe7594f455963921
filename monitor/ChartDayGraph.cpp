/*
 * Builds chart points from readings and keeps a series near one day long, dropping the oldest
 * points in batches.
 */
#include "ChartDayGraph.h"

#include "ChartColours.h"
#include "ChartScale.h"

namespace ChartDayGraph {

namespace {

constexpr TDateTime OneDay = 1.0;
constexpr TDateTime Slack = 5.0 / (24 * 60);

} // namespace

TChartPoint PointOf(const TTimeStamp& taken, qint32 raw, const TPowerUnits& units, const TAlarmList& alarms)
{
    return {TimeStampToDateTime(taken), units.Translate(raw), ChartColours::OfAlarms(alarms)};
}

void Add(TChartSeries& graph, const TChartPoint& point)
{
    graph.Add(point);
    if (graph.X(0) + OneDay + Slack >= point.X)
        return;
    qsizetype expired = 0;
    // Counts, from the front, the points lying more than a day before the new one.
    while (graph.X(expired) + OneDay < point.X)
        ++expired;
    graph.RemoveFirst(expired);
}

} // namespace ChartDayGraph
