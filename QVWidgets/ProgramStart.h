#pragma once

#include "VerInfo.h"

#include <optional>

class QWidget;

// Start-up steps both programs share.
namespace ProgramStart {

// The version information built into the program; prints why it is missing
// and gives nothing when the program cannot start.
std::optional<TVerInfoRes> ReadVersion(const QString& programName);

// Organisation, icon and the configured cipher table, once the application
// object exists. Gives the reason the configured table was refused, if so.
QString PrepareApplication();

// Tells the operator, over the main window, that the configured cipher table
// was refused and the built-in one is used.
void ReportCipherFault(QWidget* mainWindow, const QString& fault);

} // namespace ProgramStart
