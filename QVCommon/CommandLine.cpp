/*
 * Adds the help and version options to the caller's parser and answers them, or a parse error, by
 * printing in the local 8-bit encoding. The caller then exits with the returned status.
 */
#include "CommandLine.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

std::optional<int> ParseCommandLine(QCommandLineParser& parser, int argc, char** argv,
                                    const QString& nameAndVersion)
{
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (!parser.parse(arguments)) {
        Print(stderr, parser.errorText() + QLatin1Char('\n'));
        // Status 2 means a malformed command line, with the parser's message on stderr.
        return 2;
    }
    // Also answers --help-all, which the parser may offer beside --help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Parsed before the application object exists, so name the program here.
        QString text = parser.helpText();
        text.replace(QLatin1String("<executable_name>"), QFileInfo(arguments.constFirst()).fileName());
        Print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, nameAndVersion + QLatin1Char('\n'));
        return 0;
    }
    // No option ends the program here, so the caller goes on with the parsed values.
    return std::nullopt;
}
