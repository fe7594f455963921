/*
 * Runs the instance helper program as separate processes and checks the guard through what the
 * helpers print. A helper prints "first" when its start takes the guard. The running helper prints
 * "raise request" when it is asked to come forward. A second start that gives way prints "raised
 * previous" and ends with exit code 3. Every test starts helpers through Start, which keeps them
 * in a list so cleanup can kill and reap them, and reads their output one trimmed line at a time
 * through ReadLine. The lock file and the local socket both sit in the one temporary folder, named
 * after the program name with ".lock" and ".instance" added.
 */
#include "PreviousInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The previous-instance guard between real processes: a second start of the
// same name raises the first and ends; another name runs beside it.
class TestPreviousInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(dir.isValid()); }
    void cleanup()
    {
        // Kills and reaps every helper still alive, so no process from one test holds the shared
        // folder's lock or socket into the next test.
        for (auto& process : processes) {
            process->kill();
            process->waitForFinished();
        }
        processes.clear();
    }

    void secondStart_raisesTheFirstAndEnds()
    {
        QProcess& first = Start(QStringLiteral("ZentrelPAC"));
        QCOMPARE(ReadLine(first), QByteArray("first"));
        QProcess& second = Start(QStringLiteral("ZentrelPAC"));
        // The second start must end on its own within ten seconds instead of staying beside the
        // first.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(second.readAllStandardOutput(), QByteArray("raised previous\n"));
        // The raise request must be the first helper's very next line after "first"; no other
        // output may come between them.
        QCOMPARE(ReadLine(first), QByteArray("raise request"));
        QCOMPARE(first.state(), QProcess::Running);
    }

    void floodOnTheInstanceSocket_isCutOffUnread_data()
    {
        QTest::addColumn<QByteArray>("message");
        // 8 << 20 gives 8 MiB with no newline. The second row starts like a request and then runs
        // on for 1 MiB, so the guard cannot wait for a line end or accept a matching prefix.
        QTest::newRow("8 MB without a line end") << QByteArray(8 << 20, 'x');
        QTest::newRow("the request's start, then more") << QByteArray("rai") + QByteArray(1 << 20, 's');
    }
    void floodOnTheInstanceSocket_isCutOffUnread()
    {
        QFETCH(QByteArray, message);
        QProcess& first = Start(QStringLiteral("ZentrelPAC"));
        QCOMPARE(ReadLine(first), QByteArray("first"));
        QLocalSocket flood;
        flood.connectToServer(dir.filePath(QStringLiteral("ZentrelPAC.instance")));
        QVERIFY(flood.waitForConnected(10000));
        flood.write(message);
        // The first helper has to drop the connection itself; the wait ends when the socket
        // reaches UnconnectedState and fails after ten seconds.
        QVERIFY(QTest::qWaitFor([&flood] { return flood.state() == QLocalSocket::UnconnectedState; }, 10000));
        QCOMPARE(first.state(), QProcess::Running);
        // A proper request still gets through, and is the first one reported.
        QProcess& second = Start(QStringLiteral("ZentrelPAC"));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.readAllStandardOutput(), QByteArray("raised previous\n"));
        QCOMPARE(ReadLine(first), QByteArray("raise request"));
    }

    void copyUnderAnotherName_isNotBlocked()
    {
        // Both names print "first" because each name has its own lock and socket. Both processes
        // stay in the list until cleanup.
        QCOMPARE(ReadLine(Start(QStringLiteral("ZentrelPAC"))), QByteArray("first"));
        QCOMPARE(ReadLine(Start(QStringLiteral("ZentrelPAC-copy"))), QByteArray("first"));
    }

    void crashedFirst_blocksNothing()
    {
        QProcess& first = Start(QStringLiteral("ZentrelPAC"));
        QCOMPARE(ReadLine(first), QByteArray("first"));
        first.kill(); // no clean-up: lock file and socket stay behind
        QVERIFY(first.waitForFinished(10000));
        // The leftover lock file proves the next start has to get past a stale lock, not just an
        // empty folder.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ZentrelPAC.lock"))));
        QProcess& next = Start(QStringLiteral("ZentrelPAC"));
        QCOMPARE(ReadLine(next), QByteArray("first"));
        QProcess& second = Start(QStringLiteral("ZentrelPAC"));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.readAllStandardOutput(), QByteArray("raised previous\n"));
        QCOMPARE(ReadLine(next), QByteArray("raise request"));
    }

    void lockOfALongRunningFirst_doesNotGoStale()
    {
        QProcess& first = Start(QStringLiteral("ZentrelPAC"));
        QCOMPARE(ReadLine(first), QByteArray("first"));
        // As if the first had been running for a week.
        QFile lock(dir.filePath(QStringLiteral("ZentrelPAC.lock")));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        // Back-dates the lock's modification time by seven days. A guard that took old locks for
        // abandoned ones would let the second start run, and exit code 3 would not appear.
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-7), QFileDevice::FileModificationTime));
        lock.close();
        QProcess& second = Start(QStringLiteral("ZentrelPAC"));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
    }

    void noLockFolder_runsUnguarded()
    {
        // Built in this process with a folder that does not exist; PreviousRunning must answer
        // false instead of failing, so the program runs without a guard.
        TPreviousInstance instance(QStringLiteral("ZentrelPAC"), dir.filePath(QStringLiteral("missing")));
        QVERIFY(!instance.PreviousRunning());
    }

private:
    QProcess& Start(const QString& name)
    {
        // Each QProcess sits behind a unique_ptr, so the reference returned stays valid when the
        // vector grows.
        processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes.back();
        process.start(QStringLiteral(INSTANCE_HELPER), {name, dir.path()});
        return process;
    }

    static QByteArray ReadLine(QProcess& process)
    {
        // A line already buffered is read at once. After ten seconds with no full line,
        // "(nothing)" is returned so the comparison fails with readable text instead of hanging.
        if (!process.canReadLine() && !QTest::qWaitFor([&process] { return process.canReadLine(); }, 10000))
            return "(nothing)";
        return process.readLine().trimmed();
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> processes;
};

QTEST_GUILESS_MAIN(TestPreviousInstance)
#include "tst_previousinstance.moc"
