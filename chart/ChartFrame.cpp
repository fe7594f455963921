/*
 * A widget wraps a plot with a title row, a date-time bottom axis, a fixed-step left axis and two
 * dashed marker lines. Series come in one at a time, each refitting the time axis when it changes,
 * or in bulk through ShowFiles. A custom selection rectangle drives zoom and undo-zoom. While
 * FZoomed is set, series changes no longer refit the bottom axis. Before every replot, the format
 * and tick count of the time labels are chosen to fit the axis width.
 */
#include "ChartFrame.h"

#include "ChartFile.h"
#include "ChartLine.h"
#include "ChartTimeAxis.h"
#include "ChartZoom.h"
#include "Translation.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace {

// An axis around a single point: an hour.
constexpr double PointSpan = 60 * 60;

// Marker lines start hidden; SetScale places them, and ShowMarkersOnAxis shows only those that lie
// within the left axis.
QCPItemStraightLine* NewMarkerLine(QCustomPlot* chart)
{
    auto* line = new QCPItemStraightLine(chart);
    line->setPen(QPen(QColor(192, 32, 32), 2, Qt::DashLine));
    line->setSelectable(false);
    line->setVisible(false);
    return line;
}

QFont TitleFont(QFont font)
{
    font.setBold(true);
    return font;
}

// A straight line through (0, value) and (1, value) is horizontal at that value across the whole
// plot.
void PlaceMarkerLine(QCPItemStraightLine* line, double value)
{
    line->point1->setCoords(0, value);
    line->point2->setCoords(1, value);
}

} // namespace

