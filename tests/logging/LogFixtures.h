#pragma once

#include "DataEntry.h"
#include "DataFileReader.h"

#include <QFile>

// Small builders shared by the logging tests.
namespace LogFixtures {

// The column description of the monitor's files: two titles, then the given
// class values (none for version 1, two for version 2).
inline TDataEntryRef MetaData(std::initializer_list<qint32> classes = {})
{
    auto meta = std::make_shared<TMetaDataEntry>();
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Free-Space Input Power")));
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Alarm Level")));
    for (qint32 value : classes)
        meta->AddChild(std::make_shared<TIntegerDataEntry>(value));
    return meta;
}

inline std::unique_ptr<TLogEntry> Reading(const QDateTime& time, qint32 power, qint32 alarmLevel)
{
    auto entry = std::make_unique<TLogEntry>(ToDateTime(time));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(power));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(alarmLevel));
    return entry;
}

inline QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data file at path as the reader gives it; an empty one when it cannot be opened.
inline TDataFile ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? ReadDataFile(&file) : TDataFile();
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline const QByteArray version1Header = QByteArray::fromHex("01000029") + "Time, Free-Space Input Power, Alarm Level";
inline const QByteArray version2Header =
    QByteArray::fromHex("0200002F") + "Time, Free-Space Input Power, Alarm Level, 2, 3";
// 1 Jan 2003 12:00:00.000 (date 731216, time 43200000), power -1, alarm level 3.
inline const QByteArray newYearRecord = QByteArray::fromHex("000B2850" "02932E00" "02" "FFFFFFFF" "00000003");

} // namespace LogFixtures
