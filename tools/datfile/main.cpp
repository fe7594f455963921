// zentrel-datfile: what a data file of the monitor holds, and its readings as CSV.
#include "DataFileReader.h"
#include "DataFileReport.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int Usage(FILE* stream, int status)
{
    Print(stream, Tr("Usage: zentrel-datfile info FILE...\n"
                     "       zentrel-datfile csv FILE...\n"
                     "info shows a data file's header, its number of records and their time range;\n"
                     "csv writes the records of all files as CSV to standard output.\n"));
    return status;
}

// The file as read, or nothing after telling why it could not be.
std::optional<TDataFile> Read(const QString& name)
{
    QFile file(name);
    QString error;
    try {
        if (OpenDataFile(file, &error))
            return ReadDataFile(&file);
    } catch (const EDataFileError& e) {
        error = e.Message();
    }
    Print(stderr, QStringLiteral("zentrel-datfile: %1: %2\n").arg(name, error));
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Translations::Install(Translations::DefaultLocaleDir());
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--help") || arguments.value(0) == QLatin1String("-h"))
        return Usage(stdout, 0);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if ((command != QLatin1String("info") && command != QLatin1String("csv")) || arguments.isEmpty())
        return Usage(stderr, 2);

    // A closed pipe is told like any other output that cannot be written.
    std::signal(SIGPIPE, SIG_IGN);
    QFile out;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly);
    TCsvWriter csv(&out);
    if (command == QLatin1String("csv"))
        csv.WriteTitles();
    int status = 0;
    for (const QString& name : arguments) {
        const std::optional<TDataFile> file = Read(name);
        if (!file)
            status = 1;
        else if (command == QLatin1String("csv"))
            csv.WriteRecords(name, *file);
        else
            out.write((Tr("File") + QLatin1String(": ") + name + QLatin1Char('\n') + DataFileReport::Info(*file)
                       + QLatin1Char('\n')).toLocal8Bit());
    }
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        Print(stderr, QStringLiteral("zentrel-datfile: %1: %2\n").arg(Tr("cannot write the output"), out.errorString()));
        return 1;
    }
    return status;
}
