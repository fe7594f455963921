#pragma once

#include <QDateTime>

// Date-time as a day count with the time as fraction, day 0 = 30 Dec 1899.
// The data files and chart axes use this form.
using TDateTime = double;

// A split time stamp: milliseconds since midnight and the day number counted
// from 1 January of year 1 as day 1.
struct TTimeStamp {
    qint32 Time = 0;
    qint32 Date = 0;

    friend bool operator==(const TTimeStamp&, const TTimeStamp&) = default;
};

constexpr qint32 MSecsPerDay = 24 * 60 * 60 * 1000;
// Day number of 30 Dec 1899 in the time stamp's count.
constexpr qint32 DateDelta = 693594;
// The calendar the day count covers: 1 Jan 0001 to 31 Dec 9999.
constexpr qint32 FirstDate = 1;
constexpr qint32 LastDate = 3652059;

// A day of that calendar and a time within the day. Stamps read from files
// are checked with it before they are shown.
bool IsValidTimeStamp(const TTimeStamp& stamp);

TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);

// Local date-times; conversions are exact to the millisecond.
TTimeStamp ToTimeStamp(const QDateTime& value);
QDateTime FromTimeStamp(const TTimeStamp& stamp);
TDateTime ToDateTime(const QDateTime& value);
QDateTime FromDateTime(TDateTime value);
