#pragma once

#include "TimeSource.h"

#include <map>
#include <utility>

// A clock for tests: time stands still until Advance moves it, firing every
// timer that falls due on the way in time order.
class TVirtualClock : public TTimeSource {
public:
    explicit TVirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(12, 0)));
    ~TVirtualClock() override;

    QDateTime Now() const override { return FNow; }
    void Schedule(TTimer* timer, int intervalMs) override;
    void Cancel(TTimer* timer) override;

    void Advance(qint64 ms);
    // Sets the wall clock without firing anything; running timers keep the
    // time they still have to go.
    void SetNow(const QDateTime& now);
    bool IsScheduled(const TTimer* timer) const;
    // Time until the next timer falls due, so that a test can jump from one
    // event to the next; -1 when no timer runs.
    qint64 MsToNextTimer() const;

private:
    struct Entry {
        TTimer* timer;
        int interval;
    };
    // Key: due time in ms since FOrigin, then a sequence number so that
    // timers due at the same moment fire in the order they were scheduled.
    using Key = std::pair<qint64, quint64>;

    qint64 Elapsed() const { return FOrigin.msecsTo(FNow); }
    void Erase(const TTimer* timer);

    QDateTime FOrigin;
    QDateTime FNow;
    quint64 FSequence = 0;
    std::map<Key, Entry> FDue;
};
