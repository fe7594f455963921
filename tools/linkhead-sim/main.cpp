// zentrel-linkhead-sim: plays one link head on a serial line so that the
// monitor can be tried without hardware. Without --device it creates a
// pseudo-terminal and prints the device to open, e.g.
//
//   zentrel-linkhead-sim --model 622
//   ZENTREL_COM5=/dev/pts/7 ZentrelPC        (then choose COM5)
//
// The 155 model answers every request and command of its protocol; its
// options choose firmware, serial number, temperature and power with their
// drift, and how long the far side takes to switch its loopback, e.g.
//
//   zentrel-linkhead-sim --model 155 --firmware "SIM155 V4.16.2" --power-drift 3
#include "RawLine.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Reads an optional whole-number option and returns the fallback when the option is absent.
// Negative and unparsable values are refused, so the -1 that means "never" in TSimFaults can come
// only from the fallback, never from the command line.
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

// Works like IntOption for fractional values, with an inclusive range of 0 to most. "--corrupt 1"
// is accepted, and since generateDouble stays below 1 it then corrupts every frame.
double NumberOption(const QCommandLineParser& parser, const QString& name, double fallback, double most)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || value < 0.0 || value > most)
        throw std::invalid_argument("--" + name.toStdString() + " needs a number from 0 to " +
                                    QString::number(most).toStdString());
    return value;
}

// Adds an upper bound to IntOption's checks: with most 98, --temperature 99 fails while 98 passes.
int BoundedOption(const QCommandLineParser& parser, const QString& name, int fallback, int most)
{
    const int value = IntOption(parser, name, fallback);
    if (value > most)
        throw std::invalid_argument("--" + name.toStdString() + " needs a whole number from 0 to " +
                                    std::to_string(most));
    return value;
}

QByteArray TextOption(const QCommandLineParser& parser, const QString& name, const QByteArray& fallback)
{
    if (!parser.isSet(name))
        return fallback;
    const QString text = parser.value(name);
    // The length counts UTF-16 units, and requiring every unit below 0x80 makes toLatin1 give
    // exactly one byte per character with nothing lost.
    if (text.size() > 16 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        throw std::invalid_argument("--" + name.toStdString() + " needs at most 16 ASCII characters");
    return text.toLatin1();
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
    // Every option added through this helper takes a value; ignore-commands is added on its own
    // because it is a bare flag.
    const auto option = [&](const char* name, const char* description, const char* value) {
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(description), QString::fromLatin1(value)});
    };
    option("model", "622, 1G-1, 1G-2, 20 (talk by themselves), 155 (answers requests and commands), or "
                    "standard:C:S (standard frames with class C and subclass S). Default 622.", "model");
    option("device", "Play on this serial device instead of a new pseudo-terminal.", "path");
    option("silent-after", "Fall silent after this many seconds.", "seconds");
    option("silent-for", "Speak again after this many silent seconds.", "seconds");
    option("drop-every", "Leave out every k-th frame.", "k");
    option("corrupt", "Spoil one byte of a frame with this probability.", "p");
    option("hangup-after", "Hang up the line after this many seconds, then stop.", "seconds");
    option("seed", "Seed of the fault generator and the drifts.", "number");
    option("firmware", "Firmware version an answering head reports (at most 16 characters; one ending "
                       "in 4.16.2 plays old firmware).", "text");
    option("serial", "Serial number an answering head reports (at most 16 characters; an S as seventh "
                     "character plays a head without cable test).", "text");
    option("temperature", "Internal temperature in degrees Celsius, 0 to 98 (default 35).", "degrees");
    option("temperature-drift", "The temperature drifts by at most this much a second.", "degrees");
    option("power", "Received power reading, 0 to 255 (default 150; below 10 the signal is lost, above 230 "
                    "the receiver is overloaded).", "reading");
    option("power-drift", "The power reading drifts by at most this much a second.", "units");
    option("loopback-settle", "Seconds the far side takes to switch its loopback (default 3).", "seconds");
    parser.addOption({QStringLiteral("ignore-commands"),
                      QStringLiteral("Leave the loopback and test-pattern commands unanswered.")});
    // process ends the program itself on --help or on an unknown option, before any line is made.
    parser.process(app);

    // Bad option values and an unknown model throw inside this block, and the program ends with
    // status 2.
    try {
        TSimFaults faults;
        faults.silentAfter = IntOption(parser, QStringLiteral("silent-after"), -1);
        faults.silentFor = IntOption(parser, QStringLiteral("silent-for"), -1);
        faults.dropEvery = IntOption(parser, QStringLiteral("drop-every"), 0);
        faults.corruptProbability = NumberOption(parser, QStringLiteral("corrupt"), 0.0, 1.0);
        faults.hangUpAfter = IntOption(parser, QStringLiteral("hangup-after"), -1);
        const auto seed = static_cast<quint32>(
            IntOption(parser, QStringLiteral("seed"), static_cast<int>(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF)));
        const QString model = parser.isSet(QStringLiteral("model")) ? parser.value(QStringLiteral("model"))
                                                                      : QStringLiteral("622");
        TSimHeadOptions head;
        head.firmware = TextOption(parser, QStringLiteral("firmware"), head.firmware);
        head.serialNumber = TextOption(parser, QStringLiteral("serial"), head.serialNumber);
        head.temperature = BoundedOption(parser, QStringLiteral("temperature"), head.temperature, 98);
        head.temperatureDrift = NumberOption(parser, QStringLiteral("temperature-drift"), 0.0, 98.0);
        head.power = BoundedOption(parser, QStringLiteral("power"), head.power, 255);
        head.powerDrift = NumberOption(parser, QStringLiteral("power-drift"), 0.0, 255.0);
        // Seconds become rounded milliseconds: 2.5 gives 2500, and the upper bound of 3600 seconds
        // gives 3600000, well inside an int.
        head.loopbackSettleMs = qRound(1000 * NumberOption(parser, QStringLiteral("loopback-settle"), 3.0, 3600.0));
        head.ignoreCommands = parser.isSet(QStringLiteral("ignore-commands"));
        head.seed = seed;

        // The line is declared before the simulator, so at the end of the scope the simulator is
        // destroyed first and unhooks itself from the line while it is still open.
        const std::unique_ptr<TRawLine> line = parser.isSet(QStringLiteral("device"))
                                                   ? TRawLine::OpenDevice(parser.value(QStringLiteral("device")))
                                                   : TRawLine::CreatePseudoTerminal();
        // CreateModel is called inside the try, so an unknown model name reaches the catch below.
        TLinkHeadSimulator simulator(*line, CreateModel(model, head), faults, seed);
        // The quit is queued rather than called, so the tick that hung up returns before the event
        // loop stops.
        simulator.OnHungUp = [] { QTimer::singleShot(0, QCoreApplication::quit); };
        // Only the device path goes to stdout, and it is flushed at once because a piped stdout is
        // buffered and the program then stays in the event loop; the note for people goes to
        // stderr.
        std::printf("%s\n", qPrintable(line->DevicePath()));
        std::fflush(stdout);
        std::fprintf(stderr, "zentrel-linkhead-sim: model %s on %s\n", qPrintable(model),
                     qPrintable(line->DevicePath()));
        // The only thing that quits the loop is the hang-up fault; without it the simulator plays
        // until the process is stopped.
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentrel-linkhead-sim: %s\n", e.what());
        return 2;
    }
}
