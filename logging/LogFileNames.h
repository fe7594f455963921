#pragma once

#include <QStringList>

#include <optional>

// Where a link head's data files go and what the next one is called: one
// directory per head below the Data directory, files "li" + six digits + ".dat".
namespace LogFileNames {

// The head's directory: its class text, then " - " and the serial number
// text when one is known. Blanks and control characters at either end go; a
// "/" becomes "_" and a name of "", "." or ".." gets a "_" in front, so no
// text can lead out of dataDirectory.
QString HeadDirectory(const QString& dataDirectory, const QString& classText,
                      const std::optional<QString>& serialNumber);

// Every directory that may hold such a head's files, its own first. A head
// without a serial number text has two spellings: its class text alone and
// with " -" after it; both are read, whichever one it writes.
QStringList HeadDirectories(const QString& dataDirectory, const QString& classText,
                            const std::optional<QString>& serialNumber);

// "li000001.dat": the number with at least six digits.
QString FileNameFor(quint64 number);
// One past the highest number among the "li<digits>.dat" files in directory;
// 1 when there is none. Other ".dat" files do not count.
quint64 NextFileNumber(const QString& directory);
// Creates the first of directories with its parents and in it the data
// file numbered after the highest in any of them, empty, and gives its
// path. Never an existing file: when the next name is taken meanwhile, the
// number after it is tried. ELogOpenError, with the system's reason, when
// impossible.
QString ClaimNextFile(const QStringList& directories);

} // namespace LogFileNames
