/*
 * Turns a list of paths into data file paths: a directory becomes its .dat files in name order,
 * other paths pass unchanged, and directories with none are reported when asked.
 */
#include "DataFileList.h"

#include <QDir>
#include <QFileInfo>

QStringList DataFilesIn(const QStringList& paths, QStringList* emptyFolders)
{
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        const QDir folder(path);
        const QStringList names = folder.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
        if (names.isEmpty() && emptyFolders)
            emptyFolders->append(path);
        for (const QString& name : names)
            files.append(folder.filePath(name));
    }
    return files;
}
