/*
 * Saves a chart as PNG, SVG or PDF according to the file name's extension, and prints it scaled to
 * fit a page. PNG and PDF go through the chart's own save calls, which report only success, so
 * their failure gets a general message. SVG is drawn to memory first and written through
 * QSaveFile, whose error text is passed on.
 */
#include "ChartPicture.h"

#include "ChartCustomPlot.h"
#include "Translation.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ChartPicture {

namespace {

// QSvgGenerator tells nothing of a file it cannot write, so it writes to
// memory and the file is written apart.
bool SaveSvg(QCustomPlot& chart, const QString& fileName, const QSize& size, QString* error)
{
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(), size));
    QCPPainter painter(&generator);
    chart.toPainter(&painter, size.width(), size.height());
    // Ending the painter finishes the SVG document in the buffer before its bytes are written.
    painter.end();
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any earlier
    // file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(svg.data()) == svg.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

TFormat FormatOf(const QString& fileName)
{
    // The suffix is compared lower-cased, so chart.PNG counts as PNG; a name without a suffix is
    // unknown.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("png"))
        return pfPng;
    if (extension == QLatin1String("svg"))
        return pfSvg;
    if (extension == QLatin1String("pdf"))
        return pfPdf;
    return pfUnknown;
}

bool Save(QCustomPlot& chart, const QString& fileName, const QSize& size, QString* error)
{
    bool saved = false;
    switch (FormatOf(fileName)) {
    case pfUnknown:
        *error = Tr("A picture is saved as PNG, SVG or PDF; the file name ends in .png, .svg or .pdf.");
        return false;
    case pfSvg:
        return SaveSvg(chart, fileName, size, error);
    case pfPng:
        saved = chart.savePng(fileName, size.width(), size.height());
        break;
    case pfPdf:
        saved = chart.savePdf(fileName, size.width(), size.height());
        break;
    }
    if (!saved)
        *error = Tr("The file could not be written.");
    return saved;
}

void Print(QCustomPlot& chart, QPrinter& printer)
{
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = chart.size();
    // The smaller ratio keeps the proportions. A 1200x600 chart on a 4800x6000 pixel page scales
    // by min(4, 10) = 4.
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    QCPPainter painter(&printer);
    painter.scale(scale, scale);
    // The chart is drawn at its on-screen size and enlarged by the painter's scale.
    chart.toPainter(&painter, size.width(), size.height());
}

} // namespace ChartPicture
