// A year of one-minute readings (525,600 records) written to a data file and
// read back, each beside a plain sequential write or read of the same bytes:
// the plain file operation is the limit the figures are compared to. Records
// go to the file one write each (nothing is held back in the program), so
// writing is bound by system calls, not by the disk.
#include "DataFileFormat.h"
#include "DataFileReader.h"
#include "PackedLogOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int yearOfMinutes = 525600;

TDataEntryRef MetaData()
{
    auto meta = std::make_shared<TMetaDataEntry>();
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Free-Space Input Power")));
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Alarm Level")));
    meta->AddChild(std::make_shared<TIntegerDataEntry>(2));
    meta->AddChild(std::make_shared<TIntegerDataEntry>(3));
    return meta;
}

std::unique_ptr<TLogEntry> Reading(int minute)
{
    auto entry = std::make_unique<TLogEntry>(40000.0 + minute / 1440.0);
    entry->AddChild(std::make_shared<TIntegerDataEntry>(minute % 256));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(minute % 4));
    return entry;
}

QString WriteYear(const QString& path)
{
    TPackedLogOutput output(path);
    output.Initialize(MetaData());
    output.SetOpen(true);
    for (int minute = 0; minute < yearOfMinutes; ++minute)
        output.WriteEntry(Reading(minute).get());
    return path;
}

qint64 FileSize(const QString& path)
{
    return QFile(path).size();
}

void WriteRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("li000001.dat"));
    for (auto _ : state)
        WriteYear(path);
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void PlainWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain"));
    const QByteArray bytes(qsizetype(yearOfMinutes) * DataFileFormat::RecordSize, 'x');
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Opens the year's data file and hands it to read, over and over.
template <class Read>
void ReadYear(benchmark::State& state, Read read)
{
    QTemporaryDir dir;
    const QString path = WriteYear(dir.filePath(QStringLiteral("li000001.dat")));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        read(file);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void ReadRecords(benchmark::State& state)
{
    ReadYear(state, [&state](QFile& file) {
        if (ReadDataFile(&file).Records.size() != yearOfMinutes)
            state.SkipWithError("records lost");
    });
}

void PlainRead(benchmark::State& state)
{
    ReadYear(state, [](QFile& file) { benchmark::DoNotOptimize(file.readAll()); });
}

} // namespace

BENCHMARK(WriteRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
