#pragma once

#include "ConnectTarget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// The monitor's start options: connections to open at once, data files to
// chart, the Data directory, and running without windows.
struct TMonitorOptions {
    QList<TConnectTarget> targets;
    QString dataDirectory; // empty: the default
    bool headless = false;
    // Data files and folders to chart at start-up (--visualize).
    QStringList visualize;

    // Adds --connect, --data-dir, --headless and --visualize to the parser.
    static void AddTo(QCommandLineParser& parser);
    // The options of a parsed command line, or nothing with the reason in error.
    static std::optional<TMonitorOptions> FromParser(const QCommandLineParser& parser, QString& error);
};
