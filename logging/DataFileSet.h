#pragma once

#include "DataFileReader.h"

#include <QStringList>

#include <functional>

// A data file that could not be read, and why.
struct TDataFileFailure {
    QString FileName;
    QString Reason;

    // Names the file, then gives the reason on a line of its own.
    QString Message() const;
};

// One data file as read, under its name.
struct TNamedDataFile {
    QString FileName;
    TDataFile Data;
};

// What a number of data files hold, for the reports and charts over them.
struct TDataFileSet {
    // In time order of their first readings, so that a head's folder reads
    // forwards whatever its files are called; files without readings last.
    QList<TNamedDataFile> Files;
    QList<TDataFileFailure> Failures;
    bool Cancelled = false;
};

// Reads the files one after the other. Before each file, and once after
// the last, carryOn hears how many are done; returning false cancels the
// rest, and the result then holds what was read so far.
TDataFileSet ReadDataFiles(const QStringList& fileNames, const std::function<bool(qsizetype done)>& carryOn = {});
