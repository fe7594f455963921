/*
 * Builds the open errors that logging raises: a translated message naming the file or folder, then
 * the system's reason on a line of its own.
 */
#include "LogErrors.h"

#include "Translation.h"

ELogOpenError CannotOpenError(const QString& fileName, const QString& reason)
{
    // The name is filled in after translation, so translators keep the %1 placeholder.
    return ELogOpenError(Tr("%1:\nThe log file could not be created or opened.\n"
                            "Please make sure another program is not\n"
                            "accessing the file, or try another file name.")
                             .arg(fileName)
                         + QLatin1Char('\n') + reason);
}

ELogOpenError CannotMakeDirectoryError(const QString& directory, const QString& reason)
{
    return ELogOpenError(Tr("%1:\nThe folder for the data files could not be created.").arg(directory)
                         + QLatin1Char('\n') + reason);
}
