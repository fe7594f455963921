// Throughput of the frame cipher and the hex codec, each beside a plain copy
// of the same bytes: the copy is the limit the figures are compared to.
#include "Crypter.h"
#include "HexBin.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QByteArray Bytes(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    return bytes;
}

void MemoryCopy(benchmark::State& state)
{
    const QByteArray source = Bytes(static_cast<int>(state.range(0)));
    QByteArray target(source.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), static_cast<size_t>(source.size()));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void CipherExecute(benchmark::State& state)
{
    TCrypter crypter;
    crypter.KeyType = 1;
    crypter.KeyStr = Bytes(15);
    const QByteArray data = Bytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        crypter.Action = crEncrypt;
        crypter.DataStr = data;
        benchmark::DoNotOptimize(crypter.Execute());
        benchmark::DoNotOptimize(crypter.DataStr.constData());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// Hex text of a typical agent message stream, measured in bytes produced.
void HexToBin(benchmark::State& state)
{
    const QByteArray bytes = Bytes(static_cast<int>(state.range(0)));
    const QString text = THexBin::BinToHex(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(THexBin::HexToBin(text));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void HexTextCopy(benchmark::State& state)
{
    const QString text = THexBin::BinToHex(Bytes(static_cast<int>(state.range(0))));
    QString target(text.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), text.constData(), static_cast<size_t>(text.size()) * sizeof(QChar));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

// 255 bytes is the longest frame the cipher takes.
BENCHMARK(MemoryCopy)->Arg(255);
BENCHMARK(CipherExecute)->Arg(255);
BENCHMARK(HexTextCopy)->Arg(255)->Arg(65536);
BENCHMARK(HexToBin)->Arg(255)->Arg(65536);

BENCHMARK_MAIN();
