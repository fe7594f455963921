/*
 * Checks what a monitoring system reads about the links. It follows the text exposition rendered
 * from each link's sample as a head is found, lost, found again and closed; checks label escaping,
 * and runs promtool's check when it is installed; checks which requests the metrics server
 * answers; and checks the command-line options that choose where it listens. TMeasuredLink wires
 * one connection to a headless link that reports into the fixture's own TLinkMetricsList, and
 * Lines renders that list afresh on each call. Each test gets a new TMonitorSandbox, which
 * provides the clock, the data folder and the timed event-loop run behind Run.
 */
#include "Connection.h"
#include "HeadlessLink.h"
#include "LinkMetrics.h"
#include "MetricsExposition.h"
#include "MetricsServer.h"
#include "MonitorOptions.h"
#include "MonitorSandbox.h"
#include "Played622Line.h"
#include "RawLine.h"
#include "SerialTransport.h"
#include "SimulatedHeads.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

namespace {

// A user of the web configuration; the hash is of "secret".
const QByteArray Users = "basic_auth_users:\n  prometheus: $2y$10$FM3biRWHnNMFaWL212l6a.7/q.PCXveS0oJXFZOR47AZsHpirlPFW\n";

// A headless link whose metrics are served; the line is played by the test
// or is a pseudo-terminal with a simulated head at its far end.
struct TMeasuredLink {
    // The line goes to the chooser inside a unique_ptr, so it must be a fresh heap object. The
    // connection is made active only after the link has been followed and attached to its metrics.
    explicit TMeasuredLink(TTransport* line)
    {
        TGivenTransport chooser{std::unique_ptr<TTransport>(line)};
        connection = new TConnection(chooser);
        // The handler ignores the strings the link hands to it.
        link = THeadlessLink::Follow(*connection, QStringLiteral("FSO Link 1"), [](const QString&) {});
        link->ReportTo(metrics.Follow(*connection, QStringLiteral("FSO Link 1")));
        connection->SetActive(true);
    }
    // The link is closed when the fixture goes out of scope.
    ~TMeasuredLink() { link->Close(); }

    QStringList Lines() const
    {
        // Each call renders the current samples. The text ends in a newline, so the split list
        // ends with an empty element.
        return QString::fromUtf8(MetricsExposition::Render(metrics.Samples())).split(QLatin1Char('\n'));
    }

    // Declared before the link, so it is destroyed after the link that reports into it.
    TLinkMetricsList metrics;
    TConnection* connection;
    std::shared_ptr<THeadlessLink> link;
};

// The status code of a GET with the given Authorization header (none when empty).
int StatusOf(quint16 port, const QString& path, const QByteArray& authorization, QByteArray* body = nullptr)
{
    // A fresh manager is made for each request, and the reply is deleted here before the manager
    // goes out of scope.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QNetworkReply* reply = manager.get(request);
    // Runs the event loop for up to ten seconds. A timeout returns -1, which no row expects.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return -1;
    if (body)
        *body = reply->readAll();
    // The status is read from the reply attribute and converted with toInt.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

} // namespace

// What a monitoring system reads of the links: the exposition of each link
// state, who may read it, and the options that serve it.
class TestMetrics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test, and each data row, gets a new sandbox that cleanup drops, so no state carries
    // over.
    void init() { sandbox = std::make_unique<TMonitorSandbox>(); }
    void cleanup() { sandbox.reset(); }

