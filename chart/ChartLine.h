#pragma once

#include "ChartCustomPlot.h"
#include "ChartSeries.h"

// The axis coordinate of a date-time: seconds from 1 Jan 1970 as the wall
// clock read them, so labels show the logged times unchanged, whatever the
// time zone or daylight saving time of the computer showing them.
double ChartKey(TDateTime x);
TDateTime DateTimeOfKey(double key);

// Draws one series as a line whose stretches take the colour of the point
// they lead to, thinned out by TChartLineSampler where the points crowd.
class TChartLine : public QCPAbstractPlottable {
    Q_OBJECT
public:
    TChartLine(QCPAxis* keyAxis, QCPAxis* valueAxis);

    TChartSeries& Series() { return FSeries; }
    const TChartSeries& Series() const { return FSeries; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    TChartSeries FSeries;
};
