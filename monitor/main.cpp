#include "Application.h"
#include "CommandLine.h"
#include "LinkHead.h"
#include "MainWindow.h"
#include "ProgramStart.h"
#include "Translation.h"
#include "Vendorize.h"

int main(int argc, char** argv)
{
    const auto version = ProgramStart::ReadVersion(QStringLiteral("ZentrelPC"));
    if (!version)
        return 1;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Monitors free-space optical link heads."));
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, QStringLiteral("ZentrelPC ") + version->FileVersion()))
        return *exitCode;

    TApplication app(argc, argv);
    const QString cipherFault = ProgramStart::PrepareApplication();
    Translations::Install(Translations::DefaultLocaleDir());
    RegisterLinkHeadProbe();

    TQvDataModule vendors;
    TfrmMain mainWindow(*version);
    mainWindow.show();
    ProgramStart::ReportCipherFault(&mainWindow, cipherFault);
    return app.exec();
}
