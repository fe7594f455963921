// Visualize with long logs: a year of one-minute readings (525,600 records)
// loaded into a chart and painted the first time, offscreen at 800 x 400,
// for one file and for three files in one chart; the repaint of a loaded
// year; and beside them the mere reading of the same file by the data file
// reader, the limit the loading is compared to. peak_MB is the process's
// peak resident memory so far. Also the live graph of a link window taking a
// point when nearly empty and when holding a full day.
#include "ChartDayGraph.h"
#include "ChartFrame.h"
#include "ChartSeries.h"
#include "ChartLine.h"
#include "DataFileReader.h"
#include "YearOfReadings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace YearOfReadings;

const QSize chartSize(800, 400);

// The year's file, written once for all benchmarks.
const QString& YearFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString name = dir.filePath(QStringLiteral("li000001.dat"));
        TPackedLogOutput output(name);
        output.Initialize(MetaData());
        output.SetOpen(true);
        for (int minute = 0; minute < minutes; ++minute)
            output.WriteEntry(Reading(minute).get());
        return name;
    }();
    return path;
}

void ReadYear(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(YearFile());
        file.open(QIODevice::ReadOnly);
        if (ReadDataFile(&file).Records.size() != minutes)
            state.SkipWithError("records lost");
    }
}

void LoadAndPaint(benchmark::State& state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        TChartFrame frame;
        frame.resize(chartSize);
        frame.show();
        for (int i = 0; i < files; ++i)
            frame.LoadFile(YearFile());
        frame.Chart()->replot();
        if (frame.Series(files - 1).Count() != minutes)
            state.SkipWithError("records lost");
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void Repaint(benchmark::State& state)
{
    TChartFrame frame;
    frame.resize(chartSize);
    frame.show();
    frame.LoadFile(YearFile());
    for (auto _ : state)
        frame.Chart()->replot();
}

// Zoomed into one day every reading of it is drawn; the rest are skipped.
void RepaintZoomedDay(benchmark::State& state)
{
    TChartFrame frame;
    frame.resize(chartSize);
    frame.show();
    frame.LoadFile(YearFile());
    const QCPRange all = frame.Chart()->xAxis->range();
    frame.Chart()->xAxis->setRange(all.center(), all.center() + 24 * 60 * 60);
    for (auto _ : state)
        frame.Chart()->replot();
}

// The link window's live graph: one more reading on a day graph already
// holding range(0) points, trimmed and repainted, as each minute does.
void AddLivePoint(benchmark::State& state)
{
    TChartFrame frame;
    frame.resize(chartSize);
    frame.show();
    TChartSeries& graph = frame.AddSeries();
    const int points = int(state.range(0));
    TDateTime now = 40000.0;
    for (int minute = 0; minute < points; ++minute, now += 1.0 / 1440)
        ChartDayGraph::Add(graph, TChartPoint{now, 150.0 + minute % 40, 0xff20c020});
    for (auto _ : state) {
        const qsizetype before = graph.Count();
        ChartDayGraph::Add(graph, TChartPoint{now, 150.0, 0xff20c020});
        frame.Chart()->replot();
        state.PauseTiming();
        if (graph.Count() > before) // keep the day's size: drop the point again
            graph.RemoveFirst(1);
        state.ResumeTiming();
        now += 1.0 / 1440;
    }
    state.counters["points"] = double(graph.Count());
}

} // namespace

BENCHMARK(AddLivePoint)->Arg(1)->Arg(1445)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadYear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadAndPaint)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RepaintZoomedDay)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    YearFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
