#pragma once

#include "DateTime.h"

#include <QList>
#include <QRgb>

#include <functional>
#include <optional>
#include <utility>

// One reading on a chart: when, how much, and the colour of the stretch of
// line that leads to it from the reading before.
struct TChartPoint {
    TDateTime X = 0;
    double Y = 0;
    QRgb Colour = 0;

    friend bool operator==(const TChartPoint&, const TChartPoint&) = default;
};

// The points of one line series in the order they were added (not sorted:
// a clock set back draws a line back). Whoever draws the series hears of
// every change through OnChange, once per call.
class TChartSeries {
public:
    void Add(const TChartPoint& point);
    void Append(const QList<TChartPoint>& points);
    // Fewer points than count removes them all.
    void RemoveFirst(qsizetype count);
    void Clear();

    qsizetype Count() const { return FPoints.size(); }
    const TChartPoint& At(qsizetype index) const { return FPoints.at(index); }
    TDateTime X(qsizetype index) const { return FPoints.at(index).X; }
    const QList<TChartPoint>& Points() const { return FPoints; }

    // The smallest and largest x or y; none while empty.
    std::optional<std::pair<double, double>> XRange() const;
    std::optional<std::pair<double, double>> YRange() const;

    std::function<void()> OnChange;

private:
    void Changed();

    QList<TChartPoint> FPoints;
};
