#pragma once

#include <QtGlobal>

// The layout of the monitor's data files (".dat"), shared by the one writer
// and the one reader. All numbers are big-endian.
//
//   header word   4 bytes: version in bits 31..24, header text length N below
//   header text   N bytes, Latin-1: "Time, " and the column description
//   records       date (days from 1 Jan 0001 as day 1), time of day in ms,
//                 one count byte K, then K signed 32-bit values
namespace DataFileFormat {

constexpr int HeaderWordSize = 4;
constexpr quint32 MaxHeaderTextLength = 0xFFFFFF;
// Columns of the two known versions, without the time.
constexpr int Version1Columns = 2;
constexpr int Version2Columns = 4;
// Every record the monitor writes holds two values: power and alarm level.
constexpr int RecordHeadSize = 9;
constexpr int RecordSize = RecordHeadSize + 2 * 4;

inline const char* HeaderTextPrefix() { return "Time, "; }

} // namespace DataFileFormat
