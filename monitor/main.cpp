#include "Application.h"
#include "CommandLine.h"
#include "Connection.h"
#include "DataDirectory.h"
#include "HeadlessMonitor.h"
#include "LinkHead.h"
#include "LinkMetrics.h"
#include "LinkNames.h"
#include "MainWindow.h"
#include "MetricsServer.h"
#include "MonitorOptions.h"
#include "ProgramStart.h"
#include "TerminationSignals.h"
#include "Translation.h"
#include "Vendorize.h"

#include <QTimer>

#include <cstdio>

namespace {

// Without windows the program needs no display: it picks a platform that
// draws nowhere unless one such was chosen already.
void ChooseHeadlessPlatform()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen != "offscreen" && chosen != "minimal")
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The connections named on the command line open as if chosen in the New
// Connection dialog, once the event loop runs so errors reach the error box.
void OpenStartConnections(TfrmMain& mainWindow, const QList<TConnectTarget>& targets)
{
    for (const TConnectTarget& target : targets)
        QTimer::singleShot(0, &mainWindow, [&mainWindow, target] {
            TGivenTransport chooser(target.CreateTransport());
            mainWindow.OpenConnection(chooser, target.name);
        });
}

// SIGHUP reads the metrics' web configuration again, so a renewed
// certificate is served without a restart. Without windows the signal
// never ends the program: a service manager's reload must not stop it.
std::unique_ptr<TUnixSignals> ReloadOnHangUp(TMetricsServer* server, std::optional<TMetricsOptions>& metrics)
{
    auto hangUps = std::make_unique<TUnixSignals>(std::initializer_list<int>{SIGHUP});
    QObject::connect(hangUps.get(), &TUnixSignals::Received, [server, &metrics] {
        const QString told = server && !metrics->webConfigFile.isEmpty()
                                 ? ReloadWebConfig(*server, *metrics)
                                 : Tr("SIGHUP: there is no web configuration to read again");
        std::fprintf(stderr, "ZentrelPC: %s\n", told.toLocal8Bit().constData());
    });
    return hangUps;
}

} // namespace

int main(int argc, char** argv)
{
    const auto version = ProgramStart::ReadVersion(QStringLiteral("ZentrelPC"));
    if (!version)
        return 1;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Monitors free-space optical link heads."));
    TMonitorOptions::AddTo(parser);
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, QStringLiteral("ZentrelPC ") + version->FileVersion()))
        return *exitCode;
    QString error;
    auto options = TMonitorOptions::FromParser(parser, error);
    if (!options) {
        std::fprintf(stderr, "ZentrelPC: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options->headless)
        ChooseHeadlessPlatform();

    TApplication app(argc, argv);
    const QString cipherFault = ProgramStart::PrepareApplication();
    Translations::Install(Translations::DefaultLocaleDir());
    RegisterLinkHeadProbe();
    if (!options->dataDirectory.isEmpty())
        DataDirectory::SetOverride(options->dataDirectory);
    if (!cipherFault.isEmpty() && options->headless)
        std::fprintf(stderr, "ZentrelPC: %s\n", cipherFault.toLocal8Bit().constData());

    TQvDataModule vendors;
    TLinkMetricsList metrics;
    std::unique_ptr<TMetricsServer> metricsServer;
    if (options->metrics) {
        QString reason;
        metricsServer = ServeMetrics(*options->metrics, metrics, reason);
        if (!metricsServer) {
            std::fprintf(stderr, "ZentrelPC: %s\n", reason.toLocal8Bit().constData());
            return 1;
        }
    }
    std::unique_ptr<TUnixSignals> hangUps;
    if (options->headless || (metricsServer && !options->metrics->webConfigFile.isEmpty()))
        hangUps = ReloadOnHangUp(metricsServer.get(), options->metrics);
    TLinkMetricsList* const reported = metricsServer ? &metrics : nullptr;
    if (options->headless) {
        // Nobody could close an error box there.
        app.OnShowError = [](const QString& message) {
            std::fprintf(stderr, "ZentrelPC: %s\n", message.toLocal8Bit().constData());
        };
        return RunHeadless(options->targets, reported);
    }

    TfrmMain mainWindow(*version);
    mainWindow.ReportTo(reported);
    mainWindow.NameLinks(TLinkNames(options->targets));
    // A logout or a service stop ends the links in order, as Exit does.
    TTerminationSignals signals;
    QObject::connect(&signals, &TTerminationSignals::Received, &mainWindow, &QWidget::close);
    mainWindow.show();
    ProgramStart::ReportCipherFault(&mainWindow, cipherFault);
    OpenStartConnections(mainWindow, options->targets);
    if (!options->visualize.isEmpty())
        QTimer::singleShot(0, &mainWindow, [&mainWindow, &options] { mainWindow.ShowHistory(options->visualize); });
    const int status = app.exec();
    // Connections let go during the last events are freed before the end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
