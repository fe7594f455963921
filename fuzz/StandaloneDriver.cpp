// Runs a fuzz target without libFuzzer: every file of the seed folder, then
// a fixed number of pseudo-random inputs mutated from them.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Called once with the command line before any input runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

// Applies 1 to 8 random edits, each one of: insert a byte, remove up to 4 bytes, overwrite a byte,
// or splice. Positions range over 0..size so that an insert can append; remove and overwrite skip
// the end position.
QByteArray Mutate(QByteArray input, QRandomGenerator& random)
{
    const int edits = 1 + static_cast<int>(random.bounded(8));
    for (int i = 0; i < edits; ++i) {
        const int position = input.isEmpty() ? 0 : static_cast<int>(random.bounded(input.size() + 1));
        switch (random.bounded(4)) {
        case 0:
            input.insert(position, static_cast<char>(random.bounded(256)));
            break;
        case 1:
            if (position < input.size())
                input.remove(position, 1 + static_cast<int>(random.bounded(4)));
            break;
        case 2:
            if (position < input.size())
                input[position] = static_cast<char>(random.bounded(256));
            break;
        default:
            // The splice may repeat or drop a span: on "abcd", left(2) + mid(0) gives "ababcd".
            input = input.left(position) + input.mid(static_cast<int>(random.bounded(input.size() + 1)));
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    // The first argument is the number of mutated rounds, 10000 by default, and the second is the
    // seed folder; a non-numeric count reads as 0 through strtol, so only the seeds run.
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    // The empty input is always a seed, so the list is never empty and bounded() below always has
    // a range.
    QList<QByteArray> seeds{QByteArray()};
    if (argc > 2) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                seeds.append(file.readAll());
        }
    }
    for (const QByteArray& seed : seeds)
        Run(seed);
    QRandomGenerator random(12345); // the same inputs every run
    for (long round = 0; round < rounds; ++round)
        Run(Mutate(seeds[static_cast<int>(random.bounded(seeds.size()))], random));
    // Reached only if no target call trapped or crashed; the seed count includes the empty input.
    std::printf("%ld inputs from %lld seeds: no failure\n", rounds, static_cast<long long>(seeds.size()));
    return 0;
}
