// zentrel-datfile: what a data file of the monitor holds, its readings as
// CSV, and its chart as a picture.
#include "ChartPlot.h"
#include "DataFileList.h"
#include "DataFileReader.h"
#include "DataFileReport.h"
#include "Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <unistd.h>

namespace {

void Print(FILE* stream, const QString& text)
{
    // Output is encoded in the local 8-bit encoding, the same one main uses to decode the
    // arguments.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

void PrintFailure(const QString& name, const QString& reason)
{
    Print(stderr, QStringLiteral("zentrel-datfile: %1: %2\n").arg(name, reason));
}

int Usage(FILE* stream, int status)
{
    // Usage returns the status it is given, so callers can return it directly: help goes to stdout
    // with 0, usage errors to stderr with 2.
    Print(stream, Tr("Usage: zentrel-datfile info FILE|FOLDER...\n"
                     "       zentrel-datfile csv [--from TIME] [--to TIME] FILE|FOLDER...\n"
                     "       zentrel-datfile plot -o OUT.png|OUT.svg|OUT.pdf [--from TIME] [--to TIME]\n"
                     "                            [--size WIDTHxHEIGHT] [--title TEXT] FILE|FOLDER...\n"
                     "info shows a data file's header, its number of records and their time range;\n"
                     "csv writes the records of all files as CSV to standard output, the files in\n"
                     "the order of their first readings;\n"
                     "plot draws the chart of all files into a picture, without a display, of at\n"
                     "most 20000x20000 pixels.\n"
                     "A folder stands for the data files in it. TIME is a date (2026-12-13) or a date\n"
                     "and time (2026-12-13T08:30:00) of the local time the files store; both ends\n"
                     "are included, and a date alone as --to includes that whole day.\n"));
    return status;
}

constexpr int MaxPictureSide = 20000;

bool Drawable(const QSize& size)
{
    // Each side may be at most 20000 inclusive. So 20000x20000 is drawable, but 20001x1 is not.
    return size.width() <= MaxPictureSide && size.height() <= MaxPictureSide;
}

// Plot also carries the time range that csv uses, not only the picture settings.
struct TArguments {
    QString Command;
    QStringList Files;
    QStringList EmptyFolders;
    TPlotOptions Plot;
};

std::optional<QSize> ParseSize(const QString& text)
{
    // Examples: "800x600" gives 800 by 600. "800", "0x5", "800X600" and "1x2x3" all give nothing.
    const QStringList parts = text.split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    const QSize size(parts.value(0).toInt(&wide), parts.value(1).toInt(&high));
    if (parts.size() != 2 || !wide || !high || size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return size;
}

// The command line, or nothing when it asks for what no command does.
std::optional<TArguments> Parse(const QStringList& commandLine)
{
    // Options carry no help text because Usage prints its own. parse is used instead of process,
    // so an unknown option or a missing value yields nullopt rather than ending the program.
    QCommandLineParser parser;
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("TEXT"));
    parser.addOptions({from, to, output, size, title});
    if (!parser.parse(commandLine))
        return std::nullopt;
    TArguments arguments;
    QStringList positional = parser.positionalArguments();
    // After takeFirst, positional holds only the file and folder names.
    arguments.Command = positional.isEmpty() ? QString() : positional.takeFirst();
    arguments.Files = DataFilesIn(positional, &arguments.EmptyFolders);
    const bool plot = arguments.Command == QLatin1String("plot");
    const bool ranged = plot || arguments.Command == QLatin1String("csv");
    // Rejected cases: an unknown command, no names at all, --from or --to with info, -o, --size or
    // --title outside plot, and plot without -o. A folder without data files still passes here and
    // is reported later.
    if ((!ranged && arguments.Command != QLatin1String("info")) || positional.isEmpty()
        || (!ranged && (parser.isSet(from) || parser.isSet(to)))
        || (!plot && (parser.isSet(output) || parser.isSet(size) || parser.isSet(title)))
        || (plot && !parser.isSet(output)))
        return std::nullopt;
    TPlotOptions& options = arguments.Plot;
    // A date alone as --from means its first moment, and as --to its last. That is how --to takes
    // in the whole day.
    for (const auto& [option, end, dateAlone] :
         {std::tuple(&from, &options.Range.From, DataFileReport::TDateAlone::FirstMoment),
          std::tuple(&to, &options.Range.To, DataFileReport::TDateAlone::LastMoment)}) {
        // The parsed time is stored in the range end. A time that cannot be parsed makes the whole
        // command line invalid.
        if (parser.isSet(*option) && !(*end = DataFileReport::ParseTime(parser.value(*option), dateAlone)))
            return std::nullopt;
    }
    if (parser.isSet(size)) {
        const std::optional<QSize> parsed = ParseSize(parser.value(size));
        if (!parsed)
            return std::nullopt;
        options.Size = *parsed;
    }
    options.Output = parser.value(output);
    options.Title = parser.value(title);
    return arguments;
}

// Tells each folder named that holds no data file: it has nothing to show,
// which must not pass for a head that logged nothing. False when there was one.
bool TellEmptyFolders(const TArguments& arguments)
{
    for (const QString& folder : arguments.EmptyFolders)
        PrintFailure(folder, Tr("This folder holds no data file."));
    return arguments.EmptyFolders.isEmpty();
}

int Plot(const TArguments& arguments)
{
    // The empty folders are reported before the early return, so a plot of nothing but empty
    // folders still says why it exits with 1.
    const bool foldersHeldFiles = TellEmptyFolders(arguments);
    if (arguments.Files.isEmpty())
        return 1; // no picture of nothing
    QStringList failures;
    QString error;
    // The picture can be drawn even when some files fail. Those failures are still listed, and the
    // status is 1.
    const bool drawn = PlotDataFiles(arguments.Files, arguments.Plot, &failures, &error);
    for (const QString& failure : std::as_const(failures))
        Print(stderr, QStringLiteral("zentrel-datfile: %1\n").arg(failure));
    if (!drawn) {
        PrintFailure(arguments.Plot.Output, error);
        return 1;
    }
    return failures.isEmpty() && foldersHeldFiles ? 0 : 1;
}

int Report(const TArguments& arguments)
{
    // A closed pipe is told like any other output that cannot be written.
    std::signal(SIGPIPE, SIG_IGN);
    QFile out;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly);
    // The status starts at 1 when any folder was empty. Each failing file also sets it to 1, but
    // the remaining files are still processed.
    int status = TellEmptyFolders(arguments) ? 0 : 1;
    const auto failed = [&status](const QString& name, const QString& reason) {
        PrintFailure(name, reason);
        status = 1;
    };
    if (arguments.Command == QLatin1String("csv")) {
        for (const TDataFileFailure& failure : TCsvWriter(&out).WriteFiles(arguments.Files, arguments.Plot.Range))
            failed(failure.FileName, failure.Reason);
    } else {
        for (const QString& name : arguments.Files) {
            try {
                // Each info block is a translated "File: name" line, the report, and a blank line.
                out.write((Tr("File") + QLatin1String(": ") + name + QLatin1Char('\n')
                           + DataFileReport::Info(ReadDataFileAt(name)) + QLatin1Char('\n')).toLocal8Bit());
            } catch (const EDataFileError& e) {
                failed(name, e.Message());
            }
        }
    }
    // error is checked as well as flush, because an earlier write may have failed even when the
    // final flush succeeds.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        PrintFailure(Tr("cannot write the output"), out.errorString());
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList commandLine;
    // argv[0] is kept because QCommandLineParser::parse treats the first entry as the program
    // name.
    for (int i = 0; i < argc; ++i)
        commandLine.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<TArguments> arguments = Parse(commandLine);
    // A command line that did not parse counts as drawable. Its usage error then takes precedence
    // over the size message.
    const bool drawable = !arguments || Drawable(arguments->Plot.Size);
    const bool plot = arguments && arguments->Command == QLatin1String("plot") && drawable;
    // Pictures are drawn without a display, also where one is.
    if (plot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only plot needs QApplication for drawing; info and csv run with QCoreApplication.
    const std::unique_ptr<QCoreApplication> app =
        plot ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    Translations::Install(Translations::DefaultLocaleDir());
    // Help is recognized only as the first argument. The check runs before the nullopt test,
    // because Parse registers no help option and so rejects --help.
    if (commandLine.value(1) == QLatin1String("--help") || commandLine.value(1) == QLatin1String("-h"))
        return Usage(stdout, 0);
    if (!arguments)
        return Usage(stderr, 2);
    if (!drawable) {
        const QSize size = arguments->Plot.Size;
        // The oversized picture is reported first, then the usage text follows with status 2.
        Print(stderr, QStringLiteral("zentrel-datfile: %1\n")
                          .arg(Tr("--size %1x%2: a picture is at most %3x%3 pixels")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(MaxPictureSide)));
        return Usage(stderr, 2);
    }
    return plot ? Plot(*arguments) : Report(*arguments);
}
