#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

// A program of the run, ended with SIGTERM when the test ends.
std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    return process;
}

void Stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
}

} // namespace

// Two headless monitors scraped by a real Prometheus with the rules the
// package installs: one on the demonstration head, one behind a token on a
// simulated 155 head over a pseudo-terminal.
class TestPrometheus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString prometheus = QStandardPaths::findExecutable(QStringLiteral("prometheus"));
        QVERIFY2(!prometheus.isEmpty(), "Debian's prometheus package is needed");
        QVERIFY(folder.isValid());
        QFile token(folder.filePath(QStringLiteral("token")));
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write("zentrel-test-token\n");
        token.close();

        simulator = Start(QStringLiteral(LINKHEAD_SIM), {QStringLiteral("--model"), QStringLiteral("155"),
                                                         QStringLiteral("--temperature"), QStringLiteral("41")});
        QVERIFY(simulator->waitForReadyRead(10000));
        const QString device = QString::fromLocal8Bit(simulator->readLine()).trimmed();

        const quint16 demoPort = FreePort();
        const quint16 simPort = FreePort();
        demo = Start(QStringLiteral(MONITOR_PROGRAM),
                     {QStringLiteral("--headless"), QStringLiteral("--connect"), QStringLiteral("Demo=demo"),
                      QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("demo")), QStringLiteral("--metrics"),
                      QString::number(demoPort)});
        head155 = Start(QStringLiteral(MONITOR_PROGRAM),
                        {QStringLiteral("--headless"), QStringLiteral("--connect"), QStringLiteral("Sim155=serial:") + device,
                         QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("sim")), QStringLiteral("--metrics"),
                         QStringLiteral("127.0.0.1:%1").arg(simPort), QStringLiteral("--metrics-token-file"),
                         folder.filePath(QStringLiteral("token"))});

        QFile config(folder.filePath(QStringLiteral("prometheus.yml")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("global:\n"
                                    "  scrape_interval: 1s\n"
                                    "  evaluation_interval: 1s\n"
                                    "rule_files:\n"
                                    "  - %1\n"
                                    "scrape_configs:\n"
                                    "  - job_name: zentrel\n"
                                    "    static_configs:\n"
                                    "      - targets: ['127.0.0.1:%2']\n"
                                    "  - job_name: zentrel-token\n"
                                    "    authorization:\n"
                                    "      credentials_file: %3\n"
                                    "    static_configs:\n"
                                    "      - targets: ['127.0.0.1:%4']\n")
                         .arg(QStringLiteral(RULES_FILE))
                         .arg(demoPort)
                         .arg(folder.filePath(QStringLiteral("token")))
                         .arg(simPort)
                         .toUtf8());
        config.close();
        prometheusPort = FreePort();
        server = Start(prometheus, {QStringLiteral("--config.file=") + config.fileName(),
                                    QStringLiteral("--storage.tsdb.path=") + folder.filePath(QStringLiteral("tsdb")),
                                    QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(prometheusPort),
                                    QStringLiteral("--log.level=warn")});
    }

    void bothLinksAreUp_andThe155TellsItsTemperature()
    {
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up == 1"), 2), qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("zentrel_temperature_celsius{link=\"Sim155\"} == 41"), 1), qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("up{job=\"zentrel-token\"} == 1"), 1), qPrintable(last));
    }

    void theHeadSwitchedOff_makesItsLinkDown_andTheAlertPending()
    {
        Stop(*simulator);
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up{link=\"Sim155\"} == 0"), 1), qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("ALERTS{alertname=\"ZentrelLinkDown\",alertstate=\"pending\",link=\"Sim155\"}"), 1),
                 qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up{link=\"Demo\"} == 1"), 1), qPrintable(last));
    }

    void cleanupTestCase()
    {
        for (QProcess* process : {server.get(), demo.get(), head155.get(), simulator.get()})
            if (process)
                Stop(*process);
    }

private:
    // Asks the query API until the query gives count series (within 60 s:
    // Prometheus starts, scrapes each second and evaluates the rules).
    bool WaitFor(const QString& query, int count)
    {
        QNetworkAccessManager manager;
        QUrl url(QStringLiteral("http://127.0.0.1:%1/api/v1/query").arg(prometheusPort));
        QUrlQuery parameters;
        parameters.addQueryItem(QStringLiteral("query"), query);
        url.setQuery(parameters);
        for (int attempt = 0; attempt < 120; ++attempt) {
            QNetworkReply* reply = manager.get(QNetworkRequest(url));
            QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
            last = query + QStringLiteral(": ") + QString::fromUtf8(reply->readAll());
            const QJsonArray result =
                QJsonDocument::fromJson(last.mid(query.size() + 2).toUtf8())[QStringLiteral("data")][QStringLiteral("result")]
                    .toArray();
            delete reply;
            if (result.size() == count)
                return true;
            QTest::qWait(500); // the next scrape or rule evaluation
        }
        return false;
    }

    QTemporaryDir folder;
    std::unique_ptr<QProcess> simulator;
    std::unique_ptr<QProcess> demo;
    std::unique_ptr<QProcess> head155;
    std::unique_ptr<QProcess> server;
    quint16 prometheusPort = 0;
    QString last;
};

QTEST_MAIN(TestPrometheus)
#include "tst_prometheus.moc"
