/*
 * Parses a data file held fully in memory: a big-endian header word giving version and text
 * length, the Latin-1 header text, then fixed-size records. Records with a valid stamp and an
 * alarm level in 0..3 are kept, and other records are only counted. Bytes that fit in no record
 * are counted as unread. ReadDataFileAt opens the file through OpenDataFile, which takes a shared
 * read lock, and then turns a missing header or an unknown version into EDataFileError.
 * StampedBefore orders stamps by date, then by time of day.
 */
#include "DataFileReader.h"

#include "DataFileFormat.h"
#include "FileSharing.h"
#include "Translation.h"

#include <QFile>
#include <QtEndian>

#include <utility>

namespace {

qint32 Int32At(const char* bytes)
{
    return qFromBigEndian<qint32>(bytes);
}

int ClassDigit(const QString& headerText, qsizetype index)
{
    const QChar c = index >= 0 ? headerText.at(index) : QChar();
    // A negative index gives a null character, which is not a digit, so a header text too short
    // for its class characters throws with an empty value.
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw EDataFileError(Tr("'%1' is not a valid integer value.").arg(c.isNull() ? QString() : QString(c)));
    return c.digitValue();
}

} // namespace

TDataFile ReadDataFile(QIODevice* device)
{
    using namespace DataFileFormat;
    TDataFile file;
    const QByteArray bytes = device->readAll();
    const qsizetype size = bytes.size();
    if (size < HeaderWordSize) {
        file.UnreadBytes = size;
        return file;
    }
    const quint32 word = qFromBigEndian<quint32>(bytes.constData());
    file.Version = static_cast<int>(word >> 24);
    const qsizetype textLength = word & MaxHeaderTextLength;
    // An unknown version or a header text longer than the bytes left ends the reading, with every
    // byte after the header word counted as unread and HeaderText left empty.
    if ((file.Version != 1 && file.Version != 2) || size - HeaderWordSize < textLength) {
        file.UnreadBytes = size - HeaderWordSize;
        return file;
    }
    file.HeaderText = QString::fromLatin1(bytes.constData() + HeaderWordSize, textLength);
    if (file.Version == 2) {
        const qsizetype last = file.HeaderText.size() - 1;
        // Example: a header ending "…, 2, 7" gives link head class 7 from the last character and
        // device class 2 from the character three before it.
        file.LinkHeadClass = ClassDigit(file.HeaderText, last);
        file.DeviceClass = ClassDigit(file.HeaderText, last - 3);
    }
    qsizetype position = HeaderWordSize + textLength;
    file.Records.reserve((size - position) / RecordSize);
    // A single byte after the last record is no record; neither is a cut-off one.
    while (size - position >= RecordSize) {
        const char* record = bytes.constData() + position;
        // The count byte at offset 8 is skipped; the two values are always read at offsets 9 and
        // 13.
        const TDataRecord value{{Int32At(record + 4), Int32At(record)},
                                Int32At(record + RecordHeadSize),
                                Int32At(record + RecordHeadSize + 4)};
        if (IsValidTimeStamp(value.Stamp) && value.AlarmLevel >= 0 && value.AlarmLevel <= 3)
            file.Records.append(value);
        else
            ++file.SkippedRecords;
        position += RecordSize;
    }
    file.UnreadBytes = size - position;
    return file;
}

bool StampedBefore(const TTimeStamp& a, const TTimeStamp& b)
{
    return std::pair(a.Date, a.Time) < std::pair(b.Date, b.Time);
}

TDataFile ReadDataFileAt(const QString& fileName)
{
    QFile file(fileName);
    QString error;
    if (!OpenDataFile(file, &error))
        throw EDataFileError(error);
    TDataFile read = ReadDataFile(&file);
    // Whatever else a file may be, it must not pass for a head that logged nothing.
    if (read.Version == 0)
        throw EDataFileError(Tr("This is no data file: it is too short for a header."));
    if (read.Version != 1 && read.Version != 2)
        throw EDataFileError(Tr("This is no data file: its header names version %1, not 1 or 2.").arg(read.Version));
    return read;
}

bool OpenDataFile(QFile& file, QString* error)
{
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!FileSharing::LockForReading(file.handle())) {
        // The file is closed before returning, so a failed lock leaves no open handle.
        file.close();
        *error = Tr("Another program is writing the file and allows no reading.");
        return false;
    }
    return true;
}
