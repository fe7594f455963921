/*
 * Finds the data directory: a process-wide override, kept as a cleaned absolute path, or else the
 * Data folder below the user's generic writable data location.
 */
#include "DataDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString overridden;

} // namespace

QString DataDirectory::ProgramDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/QV/ZentrelPC");
}

QString DataDirectory::Path()
{
    return overridden.isEmpty() ? ProgramDataLocation() + QLatin1String("/Data") : overridden;
}

void DataDirectory::SetOverride(const QString& directory)
{
    overridden = directory.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(directory));
}
