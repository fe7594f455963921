#pragma once

#include "ConnectTarget.h"
#include "WebConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Where the metrics are served, the token a scrape must carry (empty: none
// asked), and the web configuration with TLS and users.
struct TMetricsOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
    QByteArray token;
    bool open = false;     // --metrics-open
    QString webConfigFile; // empty: none
    TWebConfig webConfig;  // as last read

    // Why the metrics may not be served so: an address other than loopback
    // needs a token, users or client certificates unless open; empty when
    // they may.
    QString ExposureRefusal() const;
};

// The monitor's start options: connections to open at once, data files to
// chart, the Data directory, running without windows, and serving metrics.
struct TMonitorOptions {
    QList<TConnectTarget> targets;
    QString dataDirectory; // empty: the default
    bool headless = false;
    std::optional<TMetricsOptions> metrics;
    // Data files and folders to chart at start-up (--visualize).
    QStringList visualize;

    // Adds --connect, --data-dir, --headless, --visualize and the --metrics options to the parser.
    static void AddTo(QCommandLineParser& parser);
    // The options of a parsed command line, or nothing with the reason in error.
    static std::optional<TMonitorOptions> FromParser(const QCommandLineParser& parser, QString& error);
};
