#include "MonitorOptions.h"

#include <QCommandLineParser>

namespace {

const QString ConnectName = QStringLiteral("connect");
const QString DataDirName = QStringLiteral("data-dir");
const QString HeadlessName = QStringLiteral("headless");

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
    if (options.headless && options.targets.isEmpty()) {
        error = QStringLiteral("--headless needs at least one --connect TARGET");
        return std::nullopt;
    }
    return options;
}
