#pragma once

#include <QDateTime>

class TTimer;

// Where timers run and where "now" comes from. The programs use the system
// clock with Qt timers; tests install a virtual clock and advance it.
class TTimeSource {
public:
    virtual ~TTimeSource() = default;

    virtual QDateTime Now() const = 0;
    // (Re)starts the timer: it fires every intervalMs from now on.
    virtual void Schedule(TTimer* timer, int intervalMs) = 0;
    virtual void Cancel(TTimer* timer) = 0;

    static TTimeSource& Current();
    // nullptr goes back to the system clock. Timers keep the source that
    // started them, so install a source before creating the objects under test.
    static void SetCurrent(TTimeSource* source);
};

// Local wall-clock time and QTimer-driven timers on the main thread.
class TSystemTimeSource : public TTimeSource {
public:
    QDateTime Now() const override;
    void Schedule(TTimer* timer, int intervalMs) override;
    void Cancel(TTimer* timer) override;
};
