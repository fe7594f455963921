// One start of a program for the previous-instance test: takes the guard for
// the name given, says what it found on stdout, and as the first instance
// runs until it is killed, reporting every raise request.
#include "PreviousInstance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TPreviousInstance instance(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (instance.PreviousRunning()) {
        Say(instance.RaisePrevious() ? "raised previous" : "previous unreachable");
        return 3;
    }
    instance.OnRaise = [] { Say("raise request"); };
    Say("first");
    return QCoreApplication::exec();
}
