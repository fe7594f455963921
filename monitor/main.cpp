#include "Application.h"
#include "CipherTable.h"
#include "CommandLine.h"
#include "MainWindow.h"
#include "Translation.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QMessageBox>
#include <QSettings>

#include <cstdio>

namespace {

const QString versionResource = QStringLiteral(":/version/ZentrelPC.ver");

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Monitors free-space optical link heads."));
    QString nameAndVersion;
    try {
        nameAndVersion = QStringLiteral("ZentrelPC ") + TVerInfoRes(versionResource).FileVersion();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (const auto exitCode = ParseCommandLine(parser, argc, argv, nameAndVersion))
        return *exitCode;

    TApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QV"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/QVCommon/program-icon.svg")));
    Translations::Install(Translations::DefaultLocaleDir());

    const QString cipherFault =
        TCipherTable::InstallConfigured(QSettings().value(QStringLiteral("CipherTable")).toString());

    TQvDataModule vendors;
    const TVerInfoRes version(versionResource);
    TfrmMain mainWindow(version);
    mainWindow.show();
    if (!cipherFault.isEmpty())
        QMessageBox::warning(&mainWindow, TfrmMain::Caption(), cipherFault);

    return app.exec();
}
