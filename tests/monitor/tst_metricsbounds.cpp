/*
 * Checks the limits the metrics server puts on requests before answering them. The reader tests
 * feed THttpHeadReader whole or one byte at a time and compare its final state and target. The
 * answer tests send one raw request to a plain server and check the status, whether the server
 * closes, and that the socket really closes. The deadline and attack tests run over both
 * transports: each starts a server through Serve, moves the sandbox clock or floods the port, then
 * requires Scrape to still get 200. init makes a new sandbox for every test, and Serve makes a new
 * server.
 */
#include "HttpRequestHead.h"
#include "MetricsClient.h"
#include "MetricsConnection.h"
#include "MetricsServer.h"
#include "MonitorSandbox.h"
#include "SiteCredentials.h"
#include "WebConfig.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using TState = THttpHeadReader::TState;
using MetricsClient::TAnswer;

// Token given to every server that Serve makes; "Bearer " plus it is the authorized scraper's
// Authorization value.
const QByteArray Token = "scraper-token";

// Builds a GET head of exactly size bytes: the prefix, then 'p' padding, then the closing blank
// line. The 4 subtracted bytes are that final "\r\n\r\n", so a size of prefix length + 14 gives
// ten padding bytes. size must be at least prefix length + 4.
QByteArray Head(qsizetype size)
{
    const QByteArray start = "GET /metrics HTTP/1.1\r\nX-Padding: ";
    return start + QByteArray(size - start.size() - 4, 'p') + "\r\n\r\n";
}

} // namespace

// Lets TState travel through addColumn and QFETCH as a data column.
Q_DECLARE_METATYPE(THttpHeadReader::TState)

