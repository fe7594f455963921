#pragma once

#include <QString>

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

// "li000001.dat": the number with at least six digits.
QString FileNameFor(quint64 number);
// One past the highest number among the "li<digits>.dat" files in directory;
// 1 when there is none. Other ".dat" files do not count.
quint64 NextFileNumber(const QString& directory);
// Creates directory with its parents and in it the next data file, empty,
// and gives its path. Never an existing file: when the next name is taken
// meanwhile, the number after it is tried. ELogOpenError when impossible.
QString ClaimNextFile(const QString& directory);

} // namespace LogFileNames
