/*
 * Runs the real monitor program as a child process, using a temporary credentials folder and a
 * web.yml with one basic-auth user, and reaches it through MetricsClient. One test rewrites
 * web.yml and sends SIGHUP, then reads the served certificate's common name and the program's
 * stderr. The other starts a link simulator, connects the monitor to its device and scrapes while
 * TPasswordFlood sends wrong passwords. StartMonitor sets useTls, which Scrape reads, and collects
 * stderr into errors, which WaitForError polls. cleanup terminates whichever processes still run.
 */
#include "MetricsClient.h"
#include "SiteCredentials.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using MetricsClient::TAnswer;

// Listens on port 0 to learn a free loopback port; the probe closes on return so the monitor can
// bind that port.
quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

// Basic credentials that match the one user initTestCase writes into users.
const QByteArray Scraper = "Basic " + QByteArray("prometheus:s3cret").toBase64();

// Wrong passwords from many loopback addresses, each sending its next
// guess as soon as the last was answered, until stopped.
class TPasswordFlood : public QObject {
public:
    // Starts one guessing chain per address, each from its own source address.
    TPasswordFlood(quint16 port, int addresses) : FPort(port)
    {
        for (int i = 0; i < addresses; ++i)
            Guess(QHostAddress(quint32(0x7F000002 + i)));
    }
    // Set before teardown, so that any later Guess returns without opening a socket.
    ~TPasswordFlood() override { FStopped = true; }
    int Answered() const { return FAnswered; }

private:
    // Sends a wrong-password GET once connected, and counts a reply whose data starts with a
    // status line. On disconnect, it frees the socket and guesses again from the same address, so
    // a chain continues only when the server closes.
    void Guess(const QHostAddress& from)
    {
        if (FStopped)
            return;
        auto* socket = new QTcpSocket(this);
        socket->bind(from);
        connect(socket, &QTcpSocket::connected, socket, [socket] {
            socket->write(MetricsClient::Get("Basic " + QByteArray("prometheus:guess").toBase64()));
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (socket->readAll().startsWith("HTTP/1.1 "))
                ++FAnswered;
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, from] {
            socket->deleteLater();
            Guess(from);
        });
        socket->connectToHost(QHostAddress::LocalHost, FPort);
    }

    const quint16 FPort;
    int FAnswered = 0;
    bool FStopped = false;
};

} // namespace

// The monitor program serving its metrics as a service would: a renewed
// certificate picked up on SIGHUP while a broken file is turned away, and
// a flood of wrong passwords that neither loses a head nor locks out the
// scraper.
class TestMetricsService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        credentials = std::make_unique<TSiteCredentials>(folder.path());
        QVERIFY2(credentials->Made(), qPrintable(credentials->Error()));
        // HtpasswdLine gives a user-colon-hash line. The replace turns it into a YAML key and
        // value under basic_auth_users.
        QByteArray line = TSiteCredentials::HtpasswdLine(QStringLiteral("prometheus"), QStringLiteral("s3cret"));
        QVERIFY(!line.isEmpty());
        users = "basic_auth_users:\n  " + line.replace(":", ": ") + "\n";
    }
    void cleanup()
    {
        // Stops whichever of the two processes was started and is still running, waiting up to ten
        // seconds each.
        for (QProcess* process : {monitor.get(), simulator.get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10000);
            }
    }

    void renewedCertificate_servedAfterSigHup_andABrokenFileIsTurnedAway()
    {
        const QByteArray tls = "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n";
        Write(tls + users);
        const quint16 port = StartMonitor(QStringLiteral("Demo=demo"), true);
        // The first certificate is the one made in initTestCase.
        QCOMPARE(ServedName(port), QStringLiteral("localhost"));

        // Replaces the server certificate with one whose common name is "renewed", then asks the
        // running program to reload.
        QVERIFY(credentials->MakeServer(QStringLiteral("server"), QStringLiteral("renewed")));
        ::kill(pid_t(monitor->processId()), SIGHUP);
        QVERIFY2(WaitForError("was read again"), errors.constData());
        QCOMPARE(ServedName(port), QStringLiteral("renewed"));

        // Adds a key the loader rejects. The program must log that, keep serving the renewed
        // certificate and keep running.
        Write(tls + "  cipher_suites: [TLS_AES_128_GCM_SHA256]\n" + users);
        ::kill(pid_t(monitor->processId()), SIGHUP);
        QVERIFY2(WaitForError("keep the web configuration they had"), errors.constData());
        QVERIFY(errors.contains("unknown setting \"tls_server_config.cipher_suites\""));
        QCOMPARE(ServedName(port), QStringLiteral("renewed"));
        QCOMPARE(monitor->state(), QProcess::Running);
    }

    void wrongPasswordFlood_keepsTheHeadFound_andTheScraperServed()
    {
        simulator = std::make_unique<QProcess>();
        // The simulator prints its device path as its first output line.
        simulator->start(QStringLiteral(LINKHEAD_SIM), {QStringLiteral("--model"), QStringLiteral("155")});
        QVERIFY(simulator->waitForReadyRead(10000));
        const QString device = QString::fromLocal8Bit(simulator->readLine()).trimmed();
        Write(users);
        const quint16 port = StartMonitor(QStringLiteral("Sim=serial:") + device, false);
        // Allows up to 30 s for the link to be reported up before the flood starts.
        QVERIFY(QTest::qWaitFor([&] { return Scrape(port, 5000).body.contains("zentrel_link_up{link=\"Sim\"} 1"); },
                                30000));

        TPasswordFlood flood(port, 24);
        // Twelve scrapes, 500 ms apart, each of which must be answered within one second during
        // the flood.
        for (int scrape = 0; scrape < 12; ++scrape) {
            QTest::qWait(500);
            const TAnswer answer = Scrape(port, 1000);
            QVERIFY2(answer.status == 200, qPrintable(QStringLiteral("scrape %1 unanswered").arg(scrape)));
        }
        // Over twenty-four addresses, more than five answers each on average shows the flood
        // actually ran.
        QVERIFY2(flood.Answered() > 24 * 5, qPrintable(QString::number(flood.Answered())));
        const QByteArray body = Scrape(port, 1000).body;
        QVERIFY2(body.contains("zentrel_link_up{link=\"Sim\"} 1"), body.constData());
        // A lost count of 0 means the flood never cost the link.
        QVERIFY2(body.contains("zentrel_link_events_total{link=\"Sim\",event=\"lost\"} 0"), body.constData());
    }

