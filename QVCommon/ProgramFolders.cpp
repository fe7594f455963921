/*
 * Finds shipped folders relative to the directory of the executable.
 */
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolders::Find(const QString& name)
{
    return FindFrom(QDir(QCoreApplication::applicationDirPath()), name);
}

QString ProgramFolders::FindFrom(const QDir& programDir, const QString& name)
{
    if (programDir.exists(name))
        return programDir.filePath(name);
    // Returned without a check, so a missing install shows up as a missing folder to the caller.
    return QDir::cleanPath(programDir.filePath(QStringLiteral("../share/zentrel/") + name));
}
