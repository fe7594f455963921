/*
 * Runs a whole monitoring chain of separate processes on the loopback: two simulated heads, two
 * headless monitors serving metrics over TLS, an Alertmanager and a Prometheus, all configured
 * from files written into one temporary folder. initTestCase starts them in dependency order and
 * records the ports. The test slots then poll Prometheus's query API through WaitFor, or watch the
 * alerts the in-process webhook receiver collects. The slots rely on running in declaration order,
 * since the last one stops the 155 simulator.
 */
#include "SiteCredentials.h"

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
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// Listening on port 0 lets the system pick a free port; the probe closes as it goes out of scope,
// leaving the number for a child process to bind.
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
    // The child's stderr goes to the test's own stderr, so its messages appear in the test log.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    // qFatal ends the whole test run, since no slot could work without this process.
    if (!process->waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    return process;
}

void Stop(QProcess& process)
{
    // terminate sends SIGTERM; a process still running after 10 s is killed.
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
}

// A simulated head on a pseudo-terminal; gives the device to connect to.
QString StartHead(std::unique_ptr<QProcess>& head, const QStringList& arguments)
{
    head = std::make_unique<QProcess>();
    // The simulator prints its device path as the first output line.
    head->start(QStringLiteral(LINKHEAD_SIM), arguments);
    if (!head->waitForReadyRead(10000))
        qFatal("the simulated head tells no device");
    return QString::fromLocal8Bit(head->readLine()).trimmed();
}

void WriteFile(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(fileName));
    file.write(text);
}

// Alertmanager's webhook receiver: takes each POST, answers 200 and keeps
// the alerts it carried.
class TWebhookReceiver : public QTcpServer {
public:
    TWebhookReceiver()
    {
        // Each accepted socket is parented to the receiver, so it is deleted with it, and its data
        // is handed to Read as it arrives.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(*socket); });
            }
        });
    }
    QJsonArray alerts;

private:
    void Read(QTcpSocket& socket)
    {
        // Bytes arrive in arbitrary pieces, so each socket's data accumulates here until a whole
        // request is present.
        QByteArray& bytes = FPending[&socket];
        bytes += socket.readAll();
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        // Lowercasing ASCII keeps its length, so the offset found also holds in the original bytes
        // while the header name matches in any case.
        const qsizetype field = bytes.toLower().indexOf("content-length:");
        if (end < 0 || field < 0)
            return;
        // 15 is the length of "content-length:". For "Content-Length: 42\r\n", the slice up to the
        // next '\r' is " 42", which trims to 42.
        const qsizetype length = bytes.mid(field + 15, bytes.indexOf('\r', field) - field - 15).trimmed().toLongLong();
        // The body starts after the blank line, at end + 4; until all length bytes of it are
        // buffered, wait for more.
        if (bytes.size() < end + 4 + length)
            return;
        // A body that is not JSON or lacks "alerts" yields an empty array and adds nothing.
        for (const QJsonValue alert : QJsonDocument::fromJson(bytes.mid(end + 4, length))[QStringLiteral("alerts")].toArray())
            alerts.append(alert);
        // Removing the handled request leaves any next one on the same connection at the start of
        // the buffer.
        bytes.remove(0, end + 4 + length);
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    }

    std::map<QTcpSocket*, QByteArray> FPending;
};

} // namespace

