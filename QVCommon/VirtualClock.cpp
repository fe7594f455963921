/*
 * Keeps the running timers in a map ordered by due time, then by sequence number. Schedule and
 * Cancel first remove a timer's existing entry, so each timer has at most one entry. Advance moves
 * the clock to each due entry in turn and fires it.
 */
#include "VirtualClock.h"

#include "Timer.h"

TVirtualClock::TVirtualClock(QDateTime start)
    : FOrigin(start), FNow(std::move(start))
{
}

TVirtualClock::~TVirtualClock() = default;

void TVirtualClock::Schedule(TTimer* timer, int intervalMs)
{
    Erase(timer);
    FDue.emplace(Key{Elapsed() + intervalMs, FSequence++}, Entry{timer, intervalMs});
}

void TVirtualClock::Cancel(TTimer* timer)
{
    Erase(timer);
}

void TVirtualClock::Advance(qint64 ms)
{
    const qint64 target = Elapsed() + ms;
    while (!FDue.empty() && FDue.begin()->first.first <= target) {
        const auto [key, entry] = *FDue.begin();
        FDue.erase(FDue.begin());
        // During the handler the clock shows the moment the timer fell due, not the target of the
        // advance.
        FNow = FOrigin.addMSecs(key.first);
        // Re-arm before firing so that the handler may stop or restart it.
        FDue.emplace(Key{key.first + entry.interval, FSequence++}, entry);
        entry.timer->Fire();
    }
    FNow = FOrigin.addMSecs(target);
}

void TVirtualClock::SetNow(const QDateTime& now)
{
    // Shifting the origin by the same jump keeps Elapsed unchanged. With 300 ms elapsed, moving
    // Now an hour forward moves the origin an hour as well, so a timer due at 500 still fires
    // after 200 more ms.
    FOrigin = FOrigin.addMSecs(FNow.msecsTo(now));
    FNow = now;
}

bool TVirtualClock::IsScheduled(const TTimer* timer) const
{
    for (const auto& [key, entry] : FDue)
        if (entry.timer == timer)
            return true;
    return false;
}

qint64 TVirtualClock::MsToNextTimer() const
{
    return FDue.empty() ? -1 : FDue.begin()->first.first - Elapsed();
}

void TVirtualClock::Erase(const TTimer* timer)
{
    for (auto it = FDue.begin(); it != FDue.end(); ++it) {
        if (it->second.timer == timer) {
            FDue.erase(it);
            return;
        }
    }
}
