// zentrel-linkhead-sim: plays one link head on a serial line so that the
// monitor can be tried without hardware. Without --device it creates a
// pseudo-terminal and prints the device to open, e.g.
//
//   zentrel-linkhead-sim --model 622
//   ZENTREL_COM5=/dev/pts/7 ZentrelPC        (then choose COM5)
#include "SimLine.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

int IntOption(const QCommandLineParser& parser, const QString& name, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        throw std::invalid_argument("--" + name.toStdString() + " needs a whole number of 0 or more");
    return value;
}

double ProbabilityOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = true;
    const double value = parser.isSet(name) ? parser.value(name).toDouble(&ok) : 0.0;
    if (!ok || value < 0.0 || value > 1.0)
        throw std::invalid_argument("--" + name.toStdString() + " needs a probability from 0 to 1");
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrel-linkhead-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one link head on a serial line. Without --device it creates a pseudo-terminal and prints the "
        "device the monitor should open (map it to a port with ZENTREL_COM<n>=DEVICE)."));
    parser.addHelpOption();
    const auto option = [&](const char* name, const char* description, const char* value) {
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(description), QString::fromLatin1(value)});
    };
    option("model", "622, 1G-1, 1G-2, 20 (talk by themselves), 155 (answers the probe), or standard:C:S "
                    "(standard frames with class C and subclass S). Default 622.", "model");
    option("device", "Play on this serial device instead of a new pseudo-terminal.", "path");
    option("silent-after", "Fall silent after this many seconds.", "seconds");
    option("silent-for", "Speak again after this many silent seconds.", "seconds");
    option("drop-every", "Leave out every k-th frame.", "k");
    option("corrupt", "Spoil one byte of a frame with this probability.", "p");
    option("hangup-after", "Hang up the line after this many seconds, then stop.", "seconds");
    option("seed", "Seed of the fault generator.", "number");
    parser.process(app);

    try {
        TSimFaults faults;
        faults.silentAfter = IntOption(parser, QStringLiteral("silent-after"), -1);
        faults.silentFor = IntOption(parser, QStringLiteral("silent-for"), -1);
        faults.dropEvery = IntOption(parser, QStringLiteral("drop-every"), 0);
        faults.corruptProbability = ProbabilityOption(parser, QStringLiteral("corrupt"));
        faults.hangUpAfter = IntOption(parser, QStringLiteral("hangup-after"), -1);
        const auto seed = static_cast<quint32>(
            IntOption(parser, QStringLiteral("seed"), static_cast<int>(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF)));
        const QString model = parser.isSet(QStringLiteral("model")) ? parser.value(QStringLiteral("model"))
                                                                      : QStringLiteral("622");

        const std::unique_ptr<TSimLine> line = parser.isSet(QStringLiteral("device"))
                                                   ? TSimLine::OpenDevice(parser.value(QStringLiteral("device")))
                                                   : TSimLine::CreatePseudoTerminal();
        TLinkHeadSimulator simulator(*line, CreateModel(model), faults, seed);
        simulator.OnHungUp = [] { QTimer::singleShot(0, QCoreApplication::quit); };
        std::printf("%s\n", qPrintable(line->DevicePath()));
        std::fflush(stdout);
        std::fprintf(stderr, "zentrel-linkhead-sim: model %s on %s\n", qPrintable(model),
                     qPrintable(line->DevicePath()));
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentrel-linkhead-sim: %s\n", e.what());
        return 2;
    }
}
