// The headless monitor's memory while its metrics endpoint is attacked, over
// plain HTTP and over TLS: bodies streamed without a token, 400 idle
// connections, heads dripped a byte a second and request lines of 1 MB, all
// at once for a quarter of a minute, with the scraper asking about twice a
// second once the strangers are in.
// Figure: the growth of the resident memory over its idle size, beside the
// limit of +16 MB; and the slowest scrape, beside the limit of 1 s.
#include "ProcessFigures.h"
#include "SiteCredentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int AttackMs = 15000;
constexpr int IdleConnections = 400;
constexpr int Drippers = 8;
constexpr double LimitMb = 16;
const QByteArray Token = "bench-token";

// Bytes written but not yet on the wire; a TLS socket also holds those it
// has encrypted already.
qint64 Pending(QTcpSocket& socket)
{
    const auto* tls = qobject_cast<QSslSocket*>(&socket);
    return socket.bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

// Runs the event loop for ms.
void Spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The attackers and the scraper of one run, all on this thread's event loop.
class TAttack : public QObject {
public:
    TAttack(quint16 port, std::optional<QSslConfiguration> tls) : FPort(port), FTls(std::move(tls)) {}

    void Launch()
    {
        for (int i = 0; i < IdleConnections; ++i) {
            auto* idle = new QTcpSocket(this);
            idle->connectToHost(QHostAddress::LocalHost, FPort);
        }
        Stream();
        HugeLine();
        for (int i = 0; i < Drippers; ++i)
            Drip();
    }

    // Milliseconds until the scraper's answer is complete; -1 when none in a second.
    qint64 Scrape()
    {
        QTcpSocket* socket = Connect();
        socket->write("GET /metrics HTTP/1.1\r\nHost: bench\r\nConnection: close\r\nAuthorization: Bearer " + Token +
                      "\r\n\r\n");
        QElapsedTimer clock;
        clock.start();
        QByteArray answer;
        while (clock.elapsed() < 1000 && !answer.contains("zentrel_link_up{")) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            answer += socket->readAll();
        }
        socket->deleteLater();
        return answer.startsWith("HTTP/1.1 200 ") ? clock.elapsed() : -1;
    }

private:
    QTcpSocket* Connect()
    {
        if (!FTls) {
            auto* socket = new QTcpSocket(this);
            socket->connectToHost(QHostAddress::LocalHost, FPort);
            return socket;
        }
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(*FTls);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), FPort, QStringLiteral("localhost"));
        return socket;
    }

    // Sends its part again on a new connection whenever the server closes one.
    void Again(QTcpSocket* socket, void (TAttack::*attack)())
    {
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket, attack] {
            socket->deleteLater();
            (this->*attack)();
        });
    }

    // A body of 256 MiB without a token, kept flowing while the server takes
    // it. Over TLS it starts once the handshake is done: a TLS socket counts
    // none of what it holds before as waiting to be written.
    void Stream()
    {
        QTcpSocket* socket = Connect();
        Again(socket, &TAttack::Stream);
        socket->write("POST /metrics HTTP/1.1\r\nContent-Length: 1500000000\r\n\r\n");
        const auto sent = std::make_shared<qint64>(0);
        const auto more = [socket, sent] {
            const QByteArray chunk(64 * 1024, 'b');
            while (Pending(*socket) < 4 * chunk.size() && *sent < (qint64(256) << 20)) {
                const qint64 written = socket->write(chunk);
                if (written <= 0)
                    return; // closed by the server
                *sent += written;
            }
        };
        connect(socket, &QIODevice::bytesWritten, socket, more);
        if (auto* tls = qobject_cast<QSslSocket*>(socket))
            connect(tls, &QSslSocket::encrypted, socket, more);
        else
            connect(socket, &QAbstractSocket::connected, socket, more);
    }

    void HugeLine()
    {
        QTcpSocket* socket = Connect();
        Again(socket, &TAttack::HugeLine);
        socket->write("GET /" + QByteArray(1 << 20, 'a') + " HTTP/1.1\r\n\r\n");
    }

    void Drip()
    {
        QTcpSocket* socket = Connect();
        Again(socket, &TAttack::Drip);
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        socket->write("GET /metrics HTTP/1.1\r\nX-Slow: ");
        timer->start(1000);
    }

    const quint16 FPort;
    const std::optional<QSslConfiguration> FTls;
};

void UnderAttack(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        TSiteCredentials credentials(folder.path());
        if (!credentials.Made()) {
            state.SkipWithError(qPrintable(credentials.Error()));
            return;
        }
        QFile token(folder.filePath(QStringLiteral("token")));
        token.open(QIODevice::WriteOnly);
        token.write(Token);
        token.close();
        QFile web(folder.filePath(QStringLiteral("web.yml")));
        web.open(QIODevice::WriteOnly);
        web.write("tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n");
        web.close();

        const quint16 port = FreePort();
        QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--connect"), QStringLiteral("demo"),
                              QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data")),
                              QStringLiteral("--metrics"), QStringLiteral("127.0.0.1:%1").arg(port),
                              QStringLiteral("--metrics-token-file"), token.fileName()};
        if (tls)
            arguments << QStringLiteral("--metrics-web-config") << web.fileName();
        QProcess monitor;
        monitor.setStandardOutputFile(QProcess::nullDevice());
        monitor.start(QStringLiteral(MONITOR_PROGRAM), arguments);
        monitor.waitForStarted();
        std::optional<QSslConfiguration> trusting;
        if (tls) {
            trusting = QSslConfiguration::defaultConfiguration();
            trusting->setCaCertificates(QSslCertificate::fromPath(credentials.Path(QStringLiteral("ca.crt"))));
        }
        TAttack attack(port, trusting);
        // Past the start, the first find and the first scrapes.
        Spin(4000);
        for (int scrape = 0; scrape < 3; ++scrape)
            attack.Scrape();
        Spin(1000);
        double idle = 0;
        for (int sample = 0; sample < 10; ++sample, Spin(100))
            idle = std::max(idle, ResidentMb(monitor.processId()));

        double peak = idle;
        qint64 slowest = 0;
        int unanswered = 0;
        int scrapes = 0;
        {
            attack.Launch();
            QElapsedTimer clock;
            clock.start();
            // The strangers are in before the scraper comes: one arriving amid
            // 400 new connections may be closed as the longest waiting.
            for (int sample = 0; sample < 10; ++sample, Spin(100))
                peak = std::max(peak, ResidentMb(monitor.processId()));
            while (clock.elapsed() < AttackMs) {
                const qint64 took = attack.Scrape();
                slowest = std::max(slowest, took);
                unanswered += took < 0 ? 1 : 0;
                ++scrapes;
                for (int sample = 0; sample < 5; ++sample, Spin(100))
                    peak = std::max(peak, ResidentMb(monitor.processId()));
            }
        }
        monitor.terminate();
        monitor.waitForFinished();
        state.SetIterationTime(AttackMs / 1000.0);
        state.counters["rss_idle_mb"] = idle;
        state.counters["rss_growth_mb"] = peak - idle;
        state.counters["limit_mb"] = LimitMb;
        state.counters["slowest_scrape_ms"] = double(slowest);
        state.counters["unanswered_scrapes"] = unanswered;
        state.counters["scrapes"] = scrapes;
        state.counters["limit_scrape_ms"] = 1000;
    }
}
BENCHMARK(UnderAttack)->Arg(0)->Arg(1)->ArgName("tls")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
