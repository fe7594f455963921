#pragma once

#include "DataFileReport.h"

#include <QSize>
#include <QStringList>

// What a plot of data files draws and where.
struct TPlotOptions {
    QString Output; // .png, .svg or .pdf
    TTimeRange Range;
    QSize Size{1200, 600};
    QString Title; // empty: the title of the performance history window
};

// Draws data files as the performance history window shows them, without
// a window, into a picture. A file that cannot be read is left out and its
// message added to failures. False when the picture cannot be written, or
// when no file could be read and there is nothing to draw; error then tells
// why.
bool PlotDataFiles(const QStringList& fileNames, const TPlotOptions& options, QStringList* failures,
                   QString* error);
