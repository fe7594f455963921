/*
 * Tests a TConnection on a serial transport mapped to COM5 against a link-head simulator, which
 * runs either in this process on a pseudo-terminal or as a separate program. Start builds the
 * line, the simulator on that line and then the connection; Connect maps COM5 to the device and
 * attaches a recorder whose log holds the connection's reports ("searching", "found C/S", "lost",
 * "closed"). RunUntil advances the virtual clock in 100 ms steps and yields to the event loop
 * between steps so bytes cross the kernel. init installs the clock and a single probe message;
 * cleanup tears everything down in reverse order.
 */
#include "ConnectionRecorder.h"
#include "RawLine.h"
#include "SerialTransport.h"
#include "Simulator.h"
#include "VirtualClock.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Matches whole log entries only, so "found" alone would not match "found 1/2".
bool Contains(const QStringList& log, const char* entry)
{
    return log.contains(QLatin1String(entry));
}

} // namespace

// A serial connection against the link-head simulator over a real
// pseudo-terminal mapped to COM5: both ends run on the virtual clock, bytes
// travel through the kernel.
class TestLinkHeadSim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        TConnection::ClearProbeMessages();
        // Each test starts with exactly one registered probe message, a single byte.
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(QByteArrayLiteral("\x04")));
    }
    void cleanup()
    {
        // Reverse of construction: the recorder attached to the connection goes first, and the
        // line goes last because the simulator holds a reference to it.
        recorder.reset();
        connection.reset();
        simulator.reset();
        line.reset();
        qunsetenv("ZENTREL_COM5");
        TConnection::ClearProbeMessages();
        TTimeSource::SetCurrent(nullptr);
    }

    // Each row pairs a model argument with the log entry expected once it is found; the
    // "standard:C:S" rows name class and subclass directly, so "standard:3:2" must give "found
    // 3/2".
    void eachModel_isFoundWithItsClass_andKept_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("found");
        QTest::newRow("622") << QStringLiteral("622") << QStringLiteral("found 1/2");
        QTest::newRow("1G-1") << QStringLiteral("1G-1") << QStringLiteral("found 1/3");
        QTest::newRow("1G-2") << QStringLiteral("1G-2") << QStringLiteral("found 1/4");
        QTest::newRow("20") << QStringLiteral("20") << QStringLiteral("found 1/1");
        QTest::newRow("155") << QStringLiteral("155") << QStringLiteral("found 2/1");
        QTest::newRow("standard talking") << QStringLiteral("standard:1:2") << QStringLiteral("found 1/2");
        QTest::newRow("standard answering") << QStringLiteral("standard:3:2") << QStringLiteral("found 3/2");
        QTest::newRow("standard class 0") << QStringLiteral("standard:0:5") << QStringLiteral("found 0/5");
    }

    void eachModel_isFoundWithItsClass_andKept()
    {
        QFETCH(QString, model);
        QFETCH(QString, found);
        Start(model, {});
        // The check guards against an empty log before calling last(), since the predicate also
        // runs before the first clock step.
        QVERIFY(RunUntil([&] { return !recorder->log.isEmpty() && recorder->log.last().startsWith(QLatin1String("found")); },
                         5000));
        QCOMPARE(recorder->log, QStringList({QStringLiteral("searching"), found}));
        // Ten more virtual seconds must add no entry, so the head is never reported lost, and by
        // then at least nine messages must have been recorded.
        Run(10000);
        QCOMPARE(recorder->log.size(), 2); // never lost
        QVERIFY(recorder->messages.size() >= 9);
    }

    void silentHead_isLost_thenFoundAgainWhenItSpeaks_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("listening") << QStringLiteral("622");
        QTest::newRow("polling") << QStringLiteral("155");
    }

    // The simulator goes quiet according to silentAfter and silentFor; the expected log is
    // searching, found, lost, found again, for both a listening and a polling model.
    void silentHead_isLost_thenFoundAgainWhenItSpeaks()
    {
        QFETCH(QString, model);
        TSimFaults faults;
        faults.silentAfter = 3;
        faults.silentFor = 10;
        Start(model, faults);
        QVERIFY(RunUntil([&] { return Contains(recorder->log, "lost"); }, 12000));
        QVERIFY(RunUntil([&] { return recorder->log.last().startsWith(QLatin1String("found")); }, 10000));
        // mid(2, 1) checks that the third entry, right after the first "found", is "lost".
        QCOMPARE(recorder->log.mid(2, 1), QStringList(QStringLiteral("lost")));
    }

    // With every second frame dropped, 20 s must pass without "lost", and fewer than 12 messages
    // must reach the recorder.
    void droppedFrames_doNotLoseAListeningHead()
    {
        TSimFaults faults;
        faults.dropEvery = 2;
        Start(QStringLiteral("622"), faults);
        Run(20000);
        QCOMPARE(recorder->log, QStringList({QStringLiteral("searching"), QStringLiteral("found 1/2")}));
        QVERIFY(recorder->messages.size() < 12);
    }

    // Contains, not an exact log, because corruption may cause extra entries; the test only
    // demands the head was found with class 2/1 and the connection is still active.
    void corruptedFrames_areSurvived()
    {
        TSimFaults faults;
        faults.corruptProbability = 0.5;
        Start(QStringLiteral("155"), faults);
        Run(30000);
        QVERIFY(Contains(recorder->log, "found 2/1"));
        QVERIFY(connection->GetActive());
    }

    void hangUp_closesTheConnection()
    {
        TSimFaults faults;
        faults.hangUpAfter = 3;
        Start(QStringLiteral("622"), faults);
        // The expected warning must be registered before RunUntil, since it is emitted while the
        // clock runs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line error")));
        QVERIFY(RunUntil([&] { return Contains(recorder->log, "closed"); }, 5000));
        QCOMPARE(recorder->log, QStringList({QStringLiteral("searching"), QStringLiteral("found 1/2"),
                                             QStringLiteral("closed")}));
        QVERIFY(!connection->GetActive());
    }

    void program_printsItsDevice_andPlaysTheHead()
    {
        // The simulator program runs on wall-clock time, so the real time source is restored and
        // the QTRY macros wait in real time.
        TTimeSource::SetCurrent(nullptr); // another process: real time
        QProcess program;
        program.start(QStringLiteral(LINKHEAD_SIM), {QStringLiteral("--model"), QStringLiteral("20"),
                                                     QStringLiteral("--hangup-after"), QStringLiteral("3")});
        QVERIFY(program.waitForReadyRead(5000));
        // The program's first line of standard output is its device path; trimmed() strips the
        // line ending.
        const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
        QVERIFY(device.startsWith(QLatin1String("/dev/")));
        Connect(device);
        // value(1) yields an empty string while the log is shorter, so polling never reads out of
        // range.
        QTRY_COMPARE_WITH_TIMEOUT(recorder->log.value(1), QStringLiteral("found 1/1"), 5000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line error")));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->log.value(2), QStringLiteral("closed"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 5000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void program_refusesUnknownModel()
    {
        QProcess program;
        // "standard:1" lacks a subclass; the program must exit with code 2 and name the model on
        // standard error.
        program.start(QStringLiteral(LINKHEAD_SIM), {QStringLiteral("--model"), QStringLiteral("standard:1")});
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("unknown model standard:1"));
    }

private:
    void Start(const QString& model, const TSimFaults& faults)
    {
        line = TRawLine::CreatePseudoTerminal();
        simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(model), faults, 7);
        Connect(line->DevicePath());
    }

    // The recorder is attached before SetActive(true), so the first "searching" report is
    // captured; ZENTREL_COM5 tells port number 5 which device to open.
    void Connect(const QString& device)
    {
        qputenv("ZENTREL_COM5", device.toLocal8Bit());
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetPortNumber(5);
        TGivenTransport chooser(std::move(serial));
        connection = std::make_unique<TConnection>(chooser);
        recorder = TConnectionRecorder::AttachTo(*connection);
        connection->SetActive(true);
    }

    // Virtual time in steps of 100 ms; after each the line's bytes get
    // through both ends.
    bool RunUntil(const std::function<bool()>& done, int ms)
    {
        // When done never holds, the checks run at elapsed 0, 100, …, ms and the clock advances
        // once per check: for ms = 5000 that is 51 steps, 5100 ms in all, followed by one last
        // check.
        for (int elapsed = 0; elapsed <= ms; elapsed += 100) {
            if (done())
                return true;
            clock.Advance(100);
            // A short real wait lets the event loop deliver the bytes both ends wrote to the
            // pseudo-terminal.
            QTest::qWait(3);
        }
        return done();
    }
    // Runs the full span, ms + 100 ms of virtual time, ignoring the outcome.
    void Run(int ms) { RunUntil([] { return false; }, ms); }

    // Installed as the current time source in init and removed in cleanup.
    TVirtualClock clock;
    std::unique_ptr<TRawLine> line;
    std::unique_ptr<TLinkHeadSimulator> simulator;
    std::unique_ptr<TConnection> connection;
    std::shared_ptr<TConnectionRecorder> recorder;
};

QTEST_GUILESS_MAIN(TestLinkHeadSim)
#include "tst_linkheadsim.moc"
