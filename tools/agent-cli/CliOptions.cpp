/*
 * Turns the command line into options. TAgentTarget::Parse reads an --agent text into a port
 * choice plus an address, UDP port or device. TCliOptions::Parse walks the arguments once, taking
 * options anywhere and every other word after the command as that command's argument. After the
 * walk, help or version ends the checks; otherwise a command must be present, with an argument
 * count in the range ArgumentCount gives. ApplyTo later copies a target into the link's settings,
 * its IP ports and its port override. Errors come back as translated text in the caller's string.
 */
#include "CliOptions.h"

#include "AgentUdp.h"
#include "DModule.h"
#include "FieldChecks.h"
#include "TCDFramer.h"
#include "Translation.h"

namespace {

// Only these words are taken as commands; any other word before the command is refused as unknown.
const QStringList Commands{QStringLiteral("info"),         QStringLiteral("show"),      QStringLiteral("read-config"),
                           QStringLiteral("write-config"), QStringLiteral("set"),       QStringLiteral("set-clock"),
                           QStringLiteral("download"),     QStringLiteral("reset")};

// How many arguments each command takes: at least, at most (-1: any).
std::pair<int, int> ArgumentCount(const QString& command)
{
    if (command == QLatin1String("show"))
        return {0, -1};
    if (command == QLatin1String("set"))
        return {1, -1};
    if (command == QLatin1String("set-clock"))
        return {0, 1};
    if (command == QLatin1String("info") || command == QLatin1String("reset"))
        return {0, 0};
    // read-config, write-config and download end here, each taking exactly one file name.
    return {1, 1};
}

} // namespace

std::optional<TAgentTarget> TAgentTarget::Parse(const QString& text)
{
    TAgentTarget target;
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    const QString rest = text.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("ip") && !rest.isEmpty()) {
        target.PortChoice = TDModule::IpNetPort;
        target.Address = rest.section(QLatin1Char(':'), 0, 0);
        // The check of the configurator's Port page.
        if (!FieldChecks::CheckIpAddress(target.Address))
            return std::nullopt;
        if (rest.contains(QLatin1Char(':'))) {
            bool ok = false;
            target.UdpPort = rest.section(QLatin1Char(':'), 1).toUShort(&ok);
            // A text above 65535 fails toUShort. Port 0 is refused because UdpPort 0 stands for
            // the default agent port.
            if (!ok || target.UdpPort == 0)
                return std::nullopt;
        }
        return target;
    }
    if (kind == QLatin1String("com")) {
        bool ok = false;
        target.PortChoice = rest.toInt(&ok);
        // COM numbers run from 1 to one below IpNetPort, so "com:0" is refused, and so is a number
        // that reaches the IP Net entry.
        if (!ok || target.PortChoice < 1 || target.PortChoice >= TDModule::IpNetPort)
            return std::nullopt;
        return target;
    }
    if (kind == QLatin1String("serial") && !rest.isEmpty()) {
        target.PortChoice = 1; // the device is named, the number only labels it
        target.Device = rest;
        return target;
    }
    return std::nullopt;
}

TAgentTarget TAgentTarget::FromSettings(const TAgentSettings& settings)
{
    TAgentTarget target;
    // Device stays empty and UdpPort stays 0, so ApplyTo clears any device override and leaves the
    // link's UDP ports as they are.
    target.PortChoice = settings.CBPort;
    target.Address = settings.EdIpAddress;
    return target;
}

QString TAgentTarget::Name() const
{
    // An IP target is named by its address even if Device is set, a serial target by its device,
    // and otherwise PortChoice 3, for example, gives "COM3".
    if (PortChoice == TDModule::IpNetPort)
        return Address;
    if (!Device.isEmpty())
        return Device;
    return QStringLiteral("COM%1").arg(PortChoice);
}

void TAgentTarget::ApplyTo(TDModule& link) const
{
    link.Settings().CBPort = PortChoice;
    link.Settings().EdIpAddress = Address;
    // Local and remote UDP ports change together, and only for an explicitly given port.
    if (UdpPort != 0) {
        link.IpNet().LocalPort = UdpPort;
        link.IpNet().RemotePort = UdpPort;
    }
    // This is assigned every time, so an empty Device clears an earlier override.
    link.APD().Port().DeviceOverride = Device;
}

