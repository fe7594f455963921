// zentrel-agent against the simulated agent over UDP on loopback, from the
// program's start to its exit, beside the goals (info under 0.5 s,
// read-config under 2 s) and beside the floor the agent link's pacing sets:
// the link sends one queued request 20 ms after each answer, so n requests
// take at least n x 20 ms. The program's bare start and exit (--version) is
// given too, as the part no link can save.
#include "DModule.h"
#include "SimAgent.h"
#include "SimLines.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

namespace {

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// Runs the program while the agent answers in this process; seconds from
// start to exit, or a negative value when it failed.
double RunSeconds(const QStringList& arguments)
{
    QProcess program;
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(AGENT_CLI_PROGRAM), arguments);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0 ? seconds : -1;
}

void Command(benchmark::State& state, const QStringList& command, double goalSeconds)
{
    TSimAgent agent;
    TSimUdpLine line(agent);
    const quint16 port = FreeUdpPort();
    line.Bind(QHostAddress(QStringLiteral("127.0.0.2")), port);
    const QStringList target{QStringLiteral("--agent"), QStringLiteral("ip:127.0.0.2:%1").arg(port)};
    const double bare = RunSeconds({QStringLiteral("--version")});
    double total = 0;
    int runs = 0;
    int requests = 0;
    for (auto _ : state) {
        const int before = agent.Requests();
        const double seconds = RunSeconds(target + command);
        if (seconds < 0) {
            state.SkipWithError("zentrel-agent failed");
            return;
        }
        state.SetIterationTime(seconds);
        requests = agent.Requests() - before;
        total += seconds;
        ++runs;
    }
    const double mean = total / runs;
    const double pacingFloor = requests * TDModule::AnswerInterval / 1000.0;
    state.counters["seconds"] = mean;
    state.counters["goal_seconds"] = goalSeconds;
    state.counters["share_of_goal"] = mean / goalSeconds;
    state.counters["requests"] = requests;
    state.counters["pacing_floor_seconds"] = pacingFloor;
    state.counters["bare_start_exit_seconds"] = bare;
}

void Info(benchmark::State& state)
{
    Command(state, {QStringLiteral("info")}, 0.5);
}

void ReadConfig(benchmark::State& state)
{
    const QTemporaryDir dir;
    Command(state, {QStringLiteral("read-config"), dir.filePath(QStringLiteral("bench.cfg"))}, 2.0);
}

} // namespace

BENCHMARK(Info)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadConfig)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
