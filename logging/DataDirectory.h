#pragma once

#include <QString>

// Where the monitor keeps its data files. The files once lived below the
// program's directory; on Linux they belong to the user.
namespace DataDirectory {

// The monitor's own folder in the user's data location:
// ~/.local/share/QV/ZentrelPC, whichever program asks.
QString ProgramDataLocation();
// "Data" in ProgramDataLocation, unless the operator chose another one.
QString Path();
// The directory chosen on the command line (--data-dir); a relative one is
// taken from the current directory, an empty one restores the default.
void SetOverride(const QString& directory);

} // namespace DataDirectory
