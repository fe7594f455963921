#pragma once

#include "DataFileSet.h"

#include <QStringList>

#include <optional>

class TPowerTranslator;

class QIODevice;

namespace DataFileReport {

// What a data file of version 1 or 2 holds, one item per line: version,
// header text, the classes a version 2 file names, the number of records
// and their time range, and whatever could not be read.
QString Info(const TDataFile& file);

// Local time in ISO 8601 with milliseconds, no offset (files store local time).
QString IsoTime(const TTimeStamp& stamp);

// What a date alone stands for in a range of time: its first moment where
// the range starts, its last where it ends, so that a range from day D to
// day D is that whole day.
enum class TDateAlone { FirstMoment, LastMoment };

// A moment given on a command line: an ISO 8601 date ("2026-12-13", taken
// as dateAlone says) or date and time ("2026-12-13T08:30", seconds and
// milliseconds optional), in the local time the files store. None when the
// text is neither.
std::optional<TTimeStamp> ParseTime(const QString& text, TDateAlone dateAlone);

} // namespace DataFileReport

// The readings between two moments, both included; an open end takes all.
struct TTimeRange {
    std::optional<TTimeStamp> From;
    std::optional<TTimeStamp> To;

    bool Contains(const TTimeStamp& stamp) const;
};

// Writes the records of data files as CSV: a title row, then one row per
// record. Titles and Fields hold the columns, in the same order. The titles
// stay English so that exports compare across languages. Where a version 2
// file names a model with a power translator, each reading also shows in
// dBm, or in signal bars for models without a dBm scale; otherwise those
// two columns stay empty.
class TCsvWriter {
public:
    explicit TCsvWriter(QIODevice* out) : FOut(out) {}

    void WriteTitles();
    void WriteRecords(const QString& fileName, const TDataFile& file, const TTimeRange& range = {});
    // The titles, then the records of the files within the range, the files
    // in time order of their first readings. A file that cannot be read is
    // left out and given back.
    QList<TDataFileFailure> WriteFiles(const QStringList& fileNames, const TTimeRange& range);

private:
    static QStringList Titles();
    static QStringList Fields(const QString& fileName, const TDataRecord& record, const TPowerTranslator* translator,
                              const QString& unit);
    void WriteRow(const QStringList& fields);

    QIODevice* FOut;
};
