#include "Application.h"
#include "CipherTable.h"
#include "CommandLine.h"
#include "FormMain.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QMessageBox>
#include <QSettings>

#include <cstdio>

namespace {

const QString versionResource = QStringLiteral(":/version/ZentrelPAC.ver");

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configures proxy agents of free-space optical links."));
    QString nameAndVersion;
    try {
        nameAndVersion = QStringLiteral("ZentrelPAC ") + TVerInfoRes(versionResource).ProductVersion();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, nameAndVersion))
        return *exitCode;

    TApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QV"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/QVCommon/program-icon.svg")));
    const QString cipherFault =
        TCipherTable::InstallConfigured(QSettings().value(QStringLiteral("CipherTable")).toString());

    TQvDataModule vendors;
    const TVerInfoRes version(versionResource);
    TFormMain mainWindow(version);
    mainWindow.show();
    if (!cipherFault.isEmpty())
        QMessageBox::warning(&mainWindow, TFormMain::Caption(), cipherFault);

    return app.exec();
}
