// A link head's history: a folder of 1,000 data files holding a year of
// one-minute readings in all (525,600 records), a few minutes missing
// between files. OpenFolder opens it as Data > Open a link head's history
// does and paints the window once, offscreen; peak_MB is the process's
// peak resident memory, Qt included. PlotYear runs zentrel-datfile plot on
// the folder to a PNG, from the start of the process to its exit.
#include "ChartCustomPlot.h"
#include "ChartForm.h"
#include "ChartFrame.h"
#include "YearOfReadings.h"

#include <QApplication>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace YearOfReadings;

constexpr int files = 1000;
constexpr int missingMinutes = 5;

// The folder, written once for all benchmarks.
const QString& HeadFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        int minute = 0;
        for (int file = 0; file < files; ++file) {
            TPackedLogOutput output(dir.filePath(QStringLiteral("li%1.dat").arg(file + 1, 6, 10, QLatin1Char('0'))));
            output.Initialize(MetaData());
            output.SetOpen(true);
            const int records = minutes / files + (file < minutes % files ? 1 : 0);
            for (int i = 0; i < records; ++i)
                output.WriteEntry(Reading(minute + file * missingMinutes + i).get());
            minute += records;
        }
        return dir.path();
    }();
    return path;
}

void OpenFolder(benchmark::State& state)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    for (auto _ : state) {
        TChartForm* form = ShowPerformanceHistory(area, {HeadFolder()});
        form->ChartFrame()->Chart()->replot();
        qsizetype records = 0;
        for (qsizetype i = 0; i < form->ChartFrame()->SeriesCount(); ++i)
            records += form->ChartFrame()->Series(i).Count();
        if (records != minutes)
            state.SkipWithError("records lost");
        state.PauseTiming();
        delete form->parentWidget();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void PlotYear(benchmark::State& state)
{
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess plot;
        plot.start(QStringLiteral(DATFILE_TOOL),
                   {QStringLiteral("plot"), QStringLiteral("-o"), out.filePath(QStringLiteral("year.png")), HeadFolder()});
        if (!plot.waitForFinished() || plot.exitCode() != 0)
            state.SkipWithError("plot failed");
    }
}

} // namespace

BENCHMARK(OpenFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlotYear)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    HeadFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
