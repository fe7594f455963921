/*
 * Turns the command line into start options, reading both the Windows-style slash parameters and
 * the registered double-dash options. FromParser first scans the positional parameters and then
 * lets the parsed options override or add to them, so AddTo must have run on the parser before it
 * parsed.
 */
#include "StartOptions.h"

#include <QCommandLineParser>

namespace {

const QString DownloadName = QStringLiteral("download");
const QString DebugName = QStringLiteral("debug");

} // namespace

TStartOptions TStartOptions::FromParameters(const QStringList& parameters)
{
    TStartOptions options;
    for (const QString& parameter : parameters) {
        // Matched in upper case, so /dl=fw.bin and /DL=fw.bin both give DownloadFile fw.bin; a
        // later /DL= parameter replaces an earlier one.
        const QString upper = parameter.toUpper();
        if (upper.contains(QLatin1String("/DL=")))
            options.DownloadFile = parameter.mid(4); // the path keeps its case
        if (upper.contains(QLatin1String("/DEBUG")))
            options.Debug = true;
    }
    return options;
}

void TStartOptions::AddTo(QCommandLineParser& parser)
{
    parser.addOption({DownloadName, QStringLiteral("Offer FILE for the next firmware upgrade (also /DL=FILE)."),
                      QStringLiteral("FILE")});
    parser.addOption({DebugName, QStringLiteral("Show the download traffic in a debug window (also /DEBUG).")});
    parser.addPositionalArgument(QStringLiteral("/DL=FILE /DEBUG"), QStringLiteral("The same options as written on Windows."),
                                 QStringLiteral("[/DL=FILE] [/DEBUG]"));
}

TStartOptions TStartOptions::FromParser(const QCommandLineParser& parser)
{
    TStartOptions options = FromParameters(parser.positionalArguments());
    // An explicit --download wins over any /DL= parameter.
    if (parser.isSet(DownloadName))
        options.DownloadFile = parser.value(DownloadName);
    options.Debug = options.Debug || parser.isSet(DebugName);
    return options;
}
