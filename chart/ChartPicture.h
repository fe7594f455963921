#pragma once

#include <QSize>
#include <QString>

class QCustomPlot;
class QPrinter;

// A chart as a picture for a report or a ticket.
namespace ChartPicture {

// The formats a chart is saved in, told by the file name's extension.
enum TFormat { pfUnknown, pfPng, pfSvg, pfPdf };
TFormat FormatOf(const QString& fileName);

// Draws the chart at the size into the file, in the format its extension
// names. False when the extension names no format or the file cannot be
// written; error then tells why.
bool Save(QCustomPlot& chart, const QString& fileName, const QSize& size, QString* error);

// Prints the chart on one page, as large as the page allows with the
// chart's proportions kept.
void Print(QCustomPlot& chart, QPrinter& printer);

} // namespace ChartPicture
