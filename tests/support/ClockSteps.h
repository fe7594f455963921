#pragma once

#include "VirtualClock.h"

#include <QTest>

#include <functional>

// Runs virtual time in steps of 50 ms until done() holds or ms have passed;
// after each step the real input of pseudo-terminals and processes gets in.
inline bool RunClockUntil(TVirtualClock& clock, const std::function<bool()>& done, int ms)
{
    for (int elapsed = 0; elapsed <= ms; elapsed += 50) {
        if (done())
            return true;
        clock.Advance(50);
        QTest::qWait(3);
    }
    return done();
}