private:
    // Overwrites web.yml; the file closes when it goes out of scope.
    void Write(const QByteArray& yaml)
    {
        QFile file(credentials->Path(QStringLiteral("web.yml")));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the web configuration");
        file.write(yaml);
    }

    // Starts the headless monitor on one link; gives its metrics port once it serves.
    quint16 StartMonitor(const QString& link, bool tls)
    {
        useTls = tls;
        errors.clear();
        const quint16 port = FreePort();
        monitor = std::make_unique<QProcess>();
        // stdout is discarded; only stderr is collected into errors.
        monitor->setStandardOutputFile(QProcess::nullDevice());
        connect(monitor.get(), &QProcess::readyReadStandardError, this,
                [this] { errors += monitor->readAllStandardError(); });
        monitor->start(QStringLiteral(MONITOR_PROGRAM),
                       {QStringLiteral("--headless"), QStringLiteral("--connect"), link, QStringLiteral("--data-dir"),
                        folder.filePath(QStringLiteral("data")), QStringLiteral("--metrics"),
                        QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--metrics-web-config"),
                        credentials->Path(QStringLiteral("web.yml"))});
        // Polls for a 200 with the stored credentials. qFatal stops the whole run with the
        // collected stderr.
        if (!QTest::qWaitFor([&] { return Scrape(port, 1000).status == 200; }, 30000))
            qFatal("the monitor does not serve: %s", errors.constData());
        return port;
    }

    TAnswer Scrape(quint16 port, int ms)
    {
        // Over TLS, trusts the folder's ca.crt; otherwise connects in plain.
        const auto tls = useTls ? std::optional(MetricsClient::Trusting(credentials->Path(QStringLiteral("ca.crt"))))
                                : std::nullopt;
        return MetricsClient::Ask(port, MetricsClient::Get(Scraper), tls, ms);
    }

    QString ServedName(quint16 port)
    {
        // Empty when no certificate came back, as over plain HTTP.
        return Scrape(port, 5000).certificate.subjectInfo(QSslCertificate::CommonName).value(0);
    }

    bool WaitForError(const char* text)
    {
        // Polls errors for up to ten seconds.
        return QTest::qWaitFor([&] { return errors.contains(text); }, 10000);
    }

    QTemporaryDir folder;
    std::unique_ptr<TSiteCredentials> credentials;
    QByteArray users;
    bool useTls = false;
    QByteArray errors;
    std::unique_ptr<QProcess> monitor;
    std::unique_ptr<QProcess> simulator;
};

QTEST_MAIN(TestMetricsService)
#include "tst_metricsservice.moc"
