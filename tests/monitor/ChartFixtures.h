#pragma once

#include "LogFixtures.h"
#include "PackedLogOutput.h"

#include <QDateTime>

// Data files written as the monitor logs them, for the chart tests.
namespace ChartFixtures {

// One reading: minutes after 8:00 on 3 March 2003, raw power, alarm level.
struct Reading {
    int Minute;
    qint32 Power;
    qint32 Level;
};

inline QDateTime At(int minute)
{
    return QDateTime(QDate(2003, 3, 3), QTime(8, 0)).addSecs(minute * 60);
}

// classes: none for a version 1 file, {device class, link head class} for version 2.
inline QString WriteDataFile(const QString& path, std::initializer_list<qint32> classes,
                             std::initializer_list<Reading> readings)
{
    TPackedLogOutput output(path);
    output.Initialize(LogFixtures::MetaData(classes));
    output.SetOpen(true);
    for (const Reading& reading : readings)
        output.WriteEntry(LogFixtures::Reading(At(reading.Minute), reading.Power, reading.Level).get());
    output.SetOpen(false);
    return path;
}

inline void AppendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}

// A version 2 file whose header ends in a letter where the link head class belongs.
inline QString WriteLetterClassFile(const QString& path)
{
    LogFixtures::WriteFile(path, QByteArray::fromHex("0200002F") + "Time, Free-Space Input Power, Alarm Level, 2, x");
    return path;
}

// Device class 2, link head class 1: a 155 unit, measuring in dBm from -43 to -15.
inline constexpr std::initializer_list<qint32> dbmUnit{2, 1};
// Device class 1, link head class 2: a 622 unit, measuring in bars.
inline constexpr std::initializer_list<qint32> barsUnit{1, 2};
// Device class 0 names no unit: raw readings.
inline constexpr std::initializer_list<qint32> rawUnit{0, 0};

} // namespace ChartFixtures
