/*
 * Defines the monitor's command-line options and turns a parsed command line into TMonitorOptions,
 * rejecting bad or clashing combinations with a message in error. AddTo must register the options
 * on the parser before FromParser reads it. Metrics settings are read only with --metrics, in this
 * order: listen address, token file, web configuration, --metrics-open, then the exposure check.
 * That check refuses an address other than loopback unless a token, users, client certificates or
 * --metrics-open is given.
 */
#include "MonitorOptions.h"

#include "LinkNames.h"
#include "Translation.h"

#include <QCommandLineParser>
#include <QFile>

namespace {

const QString ConnectName = QStringLiteral("connect");
const QString DataDirName = QStringLiteral("data-dir");
const QString HeadlessName = QStringLiteral("headless");
const QString MetricsName = QStringLiteral("metrics");
const QString TokenFileName = QStringLiteral("metrics-token-file");
const QString MetricsOpenName = QStringLiteral("metrics-open");
const QString WebConfigName = QStringLiteral("metrics-web-config");
const QString VisualizeName = QStringLiteral("visualize");
// A limit in bytes, on the trimmed content of the token file.
constexpr qint64 MaxTokenSize = 4096;

// "[ADDRESS:]PORT"; an IPv6 address goes in brackets.
bool ParseListenAddress(const QString& text, TMetricsOptions& metrics, QString& error)
{
    // The last colon is used, so colons inside a bracketed IPv6 address stay in the address. For
    // example, "[::1]:9100" splits into "[::1]" and port 9100. Plain "9100" has no colon: colon is
    // -1, and mid(0) is the whole text.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // toUInt fails on empty or non-numeric text, as in "host:" or "abc", and 0 is rejected as
    // well.
    if (!ok || port < 1 || port > 65535) {
        error = QStringLiteral("--metrics needs [ADDRESS:]PORT with a port of 1 to 65535, not \"%1\"").arg(text);
        return false;
    }
    metrics.port = static_cast<quint16>(port);
    // With only a port, metrics.address keeps the value TMetricsOptions starts with.
    if (colon < 0)
        return true;
    QString address = text.left(colon);
    // Brackets are stripped only when both are present; for example, "[::1]" becomes "::1".
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    if (!metrics.address.setAddress(address)) {
        error = QStringLiteral("--metrics: \"%1\" is not an IP address").arg(address);
        return false;
    }
    return true;
}

bool ReadToken(const QString& fileName, TMetricsOptions& metrics, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the metrics token file %1: %2").arg(fileName, file.errorString());
        return false;
    }
    // One byte past the limit is read, so a longer file shows up as too large after trimming.
    // Trimming drops surrounding whitespace, so a 4096-byte token with a trailing newline (4097
    // bytes read) is accepted, while a 4097-byte token is refused.
    metrics.token = file.read(MaxTokenSize + 1).trimmed();
    // A line feed left after trimming means the file holds more than one line.
    if (metrics.token.isEmpty() || metrics.token.size() > MaxTokenSize || metrics.token.contains('\n')) {
        error = QStringLiteral("the metrics token file %1 must hold one token of at most %2 bytes")
                    .arg(fileName)
                    .arg(MaxTokenSize);
        return false;
    }
    return true;
}

std::optional<TMetricsOptions> MetricsFromParser(const QCommandLineParser& parser, QString& error)
{
    TMetricsOptions metrics;
    if (!ParseListenAddress(parser.value(MetricsName), metrics, error))
        return std::nullopt;
    // The token file is read before the web configuration; the first failure stops parsing, and
    // its message is left in error.
    if (parser.isSet(TokenFileName) && !ReadToken(parser.value(TokenFileName), metrics, error))
        return std::nullopt;
    if (parser.isSet(WebConfigName)) {
        metrics.webConfigFile = parser.value(WebConfigName);
        const auto config = TWebConfig::Load(metrics.webConfigFile, error);
        if (!config)
            return std::nullopt;
        metrics.webConfig = *config;
    }
    metrics.open = parser.isSet(MetricsOpenName);
    // An empty refusal means the exposure is accepted; otherwise the refusal text becomes the
    // error.
    error = metrics.ExposureRefusal();
    if (!error.isEmpty())
        return std::nullopt;
    return metrics;
}

} // namespace

QString TMetricsOptions::ExposureRefusal() const
{
    if (address.isLoopback() || open || !token.isEmpty() || !webConfig.users.empty() || webConfig.clientCertificates)
        return {};
    return Tr("serving metrics on %1 would show every link's readings to anyone who can reach it; give "
              "--metrics-token-file FILE, users or client certificates in --metrics-web-config FILE, or "
              "--metrics-open if that is wanted")
        .arg(address.toString());
}

