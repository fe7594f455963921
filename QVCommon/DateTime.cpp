#include "DateTime.h"

#include <cmath>

namespace {

// Constant-initialised, so helpers called during static initialisation work.
constexpr QDate dayZero = QDate::fromJulianDay(2415019); // 30 Dec 1899

} // namespace

// Negative day counts keep the time of day as a positive fraction:
// -1.25 is 29 Dec 1899, 06:00.
TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    double days = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - days) * MSecsPerDay);
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        days += 1; // the next calendar day, whatever the sign
    }
    return {static_cast<qint32>(ms), static_cast<qint32>(days) + DateDelta};
}

bool IsValidTimeStamp(const TTimeStamp& stamp)
{
    return stamp.Date >= FirstDate && stamp.Date <= LastDate && stamp.Time >= 0 && stamp.Time < MSecsPerDay;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp)
{
    const double days = static_cast<double>(stamp.Date) - DateDelta;
    const double fraction = static_cast<double>(stamp.Time) / MSecsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

TTimeStamp ToTimeStamp(const QDateTime& value)
{
    return {value.time().msecsSinceStartOfDay(),
            static_cast<qint32>(dayZero.daysTo(value.date())) + DateDelta};
}

QDateTime FromTimeStamp(const TTimeStamp& stamp)
{
    return QDateTime(dayZero.addDays(qint64(stamp.Date) - DateDelta),
                     QTime::fromMSecsSinceStartOfDay(stamp.Time));
}

TDateTime ToDateTime(const QDateTime& value)
{
    return TimeStampToDateTime(ToTimeStamp(value));
}

QDateTime FromDateTime(TDateTime value)
{
    return FromTimeStamp(DateTimeToTimeStamp(value));
}
