/*
 * Keeps a series' points in the order they were added and reports each change through OnChange.
 * The ranges are computed fresh on every call by scanning all points.
 */
#include "ChartSeries.h"

#include <algorithm>

namespace {

template <class Value>
std::optional<std::pair<double, double>> RangeOf(const QList<TChartPoint>& points, Value value)
{
    // An empty series has no range.
    if (points.isEmpty())
        return std::nullopt;
    const auto less = [&value](const TChartPoint& a, const TChartPoint& b) { return value(a) < value(b); };
    // A single pass finds both ends; only their values are returned.
    const auto [lowest, highest] = std::minmax_element(points.cbegin(), points.cend(), less);
    return std::make_pair(value(*lowest), value(*highest));
}

} // namespace

void TChartSeries::Add(const TChartPoint& point)
{
    FPoints.append(point);
    Changed();
}

void TChartSeries::Append(const QList<TChartPoint>& points)
{
    FPoints.append(points);
    Changed();
}

void TChartSeries::RemoveFirst(qsizetype count)
{
    // The count is clamped to 0..size, so a negative count removes nothing and a count that is too
    // large empties the series. OnChange fires either way.
    FPoints.remove(0, std::clamp<qsizetype>(count, 0, FPoints.size()));
    Changed();
}

void TChartSeries::Clear()
{
    FPoints.clear();
    Changed();
}

std::optional<std::pair<double, double>> TChartSeries::XRange() const
{
    return RangeOf(FPoints, [](const TChartPoint& point) { return point.X; });
}

std::optional<std::pair<double, double>> TChartSeries::YRange() const
{
    return RangeOf(FPoints, [](const TChartPoint& point) { return point.Y; });
}

void TChartSeries::Changed()
{
    // Without a listener, changes pass unreported.
    if (OnChange)
        OnChange();
}
