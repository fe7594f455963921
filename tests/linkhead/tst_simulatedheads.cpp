/*
 * Runs a link head over a serial port against an in-process simulator on a pseudo-terminal, both
 * on a virtual clock, and checks that each model's statuses become current, that the 155 carries
 * out allowed mode commands within measured times, that unanswered commands fall back, and that
 * silent heads are lost and found. Two tests run the standalone simulator program in real time
 * instead. Start builds a TSerialLink, records every request the simulator decodes with its
 * virtual time, and attaches a head with an event log and a connection log. cleanup destroys the
 * head before the link so the head never outlives the connection it points to.
 */
#include "ClockSteps.h"
#include "HeadProbes.h"
#include "MessageCycle.h"
#include "RawLine.h"
#include "SerialTransport.h"
#include "Simulator.h"

#include <QProcess>
#include <QTest>

namespace {

// The link head's connection events, by kind.
class TConnectionLog : public IConnectionListener {
public:
    // The kind indexes the names table directly, so the table's order must follow the kind values
    // and only four kinds can be logged.
    void ConnectionEvent(const TConnectionEvent& event) override
    {
        static const char* const names[] = {"found", "lost", "searching", "closed"};
        kinds << QString::fromLatin1(names[event.Kind]);
    }
    QStringList kinds;
};

// Its size sets how many leading Describe entries Unavailable reads; the names are the keys the
// data rows list.
const QStringList allStatuses{QStringLiteral("fsRx"),     QStringLiteral("fsTx"),      QStringLiteral("fiberRx"),
                              QStringLiteral("fiberTx"),  QStringLiteral("temperature"), QStringLiteral("heater"),
                              QStringLiteral("testMode"), QStringLiteral("cable"),     QStringLiteral("systemTest"),
                              QStringLiteral("loopback"), QStringLiteral("output"),    QStringLiteral("power"),
                              QStringLiteral("aux"),      QStringLiteral("firmware"),  QStringLiteral("auxText"),
                              QStringLiteral("build"),    QStringLiteral("flash")};

// The simulator on a new pseudo-terminal mapped to COM5, and a connection
// over the serial port.
struct TSerialLink {
    // The simulator is built on *line, so line must be made first; the environment variable is set
    // to the pseudo-terminal's path before the serial transport for port 5 is handed to the
    // connection.
    TSerialLink(const QString& model, const TSimHeadOptions& options, const TSimFaults& faults)
        : line(TRawLine::CreatePseudoTerminal()),
          simulator(std::make_unique<TLinkHeadSimulator>(*line, CreateModel(model, options), faults, 11))
    {
        qputenv("ZENTREL_COM5", line->DevicePath().toLocal8Bit());
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetPortNumber(5);
        TGivenTransport chooser(std::move(serial));
        connection = std::make_unique<TConnection>(chooser);
    }
    // Unsets the variable so a later test cannot pick up a stale device path.
    ~TSerialLink() { qunsetenv("ZENTREL_COM5"); }

    // Members are built in this order, so line exists before the simulator uses it, and destroyed
    // in reverse, the connection first and the line last.
    std::unique_ptr<TRawLine> line;
    std::unique_ptr<TLinkHeadSimulator> simulator;
    std::unique_ptr<TConnection> connection;
};

// The keys of Describe() whose status has no value.
QStringList Unavailable(TLinkHead& head)
{
    // An entry counts when its text after '=' is Not Available; its key is the part before the
    // first '='.
    QStringList keys;
    for (const QString& entry : Describe(head).mid(0, allStatuses.size()))
        if (entry.endsWith(QLatin1String("=Not Available")))
            keys << entry.section(QLatin1Char('='), 0, 0);
    return keys;
}

} // namespace

