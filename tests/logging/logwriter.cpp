// Logs readings into the file named on the command line as fast as it can
// and reports each one written on standard output, until it is killed.
#include "LogFixtures.h"
#include "PackedLogOutput.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    TPackedLogOutput output(QString::fromLocal8Bit(argv[1]));
    output.Initialize(LogFixtures::MetaData({2, 3}));
    output.SetOpen(true);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < 1000000; ++i) {
        output.WriteEntry(LogFixtures::Reading(start.addSecs(60 * i), i, i % 4).get());
        std::printf("%d\n", i + 1);
        std::fflush(stdout);
    }
    return 0;
}
