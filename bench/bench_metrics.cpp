// The headless monitor's idle cost with twenty links (demonstration heads)
// over one minute, scraped every second and not scraped at all: the CPU
// time the process takes, as a share of one core. Limit: 1 % of a core.
#include "ProcessFigures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int Links = 20;
constexpr int Seconds = 60;

bool Scrape(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n");
    // The whole answer: its headers, then as many bytes as they announce.
    QByteArray answer;
    qsizetype expected = -1;
    while (expected < 0 || answer.size() < expected) {
        if (!socket.waitForReadyRead(2000))
            return false;
        answer += socket.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        const qsizetype length = answer.indexOf("Content-Length: ");
        if (end >= 0 && length >= 0)
            expected = end + 4 + answer.mid(length + 16, answer.indexOf('\r', length) - length - 16).toLongLong();
    }
    return true;
}

void IdleMinute(benchmark::State& state)
{
    const bool scraped = state.range(0) != 0;
    for (auto _ : state) {
        QTemporaryDir data;
        const quint16 port = FreePort();
        QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--data-dir"), data.path(),
                              QStringLiteral("--metrics"), QString::number(port)};
        for (int link = 0; link < Links; ++link)
            arguments << QStringLiteral("--connect") << QStringLiteral("demo");
        QProcess monitor;
        monitor.setStandardOutputFile(QProcess::nullDevice());
        monitor.start(QStringLiteral(MONITOR_PROGRAM), arguments);
        monitor.waitForStarted();
        QThread::sleep(5); // past the start and the first finds
        const double before = CpuSeconds(monitor.processId());
        QElapsedTimer clock;
        clock.start();
        int scrapes = 0;
        for (int second = 1; second <= Seconds; ++second) {
            if (scraped && Scrape(port))
                ++scrapes;
            QThread::msleep(std::max<qint64>(0, second * 1000 - clock.elapsed()));
        }
        const double used = CpuSeconds(monitor.processId()) - before;
        state.SetIterationTime(clock.elapsed() / 1000.0);
        state.counters["cpu_percent_of_core"] = 100.0 * used / (clock.elapsed() / 1000.0);
        state.counters["scrapes"] = scrapes;
        state.counters["limit_percent"] = 1.0;
        monitor.terminate();
        monitor.waitForFinished();
    }
}
BENCHMARK(IdleMinute)->Arg(0)->Arg(1)->ArgName("scraped")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
