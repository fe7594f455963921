#pragma once

#include "CommMessage.h"

// The readings of the built-in 622 Mbit/s demonstration head: a receive
// power that drifts at random within 0 to 160, and a status byte.
class TDemoHead {
public:
    static constexpr int CycleLength = 31;

    // The status byte for rounded power p at a position in the 31-tick cycle:
    // bit 0 signal in range, bit 3 overload, bit 1 or bit 2 by the cycle.
    static quint8 Status(int power, int cycle);

    // One tick with r uniform in [0, 1): returns the message data,
    // "Ziz622-1", a zero byte, the status and the rounded power.
    TCommBytes Tick(double r);

    float Power() const { return FPower; }
    float Drift() const { return FDrift; }
    int Cycle() const { return FCycle; }

private:
    float FPower = 100.0f;
    float FDrift = 0.0f;
    int FCycle = 0;
};