// What bounds a request to the metrics server before anything is decided:
// the head's size and form, the deadline, the number of connections; and
// that under each attack the scraper with the token is served within a
// second, over plain HTTP and over TLS.
class TestMetricsBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Creates the site credentials in the temporary folder, writes a web.yml whose TLS section
    // names server.crt and server.key, and loads it into tlsConfig. Trusting builds the client
    // side from ca.crt. Both are made once and shared by every TLS case.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        TSiteCredentials credentials(folder.path());
        QVERIFY2(credentials.Made(), qPrintable(credentials.Error()));
        QFile file(folder.filePath(QStringLiteral("web.yml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n");
        file.close();
        QString error;
        const auto config = TWebConfig::Load(file.fileName(), error);
        QVERIFY2(config, qPrintable(error));
        tlsConfig = *config;
        trusting = MetricsClient::Trusting(folder.filePath(QStringLiteral("ca.crt")));
    }
    void init() { sandbox = std::make_unique<TMonitorSandbox>(); }
    void cleanup()
    {
        // The server is dropped before the sandbox, the reverse of the order in which init and
        // Serve create them.
        server.reset();
        sandbox.reset();
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("byteByByte");
        QTest::addColumn<TState>("state");
        QTest::addColumn<QByteArray>("target");
        // Adds every case twice, whole and byte by byte, under the same name with a suffix. target
        // defaults to empty and is compared only when the state is Complete.
        const auto row = [](const char* name, const QByteArray& bytes, TState state, const char* target = "") {
            QTest::newRow(name) << bytes << false << state << QByteArray(target);
            QTest::newRow(qPrintable(QStringLiteral("%1, byte by byte").arg(QString::fromLatin1(name))))
                << bytes << true << state << QByteArray(target);
        };
        row("whole head", "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", TState::Complete, "/metrics");
        row("bare line feeds", "GET /metrics HTTP/1.0\nHost: a\n\n", TState::Complete, "/metrics");
        row("blank lines before", "\r\n\r\nGET /x HTTP/1.1\r\n\r\n", TState::Complete, "/x");
        row("no end yet", "GET /metrics HTTP/1.1\r\nHost: a\r\n", TState::Incomplete);
        row("folded field", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", TState::Malformed);
        row("blank before colon", "GET / HTTP/1.1\r\nA : b\r\n\r\n", TState::Malformed);
        row("two authorizations", "GET / HTTP/1.1\r\nAuthorization: a\r\nauthorization: b\r\n\r\n", TState::Malformed);
        row("control byte in a value", "GET / HTTP/1.1\r\nA: b\x01" "c\r\n\r\n", TState::Malformed);
        row("other version", "GET / HTTP/2.0\r\n\r\n", TState::Malformed);
        row("no version", "GET /\r\n\r\n", TState::Malformed);
        // Together with the next row, this fixes the limit as inclusive: MaxHeadSize bytes
        // complete, and one more byte is TooLarge.
        row("head of exactly the limit", Head(TMetricsConnection::MaxHeadSize), TState::Complete, "/metrics");
        row("head one byte over", Head(TMetricsConnection::MaxHeadSize + 1), TState::TooLarge);
        // A 1 MiB request line with no line end must become TooLarge from size alone, before any
        // end is seen.
        row("request line over the limit", "GET /" + QByteArray(1 << 20, 'a'), TState::TooLarge);
    }
    void reader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, byteByByte);
        QFETCH(TState, state);
        QFETCH(QByteArray, target);
        THttpHeadReader reader(TMetricsConnection::MaxHeadSize);
        // step is 1 in byte-by-byte mode, otherwise the whole input in one piece.
        const qsizetype step = byteByByte ? 1 : bytes.size();
        // Each slice is clipped to the reader's Room() and to the bytes left, so a feed never
        // offers more than the reader will take. The loop stops as soon as the state leaves
        // Incomplete.
        for (qsizetype at = 0; at < bytes.size() && reader.State() == TState::Incomplete; at += step)
            reader.Feed(QByteArrayView(bytes).sliced(at, std::min(step, std::min(reader.Room(), bytes.size() - at))));
        QCOMPARE(reader.State(), state);
        if (state == TState::Complete)
            QCOMPARE(reader.Head().target, target);
    }

    // One Feed holds two whole heads and the start of a third. Next() moves to the buffered head
    // without another Feed. HTTP/1.1 without a Connection header keeps the connection alive, while
    // "close" and HTTP/1.0 do not.
    void reader_keepsTheNextRequest()
    {
        THttpHeadReader reader(TMetricsConnection::MaxHeadSize);
        QCOMPARE(reader.Feed("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\nConnection: close\r\n\r\nGET /c"), TState::Complete);
        QCOMPARE(reader.Head().target, QByteArray("/a"));
        QVERIFY(reader.Head().KeepsAlive());
        reader.Next();
        QCOMPARE(reader.State(), TState::Complete);
        QCOMPARE(reader.Head().target, QByteArray("/b"));
        QVERIFY(!reader.Head().KeepsAlive());
        reader.Next();
        QCOMPARE(reader.State(), TState::Incomplete);
        QCOMPARE(reader.Feed(" HTTP/1.0\r\n\r\n"), TState::Complete);
        QCOMPARE(reader.Head().target, QByteArray("/c"));
        QVERIFY(!reader.Head().KeepsAlive());
    }

    // closed says whether the server ends the connection after answering. Only HTTP/1.1 scrapes
    // without "close" keep it open, and every error status closes it.
    void answer_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closed");
        const auto row = [](const char* name, const QByteArray& request, int status, bool closed) {
            QTest::newRow(name) << request << status << closed;
        };
        const QByteArray bearer = "Authorization: Bearer " + Token + "\r\n";
        row("scrape", "GET /metrics HTTP/1.1\r\n" + bearer + "\r\n", 200, false);
        row("scrape with a query", "GET /metrics?x=1 HTTP/1.1\r\n" + bearer + "\r\n", 200, false);
        row("scrape announcing no body", "GET /metrics HTTP/1.1\r\nContent-Length: 0\r\n" + bearer + "\r\n", 200, false);
        row("scrape of HTTP/1.0", "GET /metrics HTTP/1.0\r\n" + bearer + "\r\n", 200, true);
        row("scrape asking to close", "GET /metrics HTTP/1.1\r\nConnection: close\r\n" + bearer + "\r\n", 200, true);
        row("no token", "GET /metrics HTTP/1.1\r\n\r\n", 401, true);
        // This gets 413 rather than 401, so the oversized body is refused before the token is
        // checked.
        row("body without a token", "POST /metrics HTTP/1.1\r\nContent-Length: 1500000000\r\n\r\n", 413, true);
        row("chunked body", "POST /metrics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + bearer + "\r\n", 413, true);
        // A POST with a token and no body gets 405, so the method is checked once the body rules
        // pass.
        row("post without a body", "POST /metrics HTTP/1.1\r\n" + bearer + "\r\n", 405, true);
        row("head", "HEAD /metrics HTTP/1.1\r\n" + bearer + "\r\n", 405, true);
        row("other path", "GET /other HTTP/1.1\r\n" + bearer + "\r\n", 404, true);
        row("malformed", "GET /metrics\r\n\r\n", 400, true);
        row("head too large", Head(TMetricsConnection::MaxHeadSize + 1), 431, true);
    }
    void answer()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(bool, closed);
        // These cases use the plain transport only.
        const quint16 port = Serve(false);
        const auto socket = MetricsClient::Connect(port, std::nullopt);
        socket->write(request);
        const TAnswer answer = MetricsClient::Read(*socket, 5000);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.closed, closed);
        if (status == 401)
            QVERIFY(answer.head.contains("\r\nWWW-Authenticate: Bearer realm=\"metrics\"\r\n"));
        if (status == 200)
            QVERIFY(answer.body.startsWith("# HELP zentrel_link_up"));
        // qWaitFor is true only if the socket disconnects within a second. Comparing it with
        // closed means a kept connection must stay open for that whole second.
        QCOMPARE(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 1000), closed);
    }

    // Two GETs go out in a single write and must both be answered in order. The same socket then
    // serves a third.
    void keptConnection_servesPipelinedRequests()
    {
        const quint16 port = Serve(false);
        const auto socket = MetricsClient::Connect(port, std::nullopt);
        socket->write(MetricsClient::Get("Bearer " + Token) + MetricsClient::Get("Bearer " + Token));
        QCOMPARE(MetricsClient::Read(*socket, 5000).status, 200);
        QCOMPARE(MetricsClient::Read(*socket, 5000).status, 200);
        socket->write(MetricsClient::Get("Bearer " + Token));
        QCOMPARE(MetricsClient::Read(*socket, 5000).status, 200);
    }

    void transports_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("TLS") << true;
    }

    // Six rows: each client behaviour over plain and TLS.
    void deadline_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("client");
        for (const bool tls : {false, true})
            for (const char* client : {"silent", "dripping its head a byte a second", "idle after its answer"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromLatin1(tls ? "TLS" : "plain"), QString::fromLatin1(client))))
                    << tls << QString::fromLatin1(client);
    }
    void deadline()
    {
        QFETCH(bool, tls);
        QFETCH(QString, client);
        const quint16 port = Serve(tls);
        const auto socket = MetricsClient::Connect(port, tls ? std::optional(trusting) : std::nullopt);
        // Waits until the server counts this connection, so the clock moves only against a
        // connection it already holds.
        QVERIFY(QTest::qWaitFor([&] { return server->Connections() == 1; }, 5000));
        // The idle client is served once first, so the deadline also holds after an answered
        // request.
        if (client.startsWith(QLatin1String("idle"))) {
            socket->write(MetricsClient::Get("Bearer " + Token));
            QCOMPARE(MetricsClient::Read(*socket, 5000).status, 200);
        }
        // A second of virtual time at a time; each second a dripping client
        // sends one more byte of a head that never ends.
        const QByteArray drip = "GET /metrics HTTP/1.1\r\nX-Slow: " + QByteArray(64, 'x');
        // The clock moves a total of DeadlineMs − 1. With a DeadlineMs of 10000, that is nine
        // steps of 1000 and a last step of 999, ending at 9999 ms. The socket must be open at
        // every step.
        for (int second = 1; second <= TMetricsConnection::DeadlineMs / 1000; ++second) {
            QVERIFY2(socket->state() == QAbstractSocket::ConnectedState, qPrintable(QString::number(second)));
            if (client.startsWith(QLatin1String("dripping")))
                socket->write(drip.mid(second - 1, 1));
            QTest::qWait(20); // the byte crosses the loopback
            sandbox->clock.Advance(second < TMetricsConnection::DeadlineMs / 1000 ? 1000 : 999);
        }
        QVERIFY(socket->state() == QAbstractSocket::ConnectedState);
        // A fresh scraper is served while the stale connection is still held.
        QCOMPARE(Scrape(port, tls).status, 200);
        // This millisecond reaches the deadline exactly, and the connection must then close and
        // the count drop to zero.
        sandbox->clock.Advance(1);
        QVERIFY(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 1000));
        QTRY_COMPARE(server->Connections(), 0);
    }

    void attack_streamedBody_data() { transports_data(); }
    // The 413 must arrive after the head alone.
    void attack_streamedBody()
    {
        QFETCH(bool, tls);
        const quint16 port = Serve(tls);
        const auto attacker = MetricsClient::Connect(port, tls ? std::optional(trusting) : std::nullopt);
        attacker->write("POST /metrics HTTP/1.1\r\nContent-Length: 1500000000\r\n\r\n");
        // Refused before a byte of the body is sent.
        QCOMPARE(MetricsClient::Read(*attacker, 5000).status, 413);
        // Streams on while the server lets it, and the scraper comes meanwhile.
        const QByteArray chunk(64 * 1024, 'b');
        qint64 sent = 0;
        // Writes a 64 KiB chunk only when less than a chunk is queued, so sent counts bytes handed
        // to the socket without unbounded buffering. The loop stops once the server drops the
        // connection.
        for (int round = 0; round < 256 && attacker->state() == QAbstractSocket::ConnectedState; ++round) {
            if (attacker->bytesToWrite() < chunk.size())
                sent += attacker->write(chunk);
            QTest::qWait(2);
            if (round == 4)
                QCOMPARE(Scrape(port, tls).status, 200);
        }
        QVERIFY(QTest::qWaitFor([&] { return attacker->state() == QAbstractSocket::UnconnectedState; }, 5000));
        // 256 rounds of 64 KiB are exactly 16 MiB, so staying below that requires the server to
        // cut the stream before every round could write.
        QVERIFY2(sent < 16 * 1024 * 1024, qPrintable(QString::number(sent)));
        QCOMPARE(Scrape(port, tls).status, 200);
    }

    void attack_idleConnections_data() { transports_data(); }
    // Opens 400 raw connections, pausing 10 ms after every 50 so the server can accept them.
    void attack_idleConnections()
    {
        QFETCH(bool, tls);
        const quint16 port = Serve(tls);
        // Plain TCP even against TLS: a stranger that never starts its handshake.
        std::vector<std::unique_ptr<QTcpSocket>> strangers;
        for (int i = 0; i < 400; ++i) {
            strangers.push_back(MetricsClient::Connect(port, std::nullopt));
            QVERIFY(strangers.back()->waitForConnected(5000));
            if (i % 50 == 49)
                QTest::qWait(10);
        }
        const auto open = [&](std::size_t i) { return strangers[i]->state() == QAbstractSocket::ConnectedState; };
        // If the server keeps only the latest MaxConnections, then index 400 − MaxConnections − 1
        // is the newest connection that must be dropped. With a MaxConnections of 100, that is
        // index 299.
        QVERIFY(QTest::qWaitFor([&] { return !open(400 - TMetricsServer::MaxConnections - 1); }, 5000));
        QCOMPARE(Scrape(port, tls).status, 200);
        // The count stays within the limit even with the scraper's connection.
        QVERIFY(server->Connections() <= TMetricsServer::MaxConnections);
        // The longest waiting went first; the latest are still there.
        QVERIFY(!open(0));
        QVERIFY(open(399));
    }

    void attack_hugeRequestLine_data() { transports_data(); }
    // The scraper is served while the 1 MiB unfinished request line is pending. The attacker then
    // gets 431 and is disconnected.
    void attack_hugeRequestLine()
    {
        QFETCH(bool, tls);
        const quint16 port = Serve(tls);
        const auto attacker = MetricsClient::Connect(port, tls ? std::optional(trusting) : std::nullopt);
        attacker->write("GET /" + QByteArray(1 << 20, 'a'));
        QCOMPARE(Scrape(port, tls).status, 200);
        QCOMPARE(MetricsClient::Read(*attacker, 5000).status, 431);
        QVERIFY(QTest::qWaitFor([&] { return attacker->state() == QAbstractSocket::UnconnectedState; }, 5000));
    }

