/*
 * Maps alarm levels 0 to 3 to fixed colours; an alarm list is first reduced to its summary level.
 */
#include "ChartColours.h"

#include "DeviceAlarms.h"
#include "Exception.h"

#include <array>

namespace ChartColours {

bool IsLevel(int level)
{
    return level >= 0 && level <= MaxLevel;
}

QRgb OfLevel(int level)
{
    static constexpr std::array<QRgb, MaxLevel + 1> colours{
        qRgb(32, 192, 32), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(192, 32, 32)};
    // Checked before indexing, so a level like 4 or -1 fails here instead of reading past the
    // table.
    Assert(IsLevel(level), "Alarm level out of range", "chart/ChartColours");
    return colours[level];
}

QRgb OfAlarms(const TAlarmList& alarms)
{
    return OfLevel(alarms.Summary());
}

} // namespace ChartColours