    void exposition_followsThePlayedHead()
    {
        auto* line = new TPlayed622Line;
        TMeasuredLink measured(line);
        // Matching whole lines means the value is part of the match, not just the series name.
        const auto has = [&](const QString& series) { return measured.Lines().contains(series); };
        const QString link = QStringLiteral("{link=\"FSO Link 1\"}");

        // Searching: known by its target only.
        QVERIFY(has(QStringLiteral("zentrel_link_up") + link + QStringLiteral(" 0")));
        QVERIFY(has(QStringLiteral("zentrel_link_info{link=\"FSO Link 1\",target=\"scripted\",model=\"\",serial=\"\","
                                   "firmware=\"\"} 1")));
        // A link that is still searching gives no alarm lines.
        QVERIFY(measured.Lines().filter(QStringLiteral("zentrel_alarm_level{")).isEmpty());

        // Found: its readings and alarms; the lost signal is critical.
        for (int second = 0; second < 3; ++second) {
            // The value 0x50 sent here shows up below as raw input power 80.
            line->Talk(second < 2, 0x50);
            Run(1000);
        }
        const QStringList found = measured.Lines();
        // On failure the whole exposition is printed.
        QVERIFY2(has(QStringLiteral("zentrel_link_up") + link + QStringLiteral(" 1")), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(has(QStringLiteral("zentrel_input_power_raw") + link + QStringLiteral(" 80")));
        // Only the presence of a single bars line is checked, not its value.
        QCOMPARE(found.filter(QStringLiteral("zentrel_input_power_bars{link=\"FSO Link 1\"} ")).size(), 1);
        QVERIFY(found.filter(QStringLiteral("zentrel_temperature_celsius{")).isEmpty()); // a 622 tells none
        QVERIFY(has(QStringLiteral("zentrel_alarm_level{link=\"FSO Link 1\",alarm=\"LH001\"} 1")));
        QVERIFY(has(QStringLiteral("zentrel_alarm_level{link=\"FSO Link 1\",alarm=\"LH011\"} 0")));
        QVERIFY(has(QStringLiteral("zentrel_link_events_total{link=\"FSO Link 1\",event=\"found\"} 1")));
        // The last reply came at the start of the last one-second run, so the update time is the
        // sandbox clock's now minus one second.
        QVERIFY(has(QStringLiteral("zentrel_last_update_seconds") + link + QLatin1Char(' ') +
                    QString::number(sandbox->clock.Now().toSecsSinceEpoch() - 1)));
        // Once the head is found, exactly one info line carries a non-empty model.
        QVERIFY(found.filter(QRegularExpression(QStringLiteral("^zentrel_link_info\\{.*model=\"[^\"]+\""))).size() == 1);

        // Lost: down, no current readings nor alarms (the critical LH001
        // would alert beside the link being down), counted.
        Run(8000);
        QVERIFY(has(QStringLiteral("zentrel_link_up") + link + QStringLiteral(" 0")));
        QVERIFY(has(QStringLiteral("zentrel_link_events_total{link=\"FSO Link 1\",event=\"lost\"} 1")));
        QVERIFY(measured.Lines().filter(QStringLiteral("zentrel_input_power_raw{")).isEmpty());
        QVERIFY(measured.Lines().filter(QStringLiteral("zentrel_alarm_level{")).isEmpty());

        // Found again with its alarms, then its line closes.
        line->Talk(false);
        Run(1000);
        QVERIFY(has(QStringLiteral("zentrel_link_events_total{link=\"FSO Link 1\",event=\"found\"} 2")));
        QVERIFY(has(QStringLiteral("zentrel_alarm_level{link=\"FSO Link 1\",alarm=\"LH001\"} 1")));
        // Dropping the line takes effect at once, so the checks follow without a run.
        line->Drop();
        QVERIFY(has(QStringLiteral("zentrel_link_up") + link + QStringLiteral(" 0")));
        QVERIFY(has(QStringLiteral("zentrel_link_events_total{link=\"FSO Link 1\",event=\"closed\"} 1")));
        QVERIFY(measured.Lines().filter(QStringLiteral("zentrel_input_power_raw{")).isEmpty());
        QVERIFY(measured.Lines().filter(QStringLiteral("zentrel_alarm_level{")).isEmpty());
    }

    void exposition_a155TellsItsTemperatureAndSerial()
    {
        // The simulator plays a 155 head on one end of a pseudo-terminal, and the serial transport
        // opens the other end by its device path.
        auto line = TRawLine::CreatePseudoTerminal();
        TLinkHeadSimulator simulator(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 3);
        auto* serial = new TSerialTransport;
        serial->SetDevicePath(line->DevicePath());
        TMeasuredLink measured(serial);
        // Temperature and serial appear only after the simulator has answered, and each wait
        // allows ten seconds.
        QVERIFY(sandbox->RunUntil(
            [&] { return !measured.Lines().filter(QStringLiteral("zentrel_temperature_celsius{")).isEmpty(); }, 10000));
        QVERIFY(sandbox->RunUntil(
            [&] { return !measured.Lines().filter(QRegularExpression(QStringLiteral("serial=\"[^\"]+\""))).isEmpty(); },
            10000));
        QVERIFY(measured.Lines().contains(QStringLiteral("zentrel_link_up{link=\"FSO Link 1\"} 1")));
        // This head's input power is shown in dBm.
        QCOMPARE(measured.Lines().filter(QStringLiteral("zentrel_input_power_dbm{link=\"FSO Link 1\"} ")).size(), 1);
    }

    void exposition_escapesLabelValues()
    {
        TLinkSample sample;
        // A quote, a backslash and a newline in one link name.
        sample.link = QStringLiteral("Roof \"East\" C:\\fso\nsecond");
        const QByteArray text = MetricsExposition::Render({sample});
        QVERIFY(text.contains("zentrel_link_up{link=\"Roof \\\"East\\\" C:\\\\fso\\nsecond\"} 0\n"));
        // The output starts with the HELP line of the zentrel_link_up family.
        QVERIFY(text.startsWith("# HELP zentrel_link_up "));
        QVERIFY(text.contains("# TYPE zentrel_link_events_total counter\n"));
    }

    void exposition_passesPromtool()
    {
        const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
        // Without promtool the test is skipped, not failed.
        if (promtool.isEmpty())
            QSKIP("promtool is not installed");
        TLinkSample sample;
        sample.link = QStringLiteral("Roof \"East\"");
        sample.up = true;
        sample.inputPowerRaw = 80;
        sample.inputPowerDbm = -21;
        sample.temperatureCelsius = 31;
        sample.alarms = {{QStringLiteral("LH001"), 1}, {QStringLiteral("LH002"), 0}};
        sample.lastUpdate = 1797151504;
        QProcess check;
        check.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
        QVERIFY(check.waitForStarted());
        // A searching link with only its name set, so output with missing readings is checked as
        // well.
        TLinkSample searching;
        searching.link = QStringLiteral("FSO Link 2");
        check.write(MetricsExposition::Render({sample, searching}));
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished());
        // On failure, promtool's own output is printed.
        QVERIFY2(check.exitCode() == 0, check.readAll().constData());
    }

