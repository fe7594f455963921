#pragma once

#include "DateTime.h"
#include "Exception.h"

#include <QList>

class QFile;
class QIODevice;

struct TDataRecord {
    TTimeStamp Stamp;
    qint32 Power = 0;
    qint32 AlarmLevel = 0; // 0 none, 1 information, 2 warning, 3 critical
};

// A data file as the charts show it.
struct TDataFile {
    int Version = 0; // 0 when even the header word is missing
    QString HeaderText; // empty unless complete
    // Named by the last characters of a version 2 header text.
    int DeviceClass = 0;
    int LinkHeadClass = 0;
    // Versions 1 and 2 only; records with an alarm level outside 0..3, or a
    // date and time that name no moment of the calendar, are left out.
    QList<TDataRecord> Records;
    qint64 SkippedRecords = 0;
    // Bytes at the end read as neither header nor record: a cut-off record,
    // a single trailing byte, or all of a file of unknown version.
    qint64 UnreadBytes = 0;
};

// A version 2 header whose class characters are not digits.
class EDataFileError : public Exception {
public:
    using Exception::Exception;
};

// Whether a was stamped before b.
bool StampedBefore(const TTimeStamp& a, const TTimeStamp& b);

// Reads a data file from the device's current position to its end: the
// header word, the header text, then two values per record whatever the
// count byte says, while more than one byte is left. A file cut short ends
// the reading quietly; what was read stays.
TDataFile ReadDataFile(QIODevice* device);

// Opens and reads the named data file, also while it is still being logged.
// EDataFileError with the reason, not naming the file, when it cannot be
// opened, is no data file (too short for a header word, or of a version
// other than 1 and 2) or its header names no unit.
TDataFile ReadDataFileAt(const QString& fileName);

// Opens a data file for reading while others may go on writing it. Fails
// when the program writing it allows no reading; error then tells why.
bool OpenDataFile(QFile& file, QString* error);
