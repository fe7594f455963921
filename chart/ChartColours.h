#pragma once

#include <QRgb>

class TAlarmList;

// Colours of chart points by the alarm summary of a reading, as the data
// files store it: 0 none (green), 1 information (blue), 2 warning (yellow),
// 3 critical (red). A live graph and a replayed file of the same unit thus
// show the same alarm situation in the same colour.
namespace ChartColours {

constexpr int MaxLevel = 3;

bool IsLevel(int level);
// EAssertionFailed for a level outside 0..3.
QRgb OfLevel(int level);
// The colour of a reading taken while these alarms stand.
QRgb OfAlarms(const TAlarmList& alarms);

} // namespace ChartColours
