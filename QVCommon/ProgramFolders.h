#pragma once

#include <QString>

class QDir;

// Folders the programs ship with them, such as "locale" or "help/monitor":
// beside the executable in a build tree, share/zentrel/<name> of the prefix
// when installed (bin/ and share/ are siblings).
namespace ProgramFolders {

// The folder for the running program.
QString Find(const QString& name);
// The folder for a program in programDir.
QString FindFrom(const QDir& programDir, const QString& name);

} // namespace ProgramFolders