std::optional<TCliOptions> TCliOptions::Parse(const QStringList& arguments, QString& error)
{
    TCliOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // value() moves i past the value it takes, so the loop never treats that value as a
        // command; at the end of the list it sets error and returns nothing.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 < arguments.size())
                return arguments[++i];
            error = Tr("%1 needs a value.").arg(argument);
            return std::nullopt;
        };
        // Once the command is known, any word not starting with "--" is an argument, even a
        // command name or "-h"; "--" options are still recognised after it. For example, "set
        // --json A/B=1" gives Json true and Arguments ["A/B=1"].
        if (!options.Command.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.Arguments << argument;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.Help = true;
        } else if (argument == QLatin1String("--version")) {
            options.Version = true;
        } else if (argument == QLatin1String("--json")) {
            options.Json = true;
        } else if (argument == QLatin1String("--yes")) {
            // Scripts may pass it; a download asks nothing anyway.
        } else if (argument == QLatin1String("--agent")) {
            const auto text = value();
            if (!text)
                return std::nullopt;
            // A later --agent replaces an earlier one.
            options.Target = TAgentTarget::Parse(*text);
            if (!options.Target) {
                error = Tr("\"%1\" names no agent: use ip:ADDRESS, com:N or serial:/dev/DEVICE.").arg(*text);
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--timeout")) {
            const auto text = value();
            if (!text)
                return std::nullopt;
            bool ok = false;
            const double seconds = text->toDouble(&ok);
            // Seconds must lie in (0, 3600]; for example, 2.5 becomes 2500 ms through qRound.
            if (!ok || seconds <= 0 || seconds > 3600) {
                error = Tr("--timeout takes seconds, more than 0.");
                return std::nullopt;
            }
            options.TimeoutMs = qRound(seconds * 1000);
        } else if (argument.startsWith(QLatin1String("--"))) {
            error = Tr("Unknown option %1.").arg(argument);
            return std::nullopt;
        } else if (Commands.contains(argument)) {
            options.Command = argument;
        } else {
            error = Tr("Unknown command %1.").arg(argument);
            return std::nullopt;
        }
    }
    // Help and version return before the command checks, so "--help" with no command, or with a
    // wrong argument count, still succeeds.
    if (options.Help || options.Version)
        return options;
    if (options.Command.isEmpty()) {
        error = Tr("No command given.");
        return std::nullopt;
    }
    const auto [least, most] = ArgumentCount(options.Command);
    // A most of -1 sets no upper limit: "show" passes with any number of pages, while "info x"
    // fails against its maximum of 0.
    if (options.Arguments.size() < least || (most >= 0 && options.Arguments.size() > most)) {
        error = Tr("Wrong number of arguments for %1.").arg(options.Command);
        return std::nullopt;
    }
    return options;
}

QString TCliOptions::HelpText()
{
    // The whole text goes through Tr as one message, so a catalogue replaces it as a unit.
    return Tr("Usage: zentrel-agent [--agent TARGET] [--json] [--timeout SECONDS] COMMAND [ARGUMENTS]\n"
              "\n"
              "Configures and upgrades a proxy agent over the configurator's agent link.\n"
              "\n"
              "Commands:\n"
              "  info                     the Device page: class, hardware, software, serial number\n"
              "  show [PAGE...]           read and print pages: ip snmp communities traps clock ziz\n"
              "                           (all of them when none is named)\n"
              "  read-config FILE         read every page and write a configuration file\n"
              "  write-config FILE        send every setting of a configuration file, read it back\n"
              "                           and report every setting that differs\n"
              "  set KEY=VALUE...         change single settings, named Section/Key as in the file\n"
              "  set-clock [now | \"YYYY-MM-DD HH:MM:SS\"]\n"
              "                           set the agent's clock (now: the computer's)\n"
              "  download FILE            load new software (a .td? file) and restart the agent\n"
              "  reset                    restart the agent\n"
              "\n"
              "Options:\n"
              "  --agent TARGET   ip:ADDRESS (UDP port 65365; ip:ADDRESS:PORT for another port),\n"
              "                   com:N or serial:/dev/DEVICE (38400 baud); without it the agent\n"
              "                   the configurator is set to\n"
              "  --json           print one JSON object instead of \"key: value\" lines\n"
              "  --timeout SECONDS  give up when the agent is silent this long (default 5)\n"
              "  --yes            accepted for scripts; nothing is asked\n"
              "  --help, --version\n"
              "\n"
              "A read the agent does not answer within a second is asked again, three times at\n"
              "most. A setting still unanswered then is printed as (no answer), and read-config\n"
              "writes no file, set sends nothing.\n"
              "\n"
              "Exit status: 0 done, 1 the agent refused, fell silent, left a setting unanswered\n"
              "or a file is bad, 2 usage error.\n"
              "\n"
              "Example:\n"
              "  zentrel-agent --agent ip:192.168.1.20 set SNMP/Location=\"Rack 4\" Traps/TrapAddr1=10.0.0.5\n");
}
