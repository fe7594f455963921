#pragma once

#include "ChartFile.h"
#include "ChartScale.h"
#include "ChartSeries.h"
#include "DataFileReport.h"

#include <QWidget>

#include <functional>

class QCPItemStraightLine;
class QCPRange;
class QCPTextElement;
class QCustomPlot;
class TChartLine;

// A chart of input power over time: line series whose points are coloured
// by the alarms of their moment, a time axis labelled to fit, a left axis set by
// hand, two red marker lines at the bounds of a dBm scale. Dragging a
// rectangle to the right zooms into it, dragging to the left shows all again.
// The link head window feeds one live; the performance history form fills
// one from data files.
class TChartFrame : public QWidget {
    Q_OBJECT
public:
    explicit TChartFrame(QWidget* parent = nullptr);

    // The title of a chart of data files.
    static QString HistoryTitle();

    QCustomPlot* Chart() const { return chart; }
    QString Title() const;
    void SetTitle(const QString& title);

    // A new line series, kept out of the legend; the frame owns it.
    TChartSeries& AddSeries();
    qsizetype SeriesCount() const { return FLines.size(); }
    TChartSeries& Series(qsizetype index) const;

    const TChartScale& Scale() const { return FScale; }
    // Sets the left axis and places or hides the marker lines.
    void SetScale(const TChartScale& scale);
    // Whether marker line 0 or 1 is placed and within the left axis.
    bool IsMarkerActive(int index) const;

    // One more series with the readings of a data file; a file of a unit
    // measuring in bars or dBm sets the left axis to its scale. When the file
    // cannot be read (EDataFileError) its series stays empty.
    void LoadFile(const QString& fileName);

    // A line per file, in the order given, drawn once all are in: the
    // axis follows the last file with a scale.
    void ShowFiles(const QList<TChartFileLine>& files);

    // rectangle in the chart's pixels
    void ZoomTo(const QRect& rectangle);
    // Back to all points and the whole left axis.
    void UndoZoom();
    // Zooms the time axis to the range, an open end at the first or last
    // point; the left axis shows its whole scale.
    void ShowTime(const TTimeRange& range);
    // Zooms to the days before the last point.
    void ShowLastDays(int days);
    // The time the bottom axis shows, to the millisecond.
    TTimeRange ShownTime() const;
    bool IsZoomed() const { return FZoomed; }

    // Raised after a zoom and after an undo-zoom, with the axes already set
    // and marker lines off the left axis inactive.
    std::function<void()> OnZoom;
    std::function<void()> OnUndoZoom;

private:
    TChartLine* NewLine();
    void SeriesChanged();
    void FitBottomAxis();
    // From the first to the last point of all lines; none without points.
    std::optional<QCPRange> AllKeys() const;
    void Zoomed();
    // Labels the time axis for its range and width, before each replot.
    void FitTimeLabels();
    void ShowMarkersOnAxis();
    void DragFinished(const QRect& rectangle);

    QCustomPlot* chart;
    QCPTextElement* FTitle;
    QCPItemStraightLine* ChartTool1;
    QCPItemStraightLine* ChartTool2;
    QList<TChartLine*> FLines; // owned by the chart
    TChartScale FScale;
    bool FZoomed = false;
};
