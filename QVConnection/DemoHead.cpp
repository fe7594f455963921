/*
 * Simulates a head's readings: each tick a random step moves the drift, the drift moves the power,
 * and the rounded power with the cycle position sets the status byte.
 */
#include "DemoHead.h"

#include <algorithm>
#include <cmath>

quint8 TDemoHead::Status(int power, int cycle)
{
    quint8 status = 0;
    if (power > 10 && power < 135)
        status |= 1;
    if (power >= 148)
        status |= 8;
    status |= cycle < 25 ? 2 : 4;
    return status;
}

TCommBytes TDemoHead::Tick(double r)
{
    // With r = 0.5 the drift stays unchanged; r near 0 lowers it by 1.5.
    FDrift = std::clamp(FDrift + static_cast<float>(3 * r - 1.5), -5.0f, 5.0f);
    FPower = std::clamp(FPower + FDrift, 0.0f, 160.0f);
    // Halves go to the even neighbour (the default rounding mode).
    const int power = static_cast<int>(std::nearbyint(FPower));
    const quint8 status = Status(power, FCycle);
    FCycle = (FCycle + 1) % CycleLength;
    TCommBytes data = QByteArrayLiteral("Ziz622-1");
    data.append('\0').append(static_cast<char>(status)).append(static_cast<char>(power));
    return data;
}
