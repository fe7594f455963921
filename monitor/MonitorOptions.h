#pragma once

#include "ConnectTarget.h"

#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

// The monitor's start options: connections to open at once, the Data
// directory, and running without windows.
struct TMonitorOptions {
    QList<TConnectTarget> targets;
    QString dataDirectory; // empty: the default
    bool headless = false;

    // Adds --connect, --data-dir and --headless to the parser.
    static void AddTo(QCommandLineParser& parser);
    // The options of a parsed command line, or nothing with the reason in error.
    static std::optional<TMonitorOptions> FromParser(const QCommandLineParser& parser, QString& error);
};
