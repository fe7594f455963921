#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// The configurator's start options: a download file and the debug window.
// Both the Windows forms "/DL=file" and "/DEBUG" (in any case, found anywhere
// in a parameter) and the options --download=FILE and --debug are taken.
struct TStartOptions {
    QString DownloadFile; // empty when none was given
    bool Debug = false;

    // Parameters that are not options, as the program received them.
    static TStartOptions FromParameters(const QStringList& parameters);
    // Adds --download and --debug to the parser.
    static void AddTo(QCommandLineParser& parser);
    // The options of a parsed command line, its positional parameters included.
    static TStartOptions FromParser(const QCommandLineParser& parser);
};
