/*
 * Checks TTimer on the virtual clock. Init installs the test's TVirtualClock as the time source
 * and cleanup removes it, so Advance decides when handlers run. A timer is scheduled only while it
 * is enabled, has a nonzero interval and has a handler, and changing the interval counts again
 * from the current time. Due timers fire in order of due time, with Now equal to each due time.
 * The last test switches back to the system clock to see timers fire through the Qt event loop.
 */
#include "Timer.h"
#include "VirtualClock.h"

#include <QTest>

// Interval timers on the virtual clock.
class TestTimer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup()
    {
        TTimeSource::SetCurrent(nullptr);
        clock.SetNow(clock.Now());
    }

    void runsOnlyWhenEnabledWithIntervalAndHandler()
    {
        TTimer timer;
        QVERIFY(timer.Enabled());
        QCOMPARE(timer.Interval(), 1000);
        QVERIFY(!clock.IsScheduled(&timer)); // no handler yet
        int ticks = 0;
        timer.SetOnTimer([&] { ++ticks; });
        QVERIFY(clock.IsScheduled(&timer));
        timer.SetInterval(0);
        QVERIFY(!clock.IsScheduled(&timer));
        timer.SetInterval(400);
        timer.SetEnabled(false);
        clock.Advance(5000);
        QCOMPARE(ticks, 0);
        timer.SetEnabled(true);
        clock.Advance(1200);
        // With interval 400 counted from the moment of enabling, ticks come at 400, 800 and 1200
        // ms, three in all; the 5000 ms spent disabled count for nothing.
        QCOMPARE(ticks, 3);
    }

    void changingInterval_restartsIt()
    {
        TTimer timer;
        timer.SetInterval(1000);
        int ticks = 0;
        timer.SetOnTimer([&] { ++ticks; });
        clock.Advance(900);
        // The timer is now due at 900 + 500 = 1400 ms, not at the original 1000 ms.
        timer.SetInterval(500); // counts from now
        clock.Advance(499);
        QCOMPARE(ticks, 0);
        clock.Advance(1);
        QCOMPARE(ticks, 1);
    }

    void dueTimers_fireInTimeOrder_withNowAtTheirDueTime()
    {
        const QDateTime start = clock.Now();
        TTimer slow, fast;
        QStringList log;
        slow.SetInterval(1000);
        fast.SetInterval(400);
        slow.SetOnTimer([&] { log << QStringLiteral("slow@%1").arg(start.msecsTo(clock.Now())); });
        fast.SetOnTimer([&] { log << QStringLiteral("fast@%1").arg(start.msecsTo(clock.Now())); });
        clock.Advance(300);
        // Fast is due at 400 ms and 300 ms have passed, leaving 100.
        QCOMPARE(clock.MsToNextTimer(), 100);
        clock.Advance(900);
        // Both periods over 1200 ms merge by due time: fast at 400 and 800, slow at 1000, fast
        // again at 1200, each handler seeing Now equal to its own due time.
        QCOMPARE(log, QStringList({QStringLiteral("fast@400"), QStringLiteral("fast@800"),
                                   QStringLiteral("slow@1000"), QStringLiteral("fast@1200")}));
        QCOMPARE(start.msecsTo(clock.Now()), 1200);
        slow.SetEnabled(false);
        fast.SetEnabled(false);
        QCOMPARE(clock.MsToNextTimer(), -1);
    }

    void handler_mayStopItselfOrDeleteAnotherTimer()
    {
        TTimer once;
        auto* victim = new TTimer;
        int onceTicks = 0, victimTicks = 0;
        once.SetInterval(10);
        once.SetOnTimer([&] {
            ++onceTicks;
            once.SetEnabled(false);
            // Both timers are due at 10 ms and once runs first; deleting the victim there must
            // also cancel its pending tick, so victimTicks stays 0.
            delete victim;
        });
        victim->SetInterval(10);
        victim->SetOnTimer([&] { ++victimTicks; });
        clock.Advance(100);
        QCOMPARE(onceTicks, 1);
        QCOMPARE(victimTicks, 0);
    }

    void settingWallClock_firesNothing_timersKeepTheirRest()
    {
        TTimer timer;
        int ticks = 0;
        timer.SetInterval(60000);
        timer.SetOnTimer([&] { ++ticks; });
        clock.Advance(30000);
        // Moving the wall clock a day forward fires nothing; the timer still needs its remaining
        // 30000 ms of elapsed time.
        clock.SetNow(clock.Now().addDays(1));
        QCOMPARE(ticks, 0);
        clock.Advance(30000);
        QCOMPARE(ticks, 1);
    }

    void systemClock_firesThroughEventLoop()
    {
        TTimeSource::SetCurrent(nullptr);
        TTimer timer;
        timer.SetInterval(1);
        int ticks = 0;
        timer.SetOnTimer([&] { ++ticks; });
        // With no virtual clock installed, QTRY_VERIFY spins the event loop until the 1 ms timer
        // has ticked at least twice.
        QTRY_VERIFY(ticks >= 2);
        timer.SetEnabled(false);
        const int stopped = ticks;
        QCoreApplication::processEvents();
        // Once the timer is disabled, a further pass of the event loop must not add a tick.
        QCOMPARE(ticks, stopped);
    }

private:
    TVirtualClock clock;
};

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
