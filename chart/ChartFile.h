#pragma once

#include "ChartScale.h"
#include "ChartSeries.h"

#include <functional>

struct TDataFile;

// What one data file adds to a chart: a point per record, and the axis of
// the unit it was logged from when that unit measures in bars or dBm.
struct TChartFileData {
    QList<TChartPoint> Points;
    std::optional<TChartScale> Scale;
};

// Version 1 files give raw readings; version 2 files give readings in the
// units of the logged unit's model; files of other versions give nothing.
TChartFileData ChartDataOf(const TDataFile& file);

// Reads a data file, also while it is still being logged. A file cut short
// gives what it holds. EDataFileError, naming the file, when it cannot be
// opened or its header names no unit.
TChartFileData ReadChartFile(const QString& fileName);

// One file's line on a chart.
struct TChartFileLine {
    QString FileName;
    TChartFileData Data;
};

// What a number of data files give a chart.
struct TChartFilesData {
    // In the order of ReadDataFiles: by their first readings.
    QList<TChartFileLine> Lines;
    // One message per file that could not be read, naming it.
    QStringList Failures;
    bool Cancelled = false;
};

// Reads the files one after the other. Before each file, and once after
// the last, carryOn hears how many are done; returning false cancels the
// rest, and the result then holds what was read so far.
TChartFilesData ReadChartFiles(const QStringList& fileNames,
                               const std::function<bool(qsizetype done)>& carryOn = {});
