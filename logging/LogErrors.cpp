#include "LogErrors.h"

#include "Translation.h"

ELogOpenError CannotOpenError(const QString& fileName)
{
    return ELogOpenError(Tr("%1:\nThe log file could not be created or opened.\n"
                            "Please make sure another program is not\n"
                            "accessing the file, or try another file name.")
                             .arg(fileName));
}
