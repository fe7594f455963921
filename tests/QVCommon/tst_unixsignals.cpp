/*
 * Checks that signals caught by TUnixSignals and TTerminationSignals come back as Received signals
 * from the event loop, in the order they were raised. Handlers must be installed only for the
 * watched signals and restored to the default when the object is destroyed.
 */
#include "TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

bool HasDefaultHandler(int signal)
{
    // Passing null as the new action only reads the current disposition and leaves it unchanged.
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

} // namespace

// Unix signals reach the program as events, never inside the handler.
class TestUnixSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void terminationSignals_arriveInOrderBetweenEvents()
    {
        TTerminationSignals signals;
        QSignalSpy received(&signals, &TTerminationSignals::Received);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        ::raise(SIGTERM);
        // raise runs the handler before it returns, yet nothing has been emitted; later, each
        // raise, repeats included, gives one Received in the order raised.
        QCOMPARE(received.count(), 0); // nothing yet: the event loop has not run
        QTRY_COMPARE(received.count(), 3);
        QCOMPARE(received.at(0).at(0).toInt(), SIGTERM);
        QCOMPARE(received.at(1).at(0).toInt(), SIGINT);
        QCOMPARE(received.at(2).at(0).toInt(), SIGTERM);
    }

    void closing_restoresTheDefaultHandlers()
    {
        {
            TTerminationSignals signals;
            QVERIFY(!HasDefaultHandler(SIGINT));
            QVERIFY(!HasDefaultHandler(SIGTERM));
        }
        QVERIFY(HasDefaultHandler(SIGINT));
        QVERIFY(HasDefaultHandler(SIGTERM));
    }

    void watchedSignalsOnly()
    {
        TUnixSignals hangUps({SIGHUP});
        QSignalSpy received(&hangUps, &TUnixSignals::Received);
        // Relies on the earlier tests' TTerminationSignals objects having restored the default on
        // destruction.
        QVERIFY(HasDefaultHandler(SIGTERM));
        ::raise(SIGHUP);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), SIGHUP);
    }
};

QTEST_GUILESS_MAIN(TestUnixSignals)
#include "tst_unixsignals.moc"
