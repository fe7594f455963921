#pragma once

#include <QCommandLineParser>

#include <optional>

// Parses a program's command line before any window exists, so that --help,
// --version and mistakes are answered on the terminal without a display.
// Returns the exit status when the program should end right away.
std::optional<int> ParseCommandLine(QCommandLineParser& parser, int argc, char** argv,
                                    const QString& nameAndVersion);
