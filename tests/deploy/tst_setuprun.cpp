/*
 * Checks which arguments ./setup.sh run gives the monitor. It sources the script in bash and
 * prints the array that its monitor_arguments function fills. It then starts the monitor with the
 * no-argument defaults and scrapes its metrics until the demonstration head shows up live.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The arguments ./setup.sh run starts the monitor with, given those after run.
QStringList SetupArguments(const QStringList& afterRun)
{
    QProcess shell;
    // bash -c takes "bash" as $0 and the script as $1, and after sourcing, shift leaves only
    // afterRun in $@. printf ends each element with a NUL, so arguments with spaces such as
    // "/srv/fso data" come back whole.
    shell.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("source \"$1\"; shift; monitor_arguments \"$@\"; printf '%s\\0' \"${arguments[@]}\""),
                            QStringLiteral("bash"), QStringLiteral(SETUP_SCRIPT)} +
                    afterRun);
    // A timeout or a non-zero exit ends the whole test run, printing the script's stderr.
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        qFatal("setup.sh cannot be read: %s", shell.readAllStandardError().constData());
    QStringList arguments = QString::fromLocal8Bit(shell.readAllStandardOutput()).split(QLatin1Char('\0'));
    // Splitting "a\0b\0" yields a, b and an empty last element, which is removed here.
    arguments.removeLast(); // after the last terminator
    return arguments;
}

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

QString Scrape(quint16 port)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port))));
    // Until the monitor listens, or if no reply comes within 5 s, the result is an empty string,
    // which the caller treats as not yet live.
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
    const QString text = answered ? QString::fromUtf8(reply->readAll()) : QString();
    delete reply;
    return text;
}

} // namespace

// What ./setup.sh run starts: the monitor with the arguments given after
// run, or else with the demonstration head, so that a first start shows a
// head live.
class TestSetupRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("afterRun");
        QTest::addColumn<QStringList>("started");
        const QStringList demo{QStringLiteral("--connect"), QStringLiteral("demo")};
        QTest::newRow("none: the demonstration head") << QStringList() << demo;
        const QStringList named{QStringLiteral("--connect"), QStringLiteral("Roof East=demo")};
        QTest::newRow("given: as they are") << named << named;
        const QStringList visualize{QStringLiteral("--visualize"), QStringLiteral("/srv/fso data")};
        // Arguments without --connect get no demonstration head added.
        QTest::newRow("given: no head added") << visualize << visualize;
    }
    void arguments()
    {
        QFETCH(QStringList, afterRun);
        QFETCH(QStringList, started);
        QCOMPARE(SetupArguments(afterRun), started);
    }

    void firstStart_showsTheDemonstrationHeadLive()
    {
        QTemporaryDir home;
        const quint16 port = FreePort();
        QProcess monitor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_CONFIG_HOME into the temporary folder keeps the user's own configuration
        // out of the run.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        monitor.setProcessEnvironment(environment);
        monitor.setProcessChannelMode(QProcess::ForwardedChannels);
        monitor.start(QStringLiteral(MONITOR_PROGRAM),
                      SetupArguments({}) + QStringList{QStringLiteral("--data-dir"), home.filePath(QStringLiteral("data")),
                                                        QStringLiteral("--metrics"), QString::number(port)});
        QVERIFY(monitor.waitForStarted());
        QString metrics;
        // The demonstration head is found within seconds and reads a power.
        const bool live = QTest::qWaitFor(
            [&] {
                metrics = Scrape(port);
                // The link must report exactly 1 followed by a newline, while any power value will
                // do.
                return metrics.contains(QLatin1String("zentrel_link_up{link=\"FSO Link 1\"} 1\n")) &&
                       metrics.contains(QLatin1String("zentrel_input_power_raw{link=\"FSO Link 1\"} "));
            },
            30000);
        // The monitor is stopped before the checks, so a failed wait does not leave it running;
        // exit code 0 shows that it ends normally on SIGTERM.
        monitor.terminate();
        QVERIFY(monitor.waitForFinished(10000));
        QVERIFY2(live, qPrintable(metrics));
        QCOMPARE(monitor.exitCode(), 0);
    }
};

QTEST_MAIN(TestSetupRun)
#include "tst_setuprun.moc"