    void access_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        const auto row = [](const char* name, const char* token, const char* path, const char* authorization,
                            int status) {
            QTest::newRow(name) << QByteArray(token) << QString::fromUtf8(path) << QByteArray(authorization) << status;
        };
        // An empty token turns access control off.
        row("no token asked", "", "/metrics", "", 200);
        row("no token given", "s3cret", "/metrics", "", 401);
        row("wrong token", "s3cret", "/metrics", "Bearer s3cre", 401);
        // The whole token must match, so a longer token is refused like a shorter one.
        row("longer token", "s3cret", "/metrics", "Bearer s3crets", 401);
        // Only the Bearer scheme is accepted.
        row("other scheme", "s3cret", "/metrics", "Basic s3cret", 401);
        row("right token", "s3cret", "/metrics", "Bearer s3cret", 200);
        // A known token on an unknown path gives 404.
        row("other path", "s3cret", "/", "Bearer s3cret", 404);
        // Without a token even an unknown path gives 401, because access is checked before the
        // path.
        row("other path, no token", "s3cret", "/", "", 401);
    }
    void access()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        TLinkMetricsList links;
        // The samples come from a callback, so each request renders the current state. Port 0 lets
        // the system choose a free port.
        TMetricsServer server([&] { return links.Samples(); }, token);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QByteArray body;
        QCOMPARE(StatusOf(server.serverPort(), path, authorization, &body), status);
        // A refused request has an empty body.
        if (status == 401)
            QVERIFY(body.isEmpty());
        if (status == 200)
            QVERIFY(body.startsWith("# HELP zentrel_link_up"));
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("listen"); // "address port", or the start of the refusal
        const auto row = [](const char* name, const char* arguments, const char* listen) {
            QTest::newRow(name) << QString::fromUtf8(arguments).split(QLatin1Char(' ')) << QString::fromUtf8(listen);
        };
        // A port alone listens on IPv4 loopback.
        row("port only", "--metrics 9100", "127.0.0.1 9100");
        row("loopback v6", "--metrics [::1]:9100", "::1 9100");
        // A non-loopback address is refused unless it is asked for openly or protected by a token
        // or by users.
        row("open network address refused", "--metrics 0.0.0.0:9100", "serving metrics on 0.0.0.0 would show");
        row("open when asked", "--metrics 0.0.0.0:9100 --metrics-open", "0.0.0.0 9100");
        // A token file is enough to allow a network address.
        row("token file", "--metrics 10.1.2.3:9100 --metrics-token-file TOKEN", "10.1.2.3 9100");
        row("token file missing", "--metrics 9100 --metrics-token-file /nonexistent",
            "cannot read the metrics token file /nonexistent");
        row("bad port", "--metrics 99999", "--metrics needs [ADDRESS:]PORT");
        row("bad address", "--metrics site:9100", "--metrics: \"site\" is not");
        // The open, token and web-configuration options are refused without --metrics.
        row("open without metrics", "--metrics-open", "--metrics-token-file, --metrics-web-config and");
        row("web configuration without metrics", "--metrics-web-config USERS", "--metrics-token-file, --metrics-web-config and");
        row("users on a network address", "--metrics 0.0.0.0:9100 --metrics-web-config USERS", "0.0.0.0 9100");
        // A web configuration with no users gives no protection, so the address is refused as if
        // there were none.
        row("an empty web configuration on a network address refused", "--metrics 0.0.0.0:9100 --metrics-web-config EMPTY",
            "serving metrics on 0.0.0.0 would show");
        row("web configuration unusable", "--metrics 9100 --metrics-web-config /nonexistent",
            "the web configuration /nonexistent cannot be used");
        row("a name twice", "--connect A=demo --metrics 9100 --connect A=demo",
            "the link name \"A\" is given to more than one --connect");
        // Link names are compared case by case, so "A" and "a" differ, and an unnamed --connect
        // clashes with neither.
        row("names apart", "--connect A=demo --connect a=demo --connect demo --metrics 9100", "127.0.0.1 9100");
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, listen);
        const QString tokenFile = sandbox->data.filePath(QStringLiteral("token"));
        QFile file(tokenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file ends with a newline, while the expected token at the end of the test has none.
        file.write("s3cret\n");
        file.close();
        // The placeholders become real files in the sandbox's data folder.
        arguments.replaceInStrings(QStringLiteral("TOKEN"), tokenFile);
        arguments.replaceInStrings(QStringLiteral("USERS"), WriteFile(QStringLiteral("users.yml"), Users));
        arguments.replaceInStrings(QStringLiteral("EMPTY"), WriteFile(QStringLiteral("empty.yml"), {}));
        QCommandLineParser parser;
        TMonitorOptions::AddTo(parser);
        QVERIFY(parser.parse(QStringList{QStringLiteral("ZentrelPC")} + arguments));
        QString error;
        const auto options = TMonitorOptions::FromParser(parser, error);
        if (!options) {
            QVERIFY2(error.startsWith(listen), qPrintable(error));
            return;
        }
        QVERIFY2(options->metrics, qPrintable(error));
        QCOMPARE(options->metrics->address.toString() + QLatin1Char(' ') + QString::number(options->metrics->port),
                 listen);
        // A token is set only when a token file was given.
        QCOMPARE(options->metrics->token, arguments.contains(tokenFile) ? QByteArray("s3cret") : QByteArray());
    }

private:
    // The run stops through qFatal if the file cannot be written; otherwise the file's path is
    // returned for use in the arguments.
    QString WriteFile(const QString& name, const QByteArray& text)
    {
        QFile file(sandbox->data.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(text);
        return file.fileName();
    }

    // The condition never holds, so RunUntil returns only at its limit of ms milliseconds, after
    // running the event loop the whole time.
    void Run(int ms) { sandbox->RunUntil([] { return false; }, ms); }

    std::unique_ptr<TMonitorSandbox> sandbox;
};

// Creates the application and runs each private slot, with init and cleanup around each one.
QTEST_MAIN(TestMetrics)
#include "tst_metrics.moc"