// Two headless monitors over TLS, scraped by a real Prometheus with the
// rules the package installs, whose alerts a real Alertmanager delivers to
// a webhook in the test: one monitor asks for a password, on a simulated
// 155 head; the other for a client certificate, on a head that has lost its
// free-space signal. Jobs with a wrong authority or password stay down.
class TestPrometheus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failed check here skips every test slot, so missing programs are reported once, up front.
    void initTestCase()
    {
        const QString prometheus = QStandardPaths::findExecutable(QStringLiteral("prometheus"));
        QVERIFY2(!prometheus.isEmpty(), "Debian's prometheus package is needed");
        const QString alertmanager = QStandardPaths::findExecutable(QStringLiteral("prometheus-alertmanager"));
        QVERIFY2(!alertmanager.isEmpty(), "Debian's prometheus-alertmanager package is needed");
        QVERIFY(folder.isValid());
        // The YAML below refers by name to certificate and key files in this folder; Made()
        // reports whether setting them up succeeded.
        TSiteCredentials credentials(folder.path());
        QVERIFY2(credentials.Made(), qPrintable(credentials.Error()));
        QByteArray user = TSiteCredentials::HtpasswdLine(QStringLiteral("prometheus"), QStringLiteral("s3cret"));
        QVERIFY(!user.isEmpty());
        const QByteArray tls = "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n";
        // HtpasswdLine gives "name:hash"; replacing ':' with ": " turns it into a YAML entry under
        // basic_auth_users.
        WriteFile(Path("password.yml"), tls + "basic_auth_users:\n  " + user.replace(":", ": ") + "\n");
        // The two-space lines continue the tls_server_config mapping, so this monitor demands a
        // client certificate signed by ca.crt.
        WriteFile(Path("certificate.yml"),
                  tls + "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: ca.crt\n");
        WriteFile(Path("password"), "s3cret\n");
        // It differs from the right password only in the case of its last letter.
        WriteFile(Path("wrong-password"), "s3creT\n");

        const quint16 passwordPort = FreePort();
        const quint16 certificatePort = FreePort();
        // The temperature given here is read back later as zentrel_temperature_celsius == 41.
        const QString head155 = StartHead(simulator, {QStringLiteral("--model"), QStringLiteral("155"),
                                                      QStringLiteral("--temperature"), QStringLiteral("41")});
        // This head, started with --power 5, is the one whose LH001 alert the webhook test waits
        // for.
        const QString dark = StartHead(darkHead, {QStringLiteral("--model"), QStringLiteral("155"),
                                                  QStringLiteral("--power"), QStringLiteral("5")});
        // The name before '=' becomes the link label in the metrics, as the queries on Sim155 and
        // Dark show.
        passwordMonitor = StartMonitor(QStringLiteral("Sim155=serial:") + head155, passwordPort, Path("password.yml"));
        certificateMonitor = StartMonitor(QStringLiteral("Dark=serial:") + dark, certificatePort, Path("certificate.yml"));

        QVERIFY(receiver.listen(QHostAddress::LocalHost, 0));
        const quint16 alertmanagerPort = FreePort();
        // The one-second group waits let a new alert reach the webhook well within the tests' 30 s
        // limits.
        WriteFile(Path("alertmanager.yml"), QStringLiteral("route:\n"
                                                           "  receiver: test\n"
                                                           "  group_by: [alertname, link]\n"
                                                           "  group_wait: 1s\n"
                                                           "  group_interval: 1s\n"
                                                           "receivers:\n"
                                                           "  - name: test\n"
                                                           "    webhook_configs:\n"
                                                           "      - url: http://127.0.0.1:%1/hook\n")
                                                .arg(receiver.serverPort())
                                                .toUtf8());
        alerts = Start(alertmanager, {QStringLiteral("--config.file=") + Path("alertmanager.yml"),
                                      QStringLiteral("--storage.path=") + Path("alertmanager"),
                                      QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(alertmanagerPort),
                                      QStringLiteral("--cluster.listen-address="), QStringLiteral("--log.level=warn")});

        // Builds one scrape job: the tlsConfig lines sit under tls_config, and auth sits at job
        // level. The port, the only number, fills the remaining %4 in a second arg call.
        const auto job = [&](const char* name, quint16 port, const QString& tlsConfig, const QString& auth) {
            return QStringLiteral("  - job_name: %1\n"
                                  "    scheme: https\n"
                                  "    tls_config:\n"
                                  "%2"
                                  "%3"
                                  "    static_configs:\n"
                                  "      - targets: ['127.0.0.1:%4']\n")
                .arg(QString::fromLatin1(name), tlsConfig, auth)
                .arg(port);
        };
        const auto trusting = [&](const char* authority) {
            // server_name makes Prometheus check the monitor's certificate for localhost, although
            // the target is 127.0.0.1.
            return QStringLiteral("      ca_file: %1\n      server_name: localhost\n").arg(Path(authority));
        };
        const auto basic = [&](const char* passwordFile) {
            return QStringLiteral("    basic_auth:\n      username: prometheus\n      password_file: %1\n")
                .arg(Path(passwordFile));
        };
        const QString clientCertificate = QStringLiteral("      cert_file: %1\n      key_file: %2\n")
                                              .arg(Path("client.crt"), Path("client.key"));
        // Two jobs should succeed. The other three reach the same monitors with the wrong
        // authority, the wrong password or no client certificate, so each must stay down.
        const QString config =
            QStringLiteral("global:\n"
                           "  scrape_interval: 1s\n"
                           "  evaluation_interval: 1s\n"
                           "rule_files:\n"
                           "  - %1\n"
                           "alerting:\n"
                           "  alertmanagers:\n"
                           "    - static_configs:\n"
                           "        - targets: ['127.0.0.1:%2']\n"
                           "scrape_configs:\n")
                .arg(QStringLiteral(RULES_FILE))
                .arg(alertmanagerPort) +
            job("password", passwordPort, trusting("ca.crt"), basic("password")) +
            job("certificate", certificatePort, trusting("ca.crt") + clientCertificate, {}) +
            job("wrong-authority", passwordPort, trusting("other-ca.crt"), basic("password")) +
            job("wrong-password", passwordPort, trusting("ca.crt"), basic("wrong-password")) +
            job("no-certificate", certificatePort, trusting("ca.crt"), {});
        WriteFile(Path("prometheus.yml"), config.toUtf8());
        prometheusPort = FreePort();
        server = Start(prometheus, {QStringLiteral("--config.file=") + Path("prometheus.yml"),
                                    QStringLiteral("--storage.tsdb.path=") + Path("tsdb"),
                                    QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(prometheusPort),
                                    QStringLiteral("--log.level=warn")});
    }

    void bothMonitorsAreScraped_overTls()
    {
        // The expected counts are two up series for the good jobs, two link series (one per
        // monitor) and one temperature series from the 155 head.
        QVERIFY2(WaitFor(QStringLiteral("up{job=~\"password|certificate\"} == 1"), 2), qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up == 1"), 2), qPrintable(last));
        QVERIFY2(WaitFor(QStringLiteral("zentrel_temperature_celsius{link=\"Sim155\"} == 41"), 1), qPrintable(last));
    }

    void aWrongAuthorityPasswordOrMissingCertificate_leavesItsTargetDown()
    {
        // Exactly three series: one for each rejected job.
        QVERIFY2(WaitFor(QStringLiteral("up{job=~\"wrong-authority|wrong-password|no-certificate\"} == 0"), 3),
                 qPrintable(last));
    }

    void theLostSignal_reachesTheWebhookThroughAlertmanager()
    {
        const auto delivered = [&] {
            for (const QJsonValue alert : receiver.alerts) {
                const QJsonObject labels = alert[QStringLiteral("labels")].toObject();
                if (labels[QStringLiteral("alertname")] == QLatin1String("ZentrelLH001") &&
                    labels[QStringLiteral("link")] == QLatin1String("Dark") &&
                    alert[QStringLiteral("annotations")][QStringLiteral("summary")] ==
                        QLatin1String("Dark: No known signal is being received on the Free-Space Input (LH001)"))
                    return true;
            }
            return false;
        };
        // qWaitFor keeps the event loop running so the receiver can accept Alertmanager's POSTs;
        // on failure it prints every alert received.
        QVERIFY2(QTest::qWaitFor(delivered, 30000), QJsonDocument(receiver.alerts).toJson().constData());
    }

    void theHeadSwitchedOff_makesItsLinkDown_andTheAlertPending()
    {
        Stop(*simulator);
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up{link=\"Sim155\"} == 0"), 1), qPrintable(last));
        // Pending is the state Prometheus gives an alert whose condition holds but whose waiting
        // time has not yet passed.
        QVERIFY2(WaitFor(QStringLiteral("ALERTS{alertname=\"ZentrelLinkDown\",alertstate=\"pending\",link=\"Sim155\"}"), 1),
                 qPrintable(last));
        // The other monitor's link stays up, so losing one head affects only its own link.
        QVERIFY2(WaitFor(QStringLiteral("zentrel_link_up{link=\"Dark\"} == 1"), 1), qPrintable(last));
    }

    void cleanupTestCase()
    {
        // Prometheus is stopped first and the heads last; a pointer left empty by an early failure
        // in initTestCase is skipped.
        for (QProcess* process :
             {server.get(), alerts.get(), passwordMonitor.get(), certificateMonitor.get(), simulator.get(), darkHead.get()})
            if (process)
                Stop(*process);
    }

