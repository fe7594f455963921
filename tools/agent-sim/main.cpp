// zentrel-agent-sim: a proxy agent for trying the configurator without one.
// It answers over UDP (default 127.0.0.2:65365), over a pseudo-terminal it
// creates (--pty) or over a serial device (--serial), and accepts software
// downloads, writing a finished one to --download-file. The --loss-in,
// --loss-out, --delay-max-ms and --duplicate options put a bad network in
// front of it, seeded with --seed so that a run can be repeated.
#include "HexBin.h"
#include "RawLine.h"
#include "SerialPort.h"
#include "SimAgent.h"
#include "SimLines.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

namespace {

void Say(const QString& line)
{
    // The flush makes each line, such as the pseudo-terminal's path, reach a reading process at
    // once. stdout is fully buffered when it is not a terminal.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void Fail(const QString& line)
{
    std::fprintf(stderr, "zentrel-agent-sim: %s\n", qPrintable(line));
    // exit ends the process here without returning to the event loop, so callers can treat Fail as
    // the end of every path.
    std::exit(1);
}

// A percentage option as a share of 1.
double Share(const QString& percent, const QString& option)
{
    bool number = false;
    const double value = percent.toDouble(&number);
    // Example: "12.5" gives 0.125. Text that is not a number, or any value outside 0 to 100, exits
    // the program.
    if (!number || value < 0 || value > 100)
        Fail(QStringLiteral("%1 needs a percentage from 0 to 100").arg(option));
    return value / 100;
}

// Creates a pseudo-terminal whose other end the configurator opens as its
// serial port.
void ServePty(TSimSerialLine& line, QObject* owner)
{
    TRawLine* pty = nullptr;
    try {
        // release hands ownership of the pseudo-terminal to the Qt parent set just below. Only
        // runtime_error is caught here.
        pty = TRawLine::CreatePseudoTerminal().release();
    } catch (const std::runtime_error&) {
        Fail(QStringLiteral("cannot create a pseudo-terminal"));
    }
    pty->setParent(owner);
    line.Write = [pty](const QByteArray& bytes) { pty->Write(bytes); };
    // line is captured by reference, so it must stay alive for as long as the pseudo-terminal can
    // deliver bytes. In main both live until exec returns.
    pty->OnReceived = [&line](const QByteArray& bytes) { line.Feed(bytes); };
    // The pseudo-terminal keeps its slave open too, so the line survives the
    // configurator closing and reopening its port.
    Say(QStringLiteral("serial line %1").arg(pty->DevicePath()));
}

void ServeSerial(TSimSerialLine& line, TSerialPort& port, const QString& device)
{
    port.DeviceOverride = device;
    port.BaudRate = 38400;
    // Each notification reads exactly the count reported as waiting and feeds it to the line as
    // one chunk.
    port.OnRxChar = [&line](TSerialPort& p, qint64 waiting) { line.Feed(p.Read(waiting)); };
    line.Write = [&port](const QByteArray& bytes) { port.Write(bytes); };
    try {
        // Both callbacks are installed before Open, so they are in place as soon as the port is
        // open.
        port.Open();
    } catch (const ESerialPort& failure) {
        Fail(failure.Message());
    }
    Say(QStringLiteral("serial line %1").arg(device));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrel-agent-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A proxy agent simulator for the configurator."));
    parser.addHelpOption();
    // The helper registers an option and returns a copy of it for later lookups. Giving a value
    // name makes the option take a value. A fallback becomes what value returns when the option is
    // absent. Options with neither are flags, checked with isSet.
    const auto option = [&](const char* name, const char* help, const char* value = nullptr, const char* fallback = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
        if (value)
            o.setValueName(QString::fromLatin1(value));
        if (fallback)
            o.setDefaultValue(QString::fromLatin1(fallback));
        parser.addOption(o);
        return o;
    };
    const auto address = option("address", "UDP address to answer from.", "address", "127.0.0.2");
    const auto port = option("port", "UDP port.", "port", "65365");
    const auto pty = option("pty", "Answer over a new pseudo-terminal instead of UDP.");
    const auto serial = option("serial", "Answer over this serial device (38400 baud) instead of UDP.", "device");
    const auto type = option("type", "Device type code: 00 01, 00 02 or 00 04.", "code", "00 02");
    const auto reboot = option("reboot-ms", "Silence after a reboot.", "ms", "3000");
    const auto file = option("download-file", "Write a finished download here.", "file");
    const auto busy = option("busy-every", "Answer 7E 02 (busy) to every k-th data block.", "k", "0");
    const auto refuse = option("refuse", "Refuse the download with 7E and this code (10, 11, 84, 96, 98).", "code");
    const auto refuseAt = option("refuse-at", "Step that is refused: announce, start, data or finish.", "step", "start");
    const auto silentAt = option("silent-at", "Fall silent from this download step on.", "step");
    const auto ack00 = option("ack-00", "Acknowledge downloads with 7E 00 instead of 7E 01.");
    const auto ackTwice = option("ack-resent-twice", "Acknowledge every data block that comes again twice.");
    const auto lateBlock = option("late-block", "Answer the k-th data block only after the configurator's time-out.", "k", "0");
    const auto loseAnswer = option("lose-answer", "Lose the answers to this request, such as \"D7 05\"; \"D7 05:2\" loses the first two (repeatable).", "request[:count]");
    const auto lossIn = option("loss-in", "Lose this share of the messages that come in.", "percent", "0");
    const auto lossOut = option("loss-out", "Lose this share of the answers that go out.", "percent", "0");
    const auto delayMax = option("delay-max-ms", "Delay every message, either way, by up to this long.", "ms", "0");
    const auto duplicate = option("duplicate", "Deliver this share of the messages twice, either way.", "percent", "0");
    const auto seed = option("seed", "Seed of the faults above: the same seed, the same faults.", "number", "1");
    parser.process(app);

    TSimAgent agent;
    const QByteArray code = THexBin::HexToBin(parser.value(type));
    // The type must decode to exactly two bytes, high byte first. For example, 00 04 becomes
    // DeviceType 0x0004.
    if (code.size() != 2)
        Fail(QStringLiteral("--type needs two bytes, such as 00 02"));
    agent.State.DeviceType = static_cast<quint16>(static_cast<quint8>(code[0]) << 8 | static_cast<quint8>(code[1]));
    agent.State.PrepareZiz();
    // toInt returns 0 for text that is not a number, and that 0 is used without any error.
    agent.RebootMs = parser.value(reboot).toInt();
    TSimDownloadOptions& download = agent.Download.Options;
    download.OutputFile = parser.value(file);
    download.BusyEvery = parser.value(busy).toInt();
    // The code is read as hexadecimal, so "96" becomes 0x96. Without --refuse, the value is 0.
    download.RefuseCode = static_cast<quint8>(parser.value(refuse).toUInt(nullptr, 16));
    download.RefuseAt = parser.value(refuseAt);
    download.SilentAt = parser.value(silentAt);
    download.AckWith00 = parser.isSet(ack00);
    download.AckResentTwice = parser.isSet(ackTwice);
    download.LateBlock = parser.value(lateBlock).toInt();
    // For example, "D7 05:2" gives the key bytes D7 05 with a count of 2. Without a colon the
    // count is -1.
    for (const QString& lost : parser.values(loseAnswer))
        agent.LostAnswers.insert(THexBin::HexToBin(lost.section(QLatin1Char(':'), 0, 0)),
                                 lost.contains(QLatin1Char(':')) ? lost.section(QLatin1Char(':'), 1).toInt() : -1);
    TSimFaultOptions faults;
    faults.LossIn = Share(parser.value(lossIn), QStringLiteral("--loss-in"));
    faults.LossOut = Share(parser.value(lossOut), QStringLiteral("--loss-out"));
    faults.Duplicate = Share(parser.value(duplicate), QStringLiteral("--duplicate"));
    bool number = false;
    // The same number flag is reused for the delay and the seed. Each check follows its own
    // conversion, so an earlier result cannot leak into a later check.
    faults.DelayMaxMs = parser.value(delayMax).toInt(&number);
    if (!number || faults.DelayMaxMs < 0)
        Fail(QStringLiteral("--delay-max-ms needs a number of milliseconds"));
    faults.Seed = parser.value(seed).toUInt(&number);
    if (!number)
        Fail(QStringLiteral("--seed needs a whole number"));

    // Both lines are built whichever mode is chosen, and only one of them gets connected. Each
    // calls TSimFates::Drawn itself, so each has its own generator seeded the same way.
    TSimSerialLine line(agent, faults);
    // serialPort is declared in main so that it stays open for the whole event loop.
    TSerialPort serialPort;
    TSimUdpLine udp(agent, faults);
    if (parser.isSet(pty)) {
        ServePty(line, &app);
    } else if (parser.isSet(serial)) {
        ServeSerial(line, serialPort, parser.value(serial));
    } else {
        const QHostAddress host(parser.value(address));
        // toUInt returns 0 for bad input, and the cast keeps only the low 16 bits, so 65536
        // becomes 0.
        const auto udpPort = static_cast<quint16>(parser.value(port).toUInt());
        // An address that cannot be parsed gives a null host, which fails before any bind is
        // tried.
        if (host.isNull() || !udp.Bind(host, udpPort))
            Fail(QStringLiteral("cannot listen on %1:%2 %3").arg(parser.value(address), parser.value(port), udp.ErrorText()));
        Say(QStringLiteral("udp %1:%2").arg(host.toString()).arg(udpPort));
    }
    return QCoreApplication::exec();
}
