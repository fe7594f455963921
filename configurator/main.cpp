/*
 * Starts the configurator: reads the program's version, parses the command line, and gives way to
 * an already running instance before building the main window. The version is read before the
 * application object exists because the parser's version text needs it, and a cipher fault found
 * while preparing the application is reported only once the main window is shown.
 */
#include "Application.h"
#include "CommandLine.h"
#include "FormMain.h"
#include "PreviousInstance.h"
#include "ProgramSettings.h"
#include "ProgramStart.h"
#include "StartOptions.h"
#include "Vendorize.h"

int main(int argc, char** argv)
{
    const auto version = ProgramStart::ReadVersion(QStringLiteral("ZentrelPAC"));
    // Without version data the program ends with exit code 1.
    if (!version)
        return 1;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configures proxy agents of free-space optical links."));
    TStartOptions::AddTo(parser);
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, QStringLiteral("ZentrelPAC ") + version->ProductVersion()))
        return *exitCode;

    TApplication app(argc, argv);
    // A second start of the same program file brings the first one forward.
    TPreviousInstance instance(ProgramSettings::ProgramFileName());
    if (instance.PreviousRunning()) {
        instance.RaisePrevious();
        return 0;
    }
    const QString cipherFault = ProgramStart::PrepareApplication();

    TQvDataModule vendors;
    TFormMain mainWindow(*version);
    mainWindow.SetStartOptions(TStartOptions::FromParser(parser));
    mainWindow.show();
    // Set after show, it restores a minimized window and brings it to the front when a later start
    // asks.
    instance.OnRaise = [&mainWindow] {
        mainWindow.setWindowState(mainWindow.windowState() & ~Qt::WindowMinimized);
        mainWindow.show();
        mainWindow.raise();
        mainWindow.activateWindow();
    };
    ProgramStart::ReportCipherFault(&mainWindow, cipherFault);
    return app.exec();
}
