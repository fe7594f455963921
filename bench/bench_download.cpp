// A software download of 2,000 records to the simulated agent, with
// immediate acknowledgements, in data records per second:
// - over UDP on loopback, beside the bound the sequence's own pacing allows
//   (one 1 ms send timer per record plus the measured round trip of a data
//   block and its acknowledgement through the link);
// - over a pseudo-terminal, beside the bound a real 38400-baud line sets: a
//   245-byte frame and the 29-byte acknowledgement frame at 3840 bytes/s,
//   plus the 1 ms send timer and the framer's 10 ms transmit delay. A
//   pseudo-terminal has no baud rate, so it runs faster than the line would.
#include "AgentUdp.h"
#include "DModule.h"
#include "DownloadFileWriter.h"
#include "DownloadSequence.h"
#include "PseudoTerminal.h"
#include "SimAgent.h"
#include "SimLines.h"
#include "TCDFramer.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

namespace {

constexpr int UdpRecords = 2000;
constexpr int PtyRecords = 500;
constexpr double LineBytesPerSecond = 3840.0; // 38400 baud, 10 bits a byte
constexpr int DataFrameBytes = 245; // 218-byte block + 20-byte cipher header + 7 frame bytes
constexpr int AckFrameBytes = 29; // 7E 01 + 20 + 7

// The dialog, reduced to what the measurement needs: the moments the data
// phase begins and ends.
class TTimingView : public TUnattendedDownloadView {
public:
    explicit TTimingView(QEventLoop& loop) : FLoop(loop) { FClock.start(); }

    void SetLamp(TLedBtnColor color) override
    {
        if (color == LedGreen)
            DataEnd = FClock.nsecsElapsed();
    }
    void ShowError(const QString& text) override { Error = text; }
    void Trace(const QString& hexText) override
    {
        if (DataStart < 0 && hexText.startsWith(QLatin1String("DD")))
            DataStart = FClock.nsecsElapsed();
    }
    void Close() override { FLoop.quit(); }

    qint64 DataStart = -1;
    qint64 DataEnd = -1;
    QString Error;

private:
    QEventLoop& FLoop;
    QElapsedTimer FClock;
};

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

QString WriteDownloadFile(const QTemporaryDir& dir, int records)
{
    TDownloadImage image;
    image.Image = QByteArray((records - 3) * 210, '\x5A');
    image.Key = QByteArray(37, 'k');
    image.Id = QByteArray("\x01\x02\x03", 3);
    image.SoftwareVersion = "bench";
    image.HardwareVersion = "bench";
    const QString fileName = dir.filePath(QStringLiteral("bench.td1"));
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(BuildDownloadFile(image));
    return fileName;
}

// Runs one download over the open link; the data phase's records per second.
double Download(TDModule& link, int records, benchmark::State& state)
{
    QTemporaryDir dir;
    QEventLoop loop;
    TTimingView view(loop);
    TDownloadSequence download(link, view);
    download.Start(WriteDownloadFile(dir, records));
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!view.Error.isEmpty() || view.DataStart < 0 || view.DataEnd < 0) {
        state.SkipWithError(view.Error.isEmpty() ? "the download did not finish" : qPrintable(view.Error));
        return 0;
    }
    const double seconds = static_cast<double>(view.DataEnd - view.DataStart) / 1e9;
    state.SetIterationTime(seconds);
    return (records - 3) / seconds;
}

// Mean period in ms of a 1 ms timer restarted from its own tick, as the
// event loop delivers it on this machine.
double TimerPeriodMs()
{
    constexpr int ticks = 1000;
    QEventLoop loop;
    TTimer timer;
    timer.SetInterval(1);
    int count = 0;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        if (++count == ticks)
            loop.quit();
        else
            timer.SetEnabled(true);
    });
    QElapsedTimer clock;
    clock.start();
    loop.exec();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / ticks;
}

// Mean time in ms from sending a data block through the link to its answer
// arriving through the link's answer hook.
double RoundTripMs(TDModule& link)
{
    const QByteArray block = QByteArray("\xDD\x01\x02\x03\x00\x00\x00\x00", 8) + QByteArray(210, '\x5A');
    constexpr int rounds = 500;
    QEventLoop loop;
    link.Window.DownloadMessage = [&loop](const QByteArray&) { loop.quit(); };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        link.SendFrame(block); // no download started: the agent refuses it at once, in a 7E answer
        loop.exec();
    }
    link.Window.DownloadMessage = nullptr;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / rounds;
}

void DownloadOverUdp(benchmark::State& state)
{
    TSimAgent agent;
    TSimUdpLine line(agent);
    const quint16 port = FreeUdpPort();
    line.Bind(QHostAddress(QStringLiteral("127.0.0.2")), port);
    TDModule link;
    link.IpNet().LocalPort = port;
    link.IpNet().RemotePort = port;
    link.Settings().CBPort = TDModule::IpNetPort;
    link.Settings().EdIpAddress = QStringLiteral("127.0.0.2");
    link.OpenComPort();
    link.PollTimer().SetEnabled(false);
    const double roundTrip = RoundTripMs(link);
    const double timerPeriod = TimerPeriodMs();
    double rate = 0;
    for (auto _ : state)
        rate = Download(link, UdpRecords, state);
    const double bound = 1000.0 / (1.0 + roundTrip);
    state.counters["records_per_second"] = rate;
    state.counters["round_trip_ms"] = roundTrip;
    state.counters["pacing_bound_records_per_second"] = bound;
    state.counters["share_of_bound"] = rate / bound;
    // How long the 1 ms timer really takes here, for reading the share.
    state.counters["timer_period_ms"] = timerPeriod;
}

void DownloadOverPty(benchmark::State& state)
{
    TSimAgent agent;
    TSimSerialLine simLine(agent);
    TPseudoTerminal line;
    QObject::connect(&line, &TPseudoTerminal::bytesReceived, &line, [&] { simLine.Feed(line.TakeReceived()); });
    simLine.Write = [&line](const QByteArray& bytes) { line.Write(bytes); };
    qputenv("ZENTREL_COM1", line.SlavePath().toLocal8Bit());
    TDModule link;
    link.Settings().CBPort = 1;
    link.OpenComPort();
    double rate = 0;
    for (auto _ : state)
        rate = Download(link, PtyRecords, state);
    const double lineMs = (DataFrameBytes + AckFrameBytes) / LineBytesPerSecond * 1000.0;
    state.counters["records_per_second"] = rate;
    state.counters["line_bound_records_per_second"] = 1000.0 / lineMs;
    state.counters["line_and_pacing_bound_records_per_second"] = 1000.0 / (lineMs + 1.0 + link.APD().TxDelay());
}

} // namespace

BENCHMARK(DownloadOverUdp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DownloadOverPty)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.agent.warning=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
