#pragma once

#include "PackedLogOutput.h"

#include <sys/resource.h>

#include <cmath>

// A year of one-minute readings of a 155 unit, as its link head logger
// writes them, for the chart benchmarks.
namespace YearOfReadings {

constexpr int minutes = 525600;

inline TDataEntryRef MetaData()
{
    auto meta = std::make_shared<TMetaDataEntry>();
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Free-Space Input Power")));
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Alarm Level")));
    meta->AddChild(std::make_shared<TIntegerDataEntry>(2)); // a 155 unit: readings in dBm
    meta->AddChild(std::make_shared<TIntegerDataEntry>(1));
    return meta;
}

// Power wanders with the weather of the day; an alarm comes now and then.
inline std::unique_ptr<TLogEntry> Reading(int minute)
{
    auto entry = std::make_unique<TLogEntry>(40000.0 + minute / 1440.0);
    const double day = std::sin(minute * 2 * M_PI / 1440);
    entry->AddChild(std::make_shared<TIntegerDataEntry>(150 + int(40 * day) + minute % 7));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(minute % 997 < 60 ? 1 + minute / 997 % 3 : 0));
    return entry;
}

// The process's peak resident memory so far.
inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace YearOfReadings
