#pragma once

#include "ChartSeries.h"

class TAlarmList;
class TPowerUnits;

// The link head window's graph: the input power of the last day, a point per
// reading, coloured by the alarms standing when it was taken.
namespace ChartDayGraph {

// The point for a raw reading taken at a time, in the unit's preferred units.
TChartPoint PointOf(const TTimeStamp& taken, qint32 raw, const TPowerUnits& units, const TAlarmList& alarms);

// Adds the point and trims the graph to one day. It trims in steps: only
// once the oldest point is more than a day and five minutes older than the
// new one, and then back to a day, so the graph never holds much more than a
// day and the line does not shift with every point.
void Add(TChartSeries& graph, const TChartPoint& point);

} // namespace ChartDayGraph
