#pragma once

#include <QStringList>

// The data files named on a command line or picked by the operator: a folder
// stands for the data files (".dat") directly in it, in name order; anything
// else stays as given, so a file that cannot be read is still named. Folders
// that hold no data file are added to emptyFolders when it is given.
QStringList DataFilesIn(const QStringList& paths, QStringList* emptyFolders = nullptr);
