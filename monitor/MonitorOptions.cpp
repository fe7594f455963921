#include "MonitorOptions.h"

#include <QCommandLineParser>

namespace {

const QString ConnectName = QStringLiteral("connect");
const QString DataDirName = QStringLiteral("data-dir");
const QString HeadlessName = QStringLiteral("headless");
const QString VisualizeName = QStringLiteral("visualize");

} // namespace

void TMonitorOptions::AddTo(QCommandLineParser& parser)
{
    parser.addOption({ConnectName,
                      QStringLiteral("Connect to a link head at start-up, as New LinkHead would; TARGET is demo, com:N, "
                                     "serial:/dev/DEVICE or modem:NAME:NUMBER. May be given more than once."),
                      QStringLiteral("TARGET")});
    parser.addOption({DataDirName, QStringLiteral("Write the data files below DIR instead of the usual Data directory."),
                      QStringLiteral("DIR")});
    parser.addOption({HeadlessName,
                      QStringLiteral("Run without windows: log the --connect links and print their events and alarm "
                                     "changes until SIGINT or SIGTERM.")});
    parser.addOption({VisualizeName,
                      QStringLiteral("Chart the data files and link head folders named after the options at start-up, "
                                     "as Data > Visualize would.")});
    parser.addPositionalArgument(QStringLiteral("FILE|FOLDER"), QStringLiteral("Data files or folders for --visualize."),
                                 QStringLiteral("[FILE|FOLDER...]"));
}

std::optional<TMonitorOptions> TMonitorOptions::FromParser(const QCommandLineParser& parser, QString& error)
{
    TMonitorOptions options;
    for (const QString& text : parser.values(ConnectName)) {
        QString reason;
        const auto target = TConnectTarget::Parse(text, reason);
        if (!target) {
            error = QStringLiteral("bad connection target \"%1\": %2").arg(text, reason);
            return std::nullopt;
        }
        options.targets.append(*target);
    }
    options.dataDirectory = parser.value(DataDirName);
    options.headless = parser.isSet(HeadlessName);
    // A menu entry that hands on no files starts the monitor as usual.
    if (!parser.isSet(VisualizeName) && !parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("data files are charted with --visualize");
        return std::nullopt;
    }
    options.visualize = parser.positionalArguments();
    if (options.headless && !options.visualize.isEmpty()) {
        error = QStringLiteral("--visualize needs windows, it cannot go with --headless");
        return std::nullopt;
    }
    if (options.headless && options.targets.isEmpty()) {
        error = QStringLiteral("--headless needs at least one --connect TARGET");
        return std::nullopt;
    }
    return options;
}
