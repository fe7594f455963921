#pragma once

#include <QString>

#include <optional>

namespace LogFileDialog {

// The save-file dialog for a log output: proposes proposedName, refuses
// read-only files and, with confirmOverwrite, asks before replacing a file.
// Nothing when the operator cancels.
std::optional<QString> Ask(const QString& proposedName, bool confirmOverwrite);

} // namespace LogFileDialog