private:
    // Replaces any previous server with one whose sample source yields a single link named "Roof".
    // TLS settings are applied before listen. Port 0 lets the system choose, and the chosen port
    // is returned.
    quint16 Serve(bool tls)
    {
        server = std::make_unique<TMetricsServer>(
            [] {
                TLinkSample sample;
                sample.link = QStringLiteral("Roof");
                return std::vector<TLinkSample>{sample};
            },
            Token);
        if (tls)
            server->SetWebConfig(tlsConfig);
        if (!server->listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen");
        return server->serverPort();
    }

    // The scraper with the token, answered within a second.
    TAnswer Scrape(quint16 port, bool tls)
    {
        return MetricsClient::Ask(port, MetricsClient::Get("Bearer " + Token), tls ? std::optional(trusting) : std::nullopt,
                                  1000);
    }

    // Holds the credentials and web.yml for the whole run.
    QTemporaryDir folder;
    TWebConfig tlsConfig;
    // Client TLS settings that trust ca.crt; used only when a case runs over TLS.
    QSslConfiguration trusting;
    // Recreated by init for every test; its clock is what deadline advances.
    std::unique_ptr<TMonitorSandbox> sandbox;
    // Made by Serve and dropped in cleanup.
    std::unique_ptr<TMetricsServer> server;
};

QTEST_MAIN(TestMetricsBounds)
#include "tst_metricsbounds.moc"
