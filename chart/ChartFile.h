#pragma once

#include "ChartScale.h"
#include "ChartSeries.h"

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
