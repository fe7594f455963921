#include "Exception.h"
#include "Sleeper.h"
#include "VirtualClock.h"

#include <QTest>
#include <QTimer>

// The sleeper waits for its interval on the program's clock while events
// keep being handled.
class TestSleeper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    void sleep_returnsOnceTheIntervalHasPassed_handlingEventsMeanwhile()
    {
        TSleeper sleeper;
        QCOMPARE(sleeper.Interval(), 100);
        const QDateTime start = clock.Now();
        QStringList handled;
        // Events queued before the wait run inside it: a received answer,
        // then the clock moving on in two steps.
        QTimer::singleShot(0, this, [&] { handled << QStringLiteral("answer"); });
        QTimer::singleShot(0, this, [&] {
            clock.Advance(799);
            handled << QStringLiteral("799 ms");
        });
        QTimer::singleShot(0, this, [&] {
            handled << QStringLiteral("still waiting");
            clock.Advance(1);
        });
        sleeper.Sleep(800);
        QCOMPARE(handled, QStringList({QStringLiteral("answer"), QStringLiteral("799 ms"), QStringLiteral("still waiting")}));
        QCOMPARE(start.msecsTo(clock.Now()), 800);
        QCOMPARE(sleeper.Interval(), 800);

        // Wait uses the interval set last, with its timer started afresh.
        QTimer::singleShot(0, this, [&] { clock.Advance(800); });
        sleeper.Wait();
        QCOMPARE(start.msecsTo(clock.Now()), 1600);
    }

    void interval_mustBeAboveZero()
    {
        TSleeper sleeper;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, sleeper.SetInterval(0));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, sleeper.Sleep(-5));
        QCOMPARE(sleeper.Interval(), 100);
    }

private:
    TVirtualClock clock;
};

QTEST_GUILESS_MAIN(TestSleeper)
#include "tst_sleeper.moc"