private:
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Each monitor's data directory is named after its metrics port, so the two never share one.
    std::unique_ptr<QProcess> StartMonitor(const QString& link, quint16 port, const QString& webConfig)
    {
        return Start(QStringLiteral(MONITOR_PROGRAM),
                     {QStringLiteral("--headless"), QStringLiteral("--connect"), link, QStringLiteral("--data-dir"),
                      folder.filePath(QString::number(port)), QStringLiteral("--metrics"),
                      QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--metrics-web-config"), webConfig});
    }

    // Asks the query API until the query gives count series (within 30 s:
    // Prometheus starts, scrapes each second and evaluates the rules).
    bool WaitFor(const QString& query, int count)
    {
        QNetworkAccessManager manager;
        QUrl url(QStringLiteral("http://127.0.0.1:%1/api/v1/query").arg(prometheusPort));
        QUrlQuery parameters;
        parameters.addQueryItem(QStringLiteral("query"), query);
        url.setQuery(parameters);
        // Up to 60 tries half a second apart, each waiting up to 5 s for the reply. The result
        // must have exactly count series, so too many fails as well as too few.
        for (int attempt = 0; attempt < 60; ++attempt) {
            QNetworkReply* reply = manager.get(QNetworkRequest(url));
            QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
            // last keeps the query and the raw answer for failure messages; the JSON is parsed
            // from after the query and its two-character separator.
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
    TWebhookReceiver receiver;
    std::unique_ptr<QProcess> simulator;
    std::unique_ptr<QProcess> darkHead;
    std::unique_ptr<QProcess> passwordMonitor;
    std::unique_ptr<QProcess> certificateMonitor;
    std::unique_ptr<QProcess> alerts;
    std::unique_ptr<QProcess> server;
    quint16 prometheusPort = 0;
    QString last;
};

QTEST_MAIN(TestPrometheus)
#include "tst_prometheus.moc"
