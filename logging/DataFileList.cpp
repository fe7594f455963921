#include "DataFileList.h"

#include <QDir>
#include <QFileInfo>

QStringList DataFilesIn(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        const QDir folder(path);
        for (const QString& name : folder.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
            files.append(folder.filePath(name));
    }
    return files;
}
