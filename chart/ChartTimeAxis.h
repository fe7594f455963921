#pragma once

#include <QString>

// The labels of a chart's time axis: what they say for the range shown and
// how many of them fit side by side.
namespace ChartTimeAxis {

// A QDateTime format: the time of day for a range within a day (with seconds
// for a few minutes), the date above the time for a longer one.
QString LabelFormat(double spanSeconds);

// How many ticks an axis this wide carries with room between labels this
// wide; never fewer than two, so both ends of a narrow axis stay named.
int TickCount(double axisPixels, double labelPixels);

} // namespace ChartTimeAxis
