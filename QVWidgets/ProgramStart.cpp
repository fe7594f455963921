/*
 * Provides start-up helpers: reading the program's version resource, setting application-wide
 * names and the icon, installing the configured cipher table, and showing any fault that
 * installation reports.
 */
#include "ProgramStart.h"

#include "CipherTable.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>

std::optional<TVerInfoRes> ProgramStart::ReadVersion(const QString& programName)
{
    try {
        // For example, a program named "MyProg" reads ":/version/MyProg.ver".
        return TVerInfoRes(QStringLiteral(":/version/%1.ver").arg(programName));
    } catch (const Exception& e) {
        // Prints the fault to standard error and returns no version, so the caller decides whether
        // to go on.
        std::fprintf(stderr, "%s: %s\n", qPrintable(programName), e.what());
        return std::nullopt;
    }
}

QString ProgramStart::PrepareApplication()
{
    // Settings live under the program file's name, so copies keep their own.
    QApplication::setOrganizationName(QStringLiteral("QV"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/QVCommon/program-icon.svg")));
    // Ties the windows to the installed menu entry (zentrelpc.desktop).
    QGuiApplication::setDesktopFileName(QApplication::applicationName().toLower());
    // The default QSettings() uses the organization name set above, so the order matters. The
    // returned text is a fault message, and an empty text means no fault.
    return TCipherTable::InstallConfigured(QSettings().value(QStringLiteral("CipherTable")).toString());
}

void ProgramStart::ReportCipherFault(QWidget* mainWindow, const QString& fault)
{
    if (!fault.isEmpty())
        QMessageBox::warning(mainWindow, QApplication::applicationDisplayName(), fault);
}
