#include "Application.h"
#include "CommandLine.h"
#include "FormMain.h"
#include "ProgramStart.h"
#include "Vendorize.h"

int main(int argc, char** argv)
{
    const auto version = ProgramStart::ReadVersion(QStringLiteral("ZentrelPAC"));
    if (!version)
        return 1;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configures proxy agents of free-space optical links."));
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, QStringLiteral("ZentrelPAC ") + version->ProductVersion()))
        return *exitCode;

    TApplication app(argc, argv);
    const QString cipherFault = ProgramStart::PrepareApplication();

    TQvDataModule vendors;
    TFormMain mainWindow(*version);
    mainWindow.show();
    ProgramStart::ReportCipherFault(&mainWindow, cipherFault);
    return app.exec();
}