// A link head on a connection over a serial port (a pseudo-terminal mapped
// to COM5) against the link-head simulator, both on the virtual clock:
// every status of each model becomes current, the 155 carries out its mode
// commands, and heads that fall silent are lost and found again.
class TestSimulatedHeads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts on the virtual clock with start at its current time, so Now reads 0 there;
    // probe messages are cleared before the link head probe is registered, so none carries over
    // from an earlier test.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        start = clock.Now();
        TConnection::ClearProbeMessages();
        RegisterLinkHeadProbe();
    }
    // The head goes before the link, and the probes are cleared again before the real time source
    // returns.
    void cleanup()
    {
        head.reset();
        link.reset();
        TConnection::ClearProbeMessages();
        TTimeSource::SetCurrent(nullptr);
    }

    // The 622, and the 1.25G model that is simulated as one, report only the four signal statuses
    // and input power; the 20 also reports test mode; the 155 reports everything, also when its
    // protocol travels in standard frames.
    void everyStatusOfEachModel_becomesCurrent_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("unavailable"); // the statuses the model does not report
        const QStringList only622{QStringLiteral("temperature"), QStringLiteral("heater"), QStringLiteral("testMode"),
                                  QStringLiteral("cable"),       QStringLiteral("systemTest"),
                                  QStringLiteral("loopback"),    QStringLiteral("output"),
                                  QStringLiteral("aux"),         QStringLiteral("firmware"),
                                  QStringLiteral("auxText"),     QStringLiteral("build"),
                                  QStringLiteral("flash")};
        QStringList only20 = only622;
        only20.removeOne(QStringLiteral("testMode"));
        QTest::newRow("622") << QStringLiteral("622") << only622;
        QTest::newRow("1.25G, a 622 model") << QStringLiteral("1G-1") << only622;
        QTest::newRow("20") << QStringLiteral("20") << only20;
        QTest::newRow("155") << QStringLiteral("155") << QStringList();
        QTest::newRow("155 protocol in standard frames") << QStringLiteral("standard:3:3") << QStringList();
    }
    void everyStatusOfEachModel_becomesCurrent()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, unavailable);
        Start(model);
        // Waits up to 8 s of virtual time for exactly the expected set to be unavailable; on
        // failure the message lists the keys still unavailable.
        QVERIFY2(RunUntil([&] { return Unavailable(*head) == unavailable; }, 8000),
                 qPrintable(Unavailable(*head).join(QLatin1Char(' '))));

        // One announcement per completed cycle: per message for the
        // listening models, per status poll for the 155.
        const qsizetype events = log->events.size();
        // Counts taken before the window are subtracted afterwards, so only events and cycles
        // inside it are compared.
        const int frames = link->simulator->FramesSent();
        const qsizetype polls = requests.count(QStringLiteral("0D"));
        Run(5000);
        head->SetUpdateInterval(0);
        Run(500);
        const qsizetype announced = log->events.size() - events;
        // A reply held up on a busy machine makes one poll send its request twice.
        const qsizetype cycles = unavailable.isEmpty() ? requests.count(QStringLiteral("0D")) - polls
                                                       : link->simulator->FramesSent() - frames;
        // The announcements must match the cycles within one either way, and at the 1 s update
        // interval set by Start at least 4 must come in the window.
        QVERIFY2(qAbs(announced - cycles) <= 1, qPrintable(QStringLiteral("%1 %2").arg(announced).arg(cycles)));
        QVERIFY(announced >= 4);
        // The connection must have searched and found once and never lost the head.
        QCOMPARE(connectionLog->kinds, QStringList({QStringLiteral("searching"), QStringLiteral("found")}));
    }

    void the155_carriesOutEveryAllowedModeCommand()
    {
        Start(QStringLiteral("155"));
        QVERIFY(RunUntil([&] { return Unavailable(*head).isEmpty(); }, 8000));
        // The serial number is expected padded with spaces to 16 characters.
        QCOMPARE(head->GetSerialNumber(), QStringLiteral("SIM-0001        "));

        using T = TTestModeStatus;
        using L = TLoopbackStatus;
        Command(TLoopbackStatus(L::LocalLoopback), {QStringLiteral("loopback=Local Loopback")});
        Command(TTestModeStatus(T::CableTestMode),
                {QStringLiteral("testMode=Cable Test Mode"), QStringLiteral("cable=Test Passed"),
                 QStringLiteral("fiberRx=Test Signal")});
        Command(TTestModeStatus(T::DataMode),
                {QStringLiteral("testMode=Data Mode"), QStringLiteral("loopback=Data Passthrough"),
                 QStringLiteral("cable=Not Testing")});
        Command(TLoopbackStatus(L::RemoteLoopback), {QStringLiteral("loopback=Remote Loopback")});
        Command(TTestModeStatus(T::ActiveSystemTestMode),
                {QStringLiteral("testMode=Active System Test Mode"), QStringLiteral("systemTest=Test Passed"),
                 QStringLiteral("fsRx=Test Signal")});
        Command(TTestModeStatus(T::TestMode),
                {QStringLiteral("testMode=Test Mode"), QStringLiteral("loopback=Data Passthrough"),
                 QStringLiteral("systemTest=Not Testing"), QStringLiteral("fsTx=Test Signal")});

        // In test mode no loopback may be commanded; nothing goes out.
        requests.clear();
        QVERIFY(!head->SetLoopback(TLoopbackStatus(L::LocalLoopback)));
        Run(3000);
        QVERIFY(!requests.isEmpty()); // the polls go on
        QVERIFY(!requests.contains(QStringLiteral("02 02 02")));

        Command(TTestModeStatus(T::DataMode), {QStringLiteral("testMode=Data Mode"), QStringLiteral("fsTx=Data Signal")});
        QCOMPARE(connectionLog->kinds, QStringList({QStringLiteral("searching"), QStringLiteral("found")}));
    }

    // With this firmware and serial number, remote loopback and the active system and cable test
    // modes are refused, as is the head's own current loopback value, while local loopback and
    // test mode stay allowed.
    void oldFirmware_andNoCableTest_areRefused()
    {
        TSimHeadOptions options;
        options.firmware = QByteArrayLiteral("SIM155 V4.16.2");
        options.serialNumber = QByteArrayLiteral("123456S8");
        Start(QStringLiteral("155"), options);
        QVERIFY(RunUntil([&] { return Unavailable(*head).isEmpty(); }, 8000));
        QVERIFY(!head->IsAllowed(TLoopbackStatus(TLoopbackStatus::RemoteLoopback)));
        QVERIFY(!head->IsAllowed(TTestModeStatus(TTestModeStatus::ActiveSystemTestMode)));
        QVERIFY(!head->IsAllowed(TTestModeStatus(TTestModeStatus::CableTestMode)));
        QVERIFY(!head->IsAllowed(head->GetLoopback()));
        QVERIFY(head->IsAllowed(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        QVERIFY(head->IsAllowed(TTestModeStatus(TTestModeStatus::TestMode)));
    }

    // Times on the virtual clock from the find or the command to what the
    // operator sees. The line itself takes no virtual time.
    void timings_fromRequestToStatus()
    {
        Start(QStringLiteral("155"));
        QVERIFY(RunUntil([&] { return connectionLog->kinds.contains(QStringLiteral("found")); }, 3000));
        const int found = Now();
        QVERIFY(RunUntil([&] { return Unavailable(*head).isEmpty(); }, 8000));
        const int current = Now();
        // indexOf gives -1 for a request that never came, and value then returns the default -1,
        // so a missing request shows as a negative time in the log instead of an out-of-range
        // read.
        const int identify = requestTimes.value(requests.indexOf(QStringLiteral("0E")), -1);
        qInfo("155 found: identify request at the head after %d ms, every status current after %d ms",
              identify - found, current - found);
        QVERIFY(current - found <= 2000); // identify, versions, and the poll of the next update tick

        // Both lists are cleared so indexOf finds the first request after the command and its
        // time.
        requests.clear();
        requestTimes.clear();
        const int commanded = Now();
        int transition = -1;
        int settled = -1;
        // On each event the loopback is checked; the first sighting of the transition and of
        // remote loopback each record the time once and are never overwritten.
        log->onEvent = [&](const TLinkHeadEvent&) {
            if (transition < 0 && head->GetLoopback().Is(TLoopbackStatus::LoopbackTransition))
                transition = Now();
            if (settled < 0 && head->GetLoopback().Is(TLoopbackStatus::RemoteLoopback))
                settled = Now();
        };
        QVERIFY(head->SetLoopback(TLoopbackStatus(TLoopbackStatus::RemoteLoopback)));
        QVERIFY(RunUntil([&] { return settled >= 0 && !head->GetCycle()->GetActive(); }, 15000));
        const int done = Now();
        const int sent = requestTimes.value(requests.indexOf(QStringLiteral("02 03 02")), -1);
        qInfo("far-side loopback on, after the command: request at the head %d ms, transition shown %d ms, "
              "remote loopback shown %d ms, cycle done %d ms; the far side was asked %lld times",
              sent - commanded, transition - commanded, settled - commanded, done - commanded,
              static_cast<long long>(requests.count(QStringLiteral("02 03 01"))));
        QVERIFY(sent >= commanded && sent - commanded <= 1000); // behind a poll at most
        QVERIFY(transition >= sent && transition - sent <= 400);
        QVERIFY(settled - sent >= 3000 && settled - sent <= 4500); // the far side takes 3 s, asked every second
        QVERIFY(done >= settled && done - settled <= 1200);
    }

    // The simulator ignores commands, so after its retries the head is expected to show data
    // passthrough again and to stay connected throughout.
    void commandsUnanswered_theModeIsShownAgain()
    {
        TSimHeadOptions options;
        options.ignoreCommands = true;
        Start(QStringLiteral("155"), options);
        QVERIFY(RunUntil([&] { return Unavailable(*head).isEmpty(); }, 8000));
        log->events.clear();
        QVERIFY(head->SetLoopback(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        QVERIFY(RunUntil([&] { return log->events.contains(QStringLiteral("8 11")); }, 12000));
        QCOMPARE(requests.count(QStringLiteral("02 02 02")), 4); // three retries 2 s apart
        QVERIFY(head->GetLoopback().Is(TLoopbackStatus::DataPassthrough));
        QCOMPARE(connectionLog->kinds, QStringList({QStringLiteral("searching"), QStringLiteral("found")}));
    }

    void silentHead_isLost_keepsItsStatuses_andIsCurrentAgainWhenBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("155") << QStringLiteral("155");
        QTest::newRow("622") << QStringLiteral("622");
        QTest::newRow("20") << QStringLiteral("20");
    }
    // Once lost, the head keeps its last statuses unchanged for at least a further second with its
    // cycle idle; when found it gets a new state object, and input power and link up must return
    // within 3 s. The 155 alone is spared the active-cycle check at the end.
    void silentHead_isLost_keepsItsStatuses_andIsCurrentAgainWhenBack()
    {
        QFETCH(QString, model);
        TSimFaults faults;
        faults.silentAfter = 4;
        faults.silentFor = 10;
        Start(model, {}, faults);
        QVERIFY(RunUntil([&] { return connectionLog->kinds.contains(QStringLiteral("lost")); }, 12000));
        const QStringList atLoss = Describe(*head);
        const TLinkHeadState* lostState = head->GetState().get();
        QVERIFY(!head->GetCycle()->GetActive());
        QCOMPARE(head->GetFreeSpaceReceive().IsNotAvailable(), false);
        Run(1000);
        QCOMPARE(Describe(*head), atLoss);

        QVERIFY(RunUntil([&] { return connectionLog->kinds.last() == QLatin1String("found"); }, 12000));
        QVERIFY(head->GetState().get() != lostState); // with fresh statuses
        QVERIFY(RunUntil([&] { return !head->GetInputPower().IsNotAvailable() && head->IsLinkUp(); }, 3000));
        QVERIFY(head->GetCycle()->GetActive() || model == QLatin1String("155"));
    }

    // The program runs in real time, so the virtual clock is dropped first. Its first output line
    // is the device path, which is mapped to COM5 before the port opens. The firmware is expected
    // with two leading spaces and the serial padded to 16 characters; once the connection closes
    // the program must exit with code 0 within 5 s.
    void program_playsThe155ItIsToldToBe()
    {
        TTimeSource::SetCurrent(nullptr); // another process: real time
        QProcess program;
        program.start(QStringLiteral(LINKHEAD_SIM),
                      {QStringLiteral("--model"), QStringLiteral("155"), QStringLiteral("--firmware"),
                       QStringLiteral("SIM155 V4.16.2"), QStringLiteral("--serial"), QStringLiteral("123456S8"),
                       QStringLiteral("--temperature"), QStringLiteral("7"), QStringLiteral("--hangup-after"),
                       QStringLiteral("4")});
        QVERIFY(program.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
        qputenv("ZENTREL_COM5", device.toLocal8Bit());
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetPortNumber(5);
        TGivenTransport chooser(std::move(serial));
        TConnection connection(chooser);
        TLinkHead programHead;
        programHead.SetConnection(&connection);
        programHead.SetUpdateInterval(1000);
        programHead.Activate();
        QTRY_COMPARE_WITH_TIMEOUT(Missing(programHead, {QStringLiteral("firmware=  SIM155 V4.16.2"),
                                                        QStringLiteral("serial=123456S8        "),
                                                        QStringLiteral("temperature=7"), QStringLiteral("heater=On")}),
                                  QStringList(), 3500);
        QVERIFY(!programHead.IsAllowed(TTestModeStatus(TTestModeStatus::CableTestMode)));
        programHead.SetConnection(nullptr); // closes the port
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 5000);
        QCOMPARE(program.exitCode(), 0);
        qunsetenv("ZENTREL_COM5");
    }

    // Each bad option must make the program exit with code 2 and name the problem on standard
    // error; the 155 model is always passed, so only the bad option can cause the refusal.
    void program_refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        const auto row = [](const char* name, QStringList arguments, const char* complaint) {
            QTest::newRow(name) << arguments << QString::fromLatin1(complaint);
        };
        row("firmware too long", {QStringLiteral("--firmware"), QStringLiteral("12345678901234567")},
            "--firmware needs at most 16 ASCII characters");
        row("serial not ASCII", {QStringLiteral("--serial"), QStringLiteral("Zähler")},
            "--serial needs at most 16 ASCII characters");
        row("temperature out of range", {QStringLiteral("--temperature"), QStringLiteral("99")},
            "--temperature needs a whole number from 0 to 98");
        row("power out of range", {QStringLiteral("--power"), QStringLiteral("256")},
            "--power needs a whole number from 0 to 255");
        row("negative drift", {QStringLiteral("--power-drift"), QStringLiteral("-1")},
            "--power-drift needs a number from 0 to 255");
        row("settle time not a number", {QStringLiteral("--loopback-settle"), QStringLiteral("soon")},
            "--loopback-settle needs a number from 0 to 3600");
    }
    void program_refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        QProcess program;
        program.start(QStringLiteral(LINKHEAD_SIM), QStringList{QStringLiteral("--model"), QStringLiteral("155")} + arguments);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(error.contains(complaint), qPrintable(error));
    }

private:
    // The request hook appends each decoded request as hex and its virtual time together, so
    // requestTimes[i] is the time of requests[i]. Listeners are added before the connection is set
    // and the head activated, so the first searching event is logged; the update interval is 1 s.
    void Start(const QString& model, const TSimHeadOptions& options = {}, const TSimFaults& faults = {})
    {
        link = std::make_unique<TSerialLink>(model, options, faults);
        requests.clear();
        requestTimes.clear();
        link->simulator->OnRequest = [this](const TCommBytes& request) {
            requests << THexBin::BinToHex(request);
            requestTimes << Now();
        };
        head = std::make_unique<TLinkHead>();
        log = std::make_shared<TEventLog>();
        connectionLog = std::make_shared<TConnectionLog>();
        head->AddLinkHeadListener(log);
        head->AddConnectionListener(connectionLog);
        head->SetConnection(link->connection.get());
        head->SetUpdateInterval(1000);
        head->Activate();
    }

    // The overloads let Command send either kind of mode through the matching setter.
    bool Ask(const TLoopbackStatus& requested) { return head->SetLoopback(requested); }
    bool Ask(const TTestModeStatus& requested) { return head->SetTestMode(requested); }

    // Asks only what the operator could ask, and waits for the statuses.
    template <class Status>
    void Command(const Status& requested, const QStringList& expected)
    {
        // Fails with the status text if the head does not allow the mode or the setter refuses it,
        // then waits up to 15 s until every expected entry shows and the message cycle is idle.
        QVERIFY2(head->IsAllowed(requested), qPrintable(requested.GetText()));
        QVERIFY2(Ask(requested), qPrintable(requested.GetText()));
        QVERIFY2(RunUntil([&] { return Missing(*head, expected).isEmpty() && !head->GetCycle()->GetActive(); },
                          15000),
                 qPrintable(Missing(*head, expected).join(QLatin1Char(' '))));
    }

    // Virtual time in steps of 50 ms; after each the line's bytes get
    // through both ends.
    bool RunUntil(const std::function<bool()>& done, int ms) { return RunClockUntil(clock, done, ms); }
    // Runs the full time, since the condition never holds.
    void Run(int ms) { RunUntil([] { return false; }, ms); }
    // Milliseconds of virtual time since this test's start, cut to int.
    int Now() const { return static_cast<int>(start.msecsTo(clock.Now())); }

    TVirtualClock clock;
    QDateTime start;
    std::unique_ptr<TSerialLink> link;
    std::unique_ptr<TLinkHead> head;
    std::shared_ptr<TEventLog> log;
    std::shared_ptr<TConnectionLog> connectionLog;
    QStringList requests; // as the simulated head decoded them
    // Parallel to requests: the virtual milliseconds since start at which each request was
    // decoded.
    QList<int> requestTimes;
};

QTEST_GUILESS_MAIN(TestSimulatedHeads)
#include "tst_simulatedheads.moc"
