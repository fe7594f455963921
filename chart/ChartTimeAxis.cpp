#include "ChartTimeAxis.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ChartTimeAxis {

namespace {

constexpr double Day = 24 * 60 * 60;
constexpr double FewMinutes = 10 * 60;
// Empty room between two labels, in label widths.
// A whole label width: the ticker's round steps may set ticks closer than asked.
constexpr double Spacing = 1.0;

} // namespace

QString LabelFormat(double spanSeconds)
{
    if (spanSeconds <= FewMinutes)
        return QStringLiteral("HH:mm:ss");
    if (spanSeconds <= Day)
        return QStringLiteral("HH:mm");
    return QLocale().dateFormat(QLocale::ShortFormat) + QStringLiteral("\nHH:mm");
}

int TickCount(double axisPixels, double labelPixels)
{
    if (labelPixels <= 0)
        return 2;
    return std::max(2, int(std::floor(axisPixels / (labelPixels * (1 + Spacing)))));
}

} // namespace ChartTimeAxis