void TMonitorOptions::AddTo(QCommandLineParser& parser)
{
    parser.addOption({ConnectName,
                      QStringLiteral("Connect to a link head at start-up, as New LinkHead would; TARGET is demo, com:N, "
                                     "serial:/dev/DEVICE or modem:NAME:NUMBER, optionally NAME=TARGET to name the "
                                     "link. May be given more than once."),
                      QStringLiteral("TARGET")});
    parser.addOption({DataDirName, QStringLiteral("Write the data files below DIR instead of the usual Data directory."),
                      QStringLiteral("DIR")});
    parser.addOption({HeadlessName,
                      QStringLiteral("Run without windows: log the --connect links and print their events and alarm "
                                     "changes until SIGINT or SIGTERM.")});
    parser.addOption({MetricsName,
                      QStringLiteral("Serve the links' readings and alarms for Prometheus at "
                                     "http://ADDRESS:PORT/metrics (ADDRESS 127.0.0.1 unless given)."),
                      QStringLiteral("[ADDRESS:]PORT")});
    parser.addOption({TokenFileName,
                      QStringLiteral("Serve the metrics only to requests carrying the token in FILE as "
                                     "\"Authorization: Bearer TOKEN\"."),
                      QStringLiteral("FILE")});
    parser.addOption({WebConfigName,
                      QStringLiteral("Serve the metrics as the Prometheus exporters' web configuration FILE says: "
                                     "TLS (tls_server_config) and users with bcrypt hashes (basic_auth_users). "
                                     "Read again on SIGHUP."),
                      QStringLiteral("FILE")});
    parser.addOption({MetricsOpenName,
                      QStringLiteral("Serve the metrics on an address other than loopback without a token, users "
                                     "or client certificates.")});
    parser.addOption({VisualizeName,
                      QStringLiteral("Chart the data files and link head folders named after the options at start-up, "
                                     "as Data > Visualize would.")});
    parser.addPositionalArgument(QStringLiteral("FILE|FOLDER"), QStringLiteral("Data files or folders for --visualize."),
                                 QStringLiteral("[FILE|FOLDER...]"));
}

std::optional<TMonitorOptions> TMonitorOptions::FromParser(const QCommandLineParser& parser, QString& error)
{
    TMonitorOptions options;
    // Targets are parsed in the order given, and the first bad one stops parsing.
    for (const QString& text : parser.values(ConnectName)) {
        QString reason;
        const auto target = TConnectTarget::Parse(text, reason);
        if (!target) {
            error = QStringLiteral("bad connection target \"%1\": %2").arg(text, reason);
            return std::nullopt;
        }
        options.targets.append(*target);
    }
    // Two links of one name would be one series twice in the metrics, and
    // the same name on two windows and in the output.
    if (const QString repeated = TLinkNames::Repeated(options.targets); !repeated.isEmpty()) {
        error = QStringLiteral("the link name \"%1\" is given to more than one --connect; give each link its own")
                    .arg(repeated);
        return std::nullopt;
    }
    // When --data-dir is not given, value returns an empty string, which is stored as is.
    options.dataDirectory = parser.value(DataDirName);
    options.headless = parser.isSet(HeadlessName);
    if (parser.isSet(MetricsName)) {
        options.metrics = MetricsFromParser(parser, error);
        if (!options.metrics)
            return std::nullopt;
    } else if (parser.isSet(TokenFileName) || parser.isSet(WebConfigName) || parser.isSet(MetricsOpenName)) {
        error = QStringLiteral("--metrics-token-file, --metrics-web-config and --metrics-open need --metrics");
        return std::nullopt;
    }
    // A menu entry that hands on no files starts the monitor as usual.
    if (!parser.isSet(VisualizeName) && !parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("data files are charted with --visualize");
        return std::nullopt;
    }
    // The positional arguments are kept as given, whether they name files or folders.
    options.visualize = parser.positionalArguments();
    if (options.headless && !options.visualize.isEmpty()) {
        error = QStringLiteral("--visualize needs windows, it cannot go with --headless");
        return std::nullopt;
    }
    // With no windows and no links, a headless run would have nothing to do.
    if (options.headless && options.targets.isEmpty()) {
        error = QStringLiteral("--headless needs at least one --connect TARGET");
        return std::nullopt;
    }
    return options;
}
