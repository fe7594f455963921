/*
 * Derives a link head's directory names from its class and serial texts, finds the next li-number
 * across every spelling of that directory, and claims the file by exclusive creation.
 * ClaimNextFile takes the list from HeadDirectories and uses NextFileNumber and FileNameFor.
 */
#include "LogFileNames.h"

#include "LogErrors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

QString LogFileNames::HeadDirectory(const QString& dataDirectory, const QString& classText,
                                    const std::optional<QString>& serialNumber)
{
    QString name = classText;
    if (serialNumber)
        name += QLatin1String(" - ") + *serialNumber;
    // Trimming runs after the serial is appended, so an empty serial turns "Class - " into "Class
    // -"; HeadDirectories uses this for its dashed spelling.
    while (!name.isEmpty() && name.back().unicode() <= u' ')
        name.chop(1);
    while (!name.isEmpty() && name.front().unicode() <= u' ')
        name.remove(0, 1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(u'\0'), QLatin1Char('_'));
    // Neither the Data directory itself nor its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.prepend(QLatin1Char('_'));
    return dataDirectory + QLatin1Char('/') + name;
}

QStringList LogFileNames::HeadDirectories(const QString& dataDirectory, const QString& classText,
                                          const std::optional<QString>& serialNumber)
{
    const QString own = HeadDirectory(dataDirectory, classText, serialNumber);
    // For example, class "OPT" with an empty serial gives "OPT -", and with no serial gives "OPT".
    // When the head's own name equals one of these, both spellings are searched.
    const QString dashed = HeadDirectory(dataDirectory, classText, QString());
    const QString bare = HeadDirectory(dataDirectory, classText, std::nullopt);
    if (own == dashed)
        return {own, bare};
    if (own == bare)
        return {own, dashed};
    return {own};
}

QString LogFileNames::FileNameFor(quint64 number)
{
    // The width only pads: 42 gives "li000042.dat", and 1234567 gives "li1234567.dat".
    return QStringLiteral("li%1.dat").arg(number, 6, 10, QLatin1Char('0'));
}

quint64 LogFileNames::NextFileNumber(const QString& directory)
{
    static const QRegularExpression numbered(QStringLiteral("^li(\\d+)\\.dat$"),
                                             QRegularExpression::CaseInsensitiveOption);
    quint64 highest = 0;
    const QStringList names = QDir(directory).entryList({QStringLiteral("*.dat")}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        bool ok = false;
        // toULongLong fails on digits beyond the quint64 range, so such names count as nothing.
        const quint64 number = match.hasMatch() ? match.captured(1).toULongLong(&ok) : 0;
        // The maximum is skipped, so highest + 1 cannot wrap to 0.
        if (ok && number < std::numeric_limits<quint64>::max())
            highest = std::max(highest, number);
    }
    return highest + 1;
}

QString LogFileNames::ClaimNextFile(const QStringList& directories)
{
    const QString& directory = directories.first();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(directory).toStdString(), error);
    if (error)
        throw CannotMakeDirectoryError(directory, QString::fromLocal8Bit(error.message().c_str()));
    // The number continues from the highest in any spelling, so the files of both directories keep
    // one rising sequence.
    quint64 next = 1;
    for (const QString& spelling : directories)
        next = std::max(next, NextFileNumber(spelling));
    for (quint64 number = next;; ++number) {
        const QString path = directory + QLatin1Char('/') + FileNameFor(number);
        // O_EXCL fails with EEXIST when the name exists, so a file made meanwhile is skipped for
        // the next number; any other error is raised.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw CannotOpenError(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
}
