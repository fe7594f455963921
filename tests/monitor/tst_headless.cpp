/*
 * Tests the monitor without windows at three levels: THeadlessMonitor opened on the demo or on a
 * simulated serial head, THeadlessLink over a scripted line the test drives itself, and the built
 * program run as its own process. A fresh TMonitorSandbox is made before each slot and dropped
 * after; its RunUntil runs the event loop for the in-process tests, and its data folder takes the
 * files that DataFiles finds and Read opens. TPlayedLink wires a scripted line to a connection and
 * a link, collecting what the link prints and what it complains about. The process tests switch to
 * real time and check exit codes, output and standard error.
 */
#include "ConnectTarget.h"
#include "Connection.h"
#include "DataDirectory.h"
#include "DataFileReader.h"
#include "HeadlessLink.h"
#include "HeadlessMonitor.h"
#include "LinkHead.h"
#include "MonitorSandbox.h"
#include "Played622Line.h"
#include "RawLine.h"
#include "SimulatedHeads.h"
#include "Simulator.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

TConnectTarget Target(const QString& text)
{
    QString error;
    const auto target = TConnectTarget::Parse(text, error);
    // A target that does not parse ends the whole run with the parse error, so every text used
    // here must parse.
    if (!target)
        qFatal("bad target %s: %s", qPrintable(text), qPrintable(error));
    return *target;
}

