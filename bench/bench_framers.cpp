// Decode throughput of the three link-head framers (the standard one
// including deciphering), each printed beside a plain copy of the same
// stream and the 960 bytes/s that a 9600-baud line delivers.
#include "BasicFramer.h"
#include "FutureFramer.h"
#include "StandardFramer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr double LineBytesPerSecond = 960.0;

// A stream of frames as a head sends them: status messages of a few bytes
// and a longer identity reply now and then.
TCommBytes Stream(TFramer& sender)
{
    TCommBytes stream;
    for (int i = 0; i < 500; ++i) {
        TCommBytes data = i % 10 == 0 ? TCommBytes(33, static_cast<char>(i)) : TCommBytes(3, static_cast<char>(i));
        data[0] = static_cast<char>(0x81 + i % 8);
        stream += sender.Frame(TCommMessage(data));
    }
    return stream;
}

void Decode(benchmark::State& state, TFramer& sender, TFramer& framer)
{
    const TCommBytes stream = Stream(sender);
    for (auto _ : state) {
        framer.Receive(stream);
        while (framer.HasMessage())
            benchmark::DoNotOptimize(framer.NextMessage());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.counters["line_bytes_per_second"] = LineBytesPerSecond;
}

// What moving the same bytes costs at all: the yardstick for the framers.
void Copy(benchmark::State& state, TFramer& sender)
{
    const TCommBytes stream = Stream(sender);
    TCommBytes copy(stream.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), stream.constData(), static_cast<size_t>(stream.size()));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void StandardCopy(benchmark::State& state)
{
    TStandardHeadFramer head(3, 2);
    Copy(state, head);
}

void PlainCopy(benchmark::State& state)
{
    TBasicFramer sender;
    Copy(state, sender);
}

void StandardDecode(benchmark::State& state)
{
    TStandardHeadFramer head(3, 2);
    TStandardFramer framer;
    Decode(state, head, framer);
}

void BasicDecode(benchmark::State& state)
{
    TBasicFramer sender;
    TBasicFramer framer;
    Decode(state, sender, framer);
}

void FutureDecode(benchmark::State& state)
{
    TFutureFramer sender;
    TFutureFramer framer;
    Decode(state, sender, framer);
}

} // namespace

BENCHMARK(StandardCopy);
BENCHMARK(StandardDecode);
BENCHMARK(PlainCopy);
BENCHMARK(BasicDecode);
BENCHMARK(FutureDecode);

BENCHMARK_MAIN();
