/*
 * Holds a timer's interval, enabled state and handler. After each change it recomputes whether the
 * timer runs, cancelling and rescheduling through the time source it captured at construction.
 */
#include "Timer.h"

#include "TimeSource.h"

TTimer::TTimer(QObject* parent)
    : QObject(parent), FSource(&TTimeSource::Current())
{
}

TTimer::~TTimer()
{
    if (FRunning)
        FSource->Cancel(this);
}

void TTimer::SetInterval(int ms)
{
    if (ms == FInterval)
        return;
    FInterval = ms;
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Update();
}

void TTimer::SetOnTimer(std::function<void()> handler)
{
    FOnTimer = std::move(handler);
    Update();
}

void TTimer::Fire()
{
    if (FRunning && FOnTimer) {
        // The handler may replace itself or delete this timer's owner; keep
        // the callable alive for the call.
        const auto handler = FOnTimer;
        handler();
    }
}

void TTimer::Update()
{
    if (FRunning)
        FSource->Cancel(this);
    // A disabled timer, an interval of zero or less, or an empty handler each leave it stopped.
    FRunning = FEnabled && FInterval > 0 && FOnTimer;
    if (FRunning)
        FSource->Schedule(this, FInterval);
}