QStringList DataFiles(const QString& directory)
{
    QStringList files;
    // Searches subfolders too, so files are found wherever below the folder they are written.
    for (QDirIterator it(directory, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    return files;
}

TDataFile Read(const QString& path)
{
    QFile file(path);
    QString error;
    // A file that cannot be opened ends the run with the reason.
    if (!OpenDataFile(file, &error))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
    return ReadDataFile(&file);
}

// A headless link over a played line; what it prints goes to lines, its
// complaints to complaints.
struct TPlayedLink {
    // line stays a raw pointer the test drives, while the line itself goes into the connection
    // through the unique_ptr handed to TGivenTransport.
    TPlayedLink()
        : line(new TPlayed622Line), connection(NewConnection(line)),
          link(THeadlessLink::Follow(
              *connection, QStringLiteral("FSO Link 1"), [this](const QString& text) { lines << text; },
              [this](const QString& text) { complaints << text; }))
    {
    }
    ~TPlayedLink() { link->Close(); } // frees the connection and its line

    static TConnection* NewConnection(TTransport* line)
    {
        // The played line is the only transport on offer.
        TGivenTransport chooser{std::unique_ptr<TTransport>(line)};
        return new TConnection(chooser);
    }

    TPlayed622Line* line;
    TConnection* connection;
    QStringList lines;
    QStringList complaints;
    // Declared last, so line, connection, lines and complaints are all built before Follow runs,
    // and its callbacks can append to the lists at once.
    std::shared_ptr<THeadlessLink> link;
};

} // namespace

// The monitor without windows: the links of the command line are found,
// logged and reported line by line, and a signal ends it with its files whole.
class TestHeadless : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each slot gets a fresh sandbox, so files and time from one slot do not reach the next.
    void init() { sandbox = std::make_unique<TMonitorSandbox>(); }
    void cleanup() { sandbox.reset(); }

    void demo_isFoundLoggedAndReported()
    {
        QStringList lines;
        // Any complaint fails the test at once.
        THeadlessMonitor monitor([&](const QString& line) { lines << line; }, [](const QString& line) { QFAIL(qPrintable(line)); });
        monitor.Open(Target(QStringLiteral("demo")));
        // Waits up to 5 s for the first data file.
        QVERIFY(RunUntil([&] { return !DataFiles(sandbox->data.path()).isEmpty(); }, 5000));

        QVERIFY2(lines.filter(QStringLiteral(" FSO Link 1: Searching for a link head on ")).size() == 1,
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.filter(QStringLiteral(" FSO Link 1: Link head found: ")).size(), 1);
        // Printed lines start with the sandbox clock's date in ISO form.
        QVERIFY(lines.first().startsWith(sandbox->clock.Now().date().toString(Qt::ISODate)));
        Run(61000); // the demo runs through its statuses
        // An alarm line reads as the code LH0 with two digits, its level and its text.
        QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral(": LH0\\d\\d (critical|warning|information): "))).isEmpty(),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        monitor.CloseAll();
        const QStringList files = DataFiles(sandbox->data.path());
        // The whole run writes one data file, version 2.
        QCOMPARE(files.size(), 1);
        const TDataFile file = Read(files.first());
        QCOMPARE(file.Version, 2);
        QVERIFY(file.Records.size() >= 2); // the first status and the minute
    }

    void serialHead_lostWhenSilent_foundWhenBack()
    {
        // A pseudo terminal gives serial: a real device path, and the simulator answers as a head
        // on the other end.
        auto line = TRawLine::CreatePseudoTerminal();
        auto simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 7);
        QStringList lines;
        THeadlessMonitor monitor([&](const QString& text) { lines << text; }, [](const QString& line) { QFAIL(qPrintable(line)); });
        monitor.Open(Target(QStringLiteral("serial:") + line->DevicePath()));
        const auto count = [&](const char* text) { return lines.filter(QLatin1String(text)).size(); };

        QVERIFY(RunUntil([&] { return count("Link head found") == 1; }, 5000));
        // Waits for a real input power, so the head is lost only after the link is fully up.
        QVERIFY(RunUntil([&] { return !monitor.Links().front()->LinkHead()->GetInputPower().IsNotAvailable(); }, 5000));
        // Destroying the simulator silences the head, which must be reported lost once within 10
        // s.
        simulator.reset();
        QVERIFY2(RunUntil([&] { return count("Link head lost; searching again") == 1; }, 10000),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // A new simulator on the same line brings the head back, and it must be found a second
        // time.
        simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 8);
        QVERIFY(RunUntil([&] { return count("Link head found") == 2; }, 10000));
        // The first status after the loss starts the next file.
        QVERIFY(RunUntil([&] { return DataFiles(sandbox->data.path()).size() == 2; }, 5000));
        monitor.CloseAll();
    }

    void closedLine_isOpenedAgainHalfAMinuteLater()
    {
        TPlayedLink played;
        played.connection->SetActive(true);
        // Drop closes the line; the link says so at once, with the reopen delay.
        played.line->Drop();
        QCOMPARE(played.lines.last(), QStringLiteral("FSO Link 1: Connection closed; opening it again in 30 s"));
        // 100 ms before ReopenDelayMs the line has still been opened once; 100 ms after, twice,
        // and the search starts again.
        Run(THeadlessLink::ReopenDelayMs - 100);
        QCOMPARE(played.line->opened, 1);
        Run(200);
        QCOMPARE(played.line->opened, 2);
        QCOMPARE(played.lines.last(), QStringLiteral("FSO Link 1: Searching for a link head on scripted"));
    }

    void quiet622_thenNoSignal_printsLH001()
    {
        TPlayedLink played;
        played.connection->SetActive(true);
        // Four seconds of Talk(true) and three more seconds settle the link; lines are cleared so
        // only what follows the Talk(false) seconds is checked.
        for (int second = 0; second < 4; ++second) {
            played.line->Talk(true);
            Run(1000);
        }
        Run(3000);
        played.lines.clear();
        for (int second = 0; second < 4; ++second) {
            played.line->Talk(false);
            Run(1000);
        }
        QVERIFY2(played.lines.contains(QStringLiteral(
                     "FSO Link 1: LH001 critical: No known signal is being received on the Free-Space Input")),
                 qPrintable(played.lines.join(QLatin1Char('\n'))));
    }

    void unusableDataFolder_oneLineOnStandardError_alarmsStillPrinted()
    {
        // BlockDataDirectory gives the path of a file that makes the data folder unusable;
        // removing it below lets logging resume.
        const QString blocked = sandbox->BlockDataDirectory();
        TPlayedLink played;
        played.connection->SetActive(true);
        for (int second = 0; second < 6; ++second) {
            // Alternating Talk(true) and Talk(false) over six seconds prints LH001 three times
            // though nothing can be logged.
            played.line->Talk(second % 2 == 0);
            Run(1000);
        }
        QCOMPARE(played.lines.filter(QStringLiteral("LH001 critical")).size(), 3);
        // The folder failure is told once, on one line that names the link and the blocked path.
        QCOMPARE(played.complaints.size(), 1);
        const QString& complaint = played.complaints.first();
        QVERIFY2(complaint.startsWith(QLatin1String("FSO Link 1: ")) && complaint.contains(blocked) &&
                     !complaint.contains(QLatin1Char('\n')),
                 qPrintable(complaint));

        QVERIFY(QFile::remove(blocked));
        played.line->Talk(true);
        Run(1000);
        // The first reading after the file is removed is logged again and says so once, with no
        // new complaint.
        QCOMPARE(played.lines.filter(QStringLiteral("FSO Link 1: The readings of this link head are logged again")).size(),
                 1);
        QCOMPARE(played.complaints.size(), 1);
    }

    // The link closes for good while its data folder fails: what could not
    // be written is told lost, under the link's name.
    void closedWhileTheFolderFails_lostReadingsToldUnderTheLinksName()
    {
        sandbox->BlockDataDirectory();
        TPlayedLink played;
        played.connection->SetActive(true);
        for (int second = 0; second < 3; ++second) {
            played.line->Talk(true);
            Run(1000);
        }
        QCOMPARE(played.complaints.size(), 1);
        // Closing while the folder still fails adds exactly one complaint, counting at least one
        // lost reading.
        played.link->Close();
        QCOMPARE(played.complaints.size(), 2);
        QVERIFY2(QRegularExpression(QStringLiteral("^FSO Link 1: Readings of this link head that could not be logged "
                                                   "and are lost: [1-9]\\d*$"))
                     .match(played.complaints.last())
                     .hasMatch(),
                 qPrintable(played.complaints.last()));
    }

    void closedLine_printsTheReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("printed");
        QTest::newRow("none given") << QString()
                                    << QStringLiteral("FSO Link 1: Connection closed; opening it again in 30 s");
        QTest::newRow("device gone") << QStringLiteral("The device went away")
                                     << QStringLiteral("FSO Link 1: Connection closed (The device went away); opening it again in 30 s");
    }
    void closedLine_printsTheReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, printed);
        TPlayedLink played;
        // The closed event goes straight to the link; a non-empty reason is printed in
        // parentheses.
        played.link->ConnectionEvent(TConnectionEvent(played.connection, ceClosed, 254, 0, reason));
        QCOMPARE(played.lines.last(), printed);
    }

    void program_endsCleanlyOnSigterm()
    {
        // QTRY waits and the other process both run on wall time from here.
        TTimeSource::SetCurrent(nullptr); // another process: real time
        QProcess program;
        program.start(QStringLiteral(MONITOR_PROGRAM), {QStringLiteral("--headless"), QStringLiteral("--connect"),
                                                        QStringLiteral("demo"), QStringLiteral("--data-dir"), sandbox->data.path()});
        QByteArray output;
        // Output is added up across polls, since each read takes only what has arrived.
        QTRY_VERIFY_WITH_TIMEOUT((output += program.readAllStandardOutput()).contains("Link head found"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!DataFiles(sandbox->data.path()).isEmpty(), 15000);
        // On Unix terminate sends SIGTERM; the program must end normally with code 0, and the data
        // file tool must read its file.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QProcess tool;
        tool.start(QStringLiteral(DATFILE_TOOL), {QStringLiteral("info"), DataFiles(sandbox->data.path()).first()});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().contains("2"));
    }

    void program_unusableDataFolder_toldOnceOnStandardError()
    {
        TTimeSource::SetCurrent(nullptr); // another process: real time
        const QString blocked = sandbox->BlockDataDirectory();
        QProcess program;
        program.start(QStringLiteral(MONITOR_PROGRAM), {QStringLiteral("--headless"), QStringLiteral("--connect"),
                                                        QStringLiteral("demo"), QStringLiteral("--data-dir"), blocked});
        QByteArray output;
        QByteArray errors;
        // The blocked path must appear on standard error within 15 s, and the link is still found.
        QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains(blocked.toLocal8Bit()), 15000);
        QVERIFY((output += program.readAllStandardOutput()).contains("Link head found"));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        errors += program.readAllStandardError();
        // Once, and no failure left the logger for the error handling.
        QCOMPARE(errors.count(blocked.toLocal8Bit()), 1);
        QVERIFY2(!errors.contains("ZentrelPC: "), errors.constData());
    }

    void program_refusesBadTargets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("unknown kind") << QStringList{QStringLiteral("--connect"), QStringLiteral("telnet:host")}
                                      << QStringLiteral("bad connection target \"telnet:host\"");
        QTest::newRow("port zero") << QStringList{QStringLiteral("--connect"), QStringLiteral("com:0")}
                                   << QStringLiteral("bad connection target \"com:0\"");
        // Every refusal ends with exit code 2 and names its problem on standard error; --headless
        // without --connect is refused as well.
        QTest::newRow("headless alone") << QStringList{QStringLiteral("--headless")}
                                        << QStringLiteral("--headless needs at least one --connect TARGET");
        const QString twice = QStringLiteral("the link name \"A\" is given to more than one --connect");
        const QStringList repeated{QStringLiteral("--connect"), QStringLiteral("A=demo"), QStringLiteral("--connect"),
                                   QStringLiteral("A=demo")};
        QTest::newRow("a name twice, headless") << QStringList{QStringLiteral("--headless")} + repeated << twice;
        // A repeated link name is refused with or without --headless.
        QTest::newRow("a name twice, windows") << repeated << twice;
    }
    void program_refusesBadTargets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        QProcess program;
        program.start(QStringLiteral(MONITOR_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(error.contains(complaint), qPrintable(error));
    }

private:
    // Runs the sandbox's event loop for up to ms and stops once done returns true; Run always
    // waits the full time.
    bool RunUntil(const std::function<bool()>& done, int ms) { return sandbox->RunUntil(done, ms); }
    void Run(int ms) { RunUntil([] { return false; }, ms); }

    // Held by pointer so init and cleanup can make and drop a sandbox for each slot.
    std::unique_ptr<TMonitorSandbox> sandbox;
};

QTEST_MAIN(TestHeadless)
#include "tst_headless.moc"