TChartFrame::TChartFrame(QWidget* parent)
    : QWidget(parent),
      chart(new QCustomPlot(this)),
      FTitle(new QCPTextElement(chart, Tr("One-Day History: Input Power and Alarms"), TitleFont(font()))),
      ChartTool1(NewMarkerLine(chart)),
      ChartTool2(NewMarkerLine(chart))
{
    setObjectName(QStringLiteral("chartFrame"));
    chart->setObjectName(QStringLiteral("chart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);

    // Row 0 is inserted above the axis rectangle, so the title sits over the plot.
    chart->plotLayout()->insertRow(0);
    chart->plotLayout()->addElement(0, 0, FTitle);
    chart->setAutoAddPlottableToLegend(false);
    // Custom mode makes the rectangle report its end through accepted instead of zooming by
    // itself, so DragFinished decides the gesture.
    chart->setSelectionRectMode(QCP::srmCustom);
    connect(chart->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rectangle, QMouseEvent*) { DragFinished(rectangle); });

    auto dates = QSharedPointer<QCPAxisTickerDateTime>::create();
    dates->setDateTimeSpec(Qt::UTC); // keys are wall-clock times already
    chart->xAxis->setTicker(dates);
    // Labels are refitted before each replot, so a zoom or a resize gets a format matched to the
    // new range.
    connect(chart, &QCustomPlot::beforeReplot, this, &TChartFrame::FitTimeLabels);

    auto values = QSharedPointer<QCPAxisTickerFixed>::create();
    values->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    chart->yAxis->setTicker(values);
    chart->yAxis->setNumberFormat(QStringLiteral("f"));
    chart->yAxis->setNumberPrecision(0);
    // The default scale sets the range, title, tick step and markers before any data arrives.
    SetScale(DefaultChartScale());
}

QString TChartFrame::HistoryTitle()
{
    return Tr("Input Power Level and Alarms");
}

QString TChartFrame::Title() const
{
    return FTitle->text();
}

void TChartFrame::SetTitle(const QString& title)
{
    FTitle->setText(title);
    chart->replot(QCustomPlot::rpQueuedReplot);
}

TChartSeries& TChartFrame::AddSeries()
{
    TChartLine* line = NewLine();
    // On each change the callback refits the time axis, unless the chart is zoomed.
    line->Series().OnChange = [this] { SeriesChanged(); };
    return line->Series();
}

TChartLine* TChartFrame::NewLine()
{
    auto* line = new TChartLine(chart->xAxis, chart->yAxis);
    FLines.append(line);
    return line;
}

TChartSeries& TChartFrame::Series(qsizetype index) const
{
    return FLines.at(index)->Series();
}

void TChartFrame::SetScale(const TChartScale& scale)
{
    FScale = scale;
    chart->yAxis->setRange(scale.Minimum, scale.Maximum);
    chart->yAxis->setLabel(scale.Title);
    qSharedPointerCast<QCPAxisTickerFixed>(chart->yAxis->ticker())->setTickStep(scale.Increment);
    // Without markers the old lines keep their positions, but ShowMarkersOnAxis hides both.
    if (scale.Markers) {
        PlaceMarkerLine(ChartTool1, scale.Markers->Low);
        PlaceMarkerLine(ChartTool2, scale.Markers->High);
    }
    ShowMarkersOnAxis();
    chart->replot(QCustomPlot::rpQueuedReplot);
}

bool TChartFrame::IsMarkerActive(int index) const
{
    return (index == 0 ? ChartTool1 : ChartTool2)->visible();
}

void TChartFrame::LoadFile(const QString& fileName)
{
    TChartSeries& series = AddSeries();
    // The series is added before the read, so a read that throws leaves an empty series.
    const TChartFileData data = ReadChartFile(fileName);
    if (data.Scale)
        SetScale(*data.Scale);
    series.Append(data.Points);
}

void TChartFrame::ShowFiles(const QList<TChartFileLine>& files)
{
    // Each line is filled before it hears of changes: fitting the axis after
    // every one of a thousand files would read all points a thousand times.
    for (const TChartFileLine& file : files) {
        TChartSeries& series = NewLine()->Series();
        series.Append(file.Data.Points);
        series.OnChange = [this] { SeriesChanged(); };
        if (file.Data.Scale)
            SetScale(*file.Data.Scale);
    }
    // One refit and one replot once all lines are in.
    SeriesChanged();
}

void TChartFrame::ZoomTo(const QRect& rectangle)
{
    const QRect area = rectangle.normalized();
    // Pixel x grows to the right but pixel y grows downward, so the bottom edge gives the lower
    // value.
    chart->xAxis->setRange(chart->xAxis->pixelToCoord(area.left()), chart->xAxis->pixelToCoord(area.right()));
    chart->yAxis->setRange(chart->yAxis->pixelToCoord(area.bottom()), chart->yAxis->pixelToCoord(area.top()));
    Zoomed();
}

void TChartFrame::ShowTime(const TTimeRange& range)
{
    // Open ends fall back to the span of all points, or to the current range when there are no
    // points.
    const QCPRange all = AllKeys().value_or(chart->xAxis->range());
    chart->xAxis->setRange(range.From ? ChartKey(TimeStampToDateTime(*range.From)) : all.lower,
                           range.To ? ChartKey(TimeStampToDateTime(*range.To)) : all.upper);
    chart->yAxis->setRange(FScale.Minimum, FScale.Maximum);
    Zoomed();
}

void TChartFrame::ShowLastDays(int days)
{
    const std::optional<QCPRange> all = AllKeys();
    if (!all)
        return;
    // Keys convert back to TDateTime in days, so days subtract directly; for example, last 45000.5
    // with days 7 gives 44993.5.
    const TDateTime last = DateTimeOfKey(all->upper);
    ShowTime({DateTimeToTimeStamp(last - days), DateTimeToTimeStamp(last)});
}

TTimeRange TChartFrame::ShownTime() const
{
    const QCPRange shown = chart->xAxis->range();
    return {DateTimeToTimeStamp(DateTimeOfKey(shown.lower)), DateTimeToTimeStamp(DateTimeOfKey(shown.upper))};
}

void TChartFrame::Zoomed()
{
    FZoomed = true;
    ShowMarkersOnAxis();
    chart->replot(QCustomPlot::rpQueuedReplot);
    if (OnZoom)
        OnZoom();
}

void TChartFrame::UndoZoom()
{
    FZoomed = false;
    FitBottomAxis();
    chart->yAxis->setRange(FScale.Minimum, FScale.Maximum);
    ShowMarkersOnAxis();
    chart->replot(QCustomPlot::rpQueuedReplot);
    if (OnUndoZoom)
        OnUndoZoom();
}

void TChartFrame::SeriesChanged()
{
    if (!FZoomed)
        FitBottomAxis();
    chart->replot(QCustomPlot::rpQueuedReplot);
}

void TChartFrame::FitBottomAxis()
{
    std::optional<QCPRange> all = AllKeys();
    if (!all)
        return;
    // A single point, or points at one instant, give a zero-width range, which is widened to one
    // hour centred on them; key 1000 becomes -800 to 2800.
    if (all->size() == 0)
        all = QCPRange(all->lower - PointSpan / 2, all->upper + PointSpan / 2);
    chart->xAxis->setRange(*all);
}

std::optional<QCPRange> TChartFrame::AllKeys() const
{
    std::optional<QCPRange> all;
    for (const TChartLine* line : std::as_const(FLines)) {
        bool found = false;
        const QCPRange range = line->getKeyRange(found);
        // Lines without points are skipped; the union of the other lines' key ranges is kept.
        if (found)
            all = all ? QCPRange(qMin(all->lower, range.lower), qMax(all->upper, range.upper)) : range;
    }
    return all;
}

void TChartFrame::FitTimeLabels()
{
    auto dates = qSharedPointerCast<QCPAxisTickerDateTime>(chart->xAxis->ticker());
    const QString format = ChartTimeAxis::LabelFormat(chart->xAxis->range().size());
    // The widest label of the format: two-digit numbers throughout and a long month.
    const QString widest = QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)).toString(format);
    const int labelWidth = QFontMetrics(chart->xAxis->tickLabelFont()).boundingRect(QRect(), 0, widest).width();
    // Before the first layout the axis rectangle can have no width, so the plot's own width stands
    // in.
    const int axisWidth = chart->axisRect()->width() > 0 ? chart->axisRect()->width() : chart->width();
    dates->setDateTimeFormat(format);
    dates->setTickCount(ChartTimeAxis::TickCount(axisWidth, labelWidth));
}

void TChartFrame::ShowMarkersOnAxis()
{
    const QCPRange axis = chart->yAxis->range();
    // Each line is judged by its stored y against the current range of the left axis.
    for (QCPItemStraightLine* line : {ChartTool1, ChartTool2})
        line->setVisible(FScale.Markers && IsOnAxis(line->point1->coords().y(), axis.lower, axis.upper));
}

void TChartFrame::DragFinished(const QRect& rectangle)
{
    // The gesture is judged from the drag's corners; zgNone leaves the view as it was.
    switch (ZoomGestureOf(rectangle.topLeft(), rectangle.bottomRight())) {
    case zgZoom:
        ZoomTo(rectangle);
        break;
    case zgUndoZoom:
        UndoZoom();
        break;
    case zgNone:
        break;
    }
}
