/*
 * Tests ReadDataFile and ReadDataFileAt on hand-built byte streams. Each stream is a big-endian
 * header word with the version in its top byte and the text length in the rest, then the header
 * text, then 17-byte records: date, time, a count byte, power and alarm level. Each row checks the
 * version, the records kept, the records skipped and the bytes left unread. Other tests cover the
 * refusals of the reader that takes a file name, the class digits of version 2 headers, and
 * reading from the device's current position.
 */
#include "DataFileReader.h"
#include "LogFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

using namespace LogFixtures;

namespace {

// Four big-endian bytes, the byte order in which the header word and the record fields are read.
QByteArray Int32(qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Builds 17 bytes. The time is noon plus power milliseconds, so each record gets its own stamp.
// The count defaults to 2, but the reader does not use it.
QByteArray Record(qint32 power, qint32 level, quint8 count = 2)
{
    return Int32(731216) + Int32(43200000 + power) + char(count) + Int32(power) + Int32(level);
}

// Alarm level 0 and count 2 are fixed, so only the stamp decides whether the record is skipped.
QByteArray StampedRecord(qint32 date, qint32 time, qint32 power)
{
    return Int32(date) + Int32(time) + char(2) + Int32(power) + Int32(0);
}

QByteArray Header(quint8 version, const QByteArray& text)
{
    // For example, Header(3, "Time, x") gives the word 0x03000007 followed by the 7 characters.
    return Int32(qint32(quint32(version) << 24 | quint32(text.size()))) + text;
}

// "power/level" of each record read, and what was left out.
QString Summary(const TDataFile& file)
{
    QStringList parts;
    for (const TDataRecord& record : file.Records)
        parts << QStringLiteral("%1/%2").arg(record.Power).arg(record.AlarmLevel);
    return parts.join(QLatin1Char(' '));
}

// Takes the bytes by value so that the QBuffer reads a local copy that lives for the whole read.
TDataFile Read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDataFile(&buffer);
}

} // namespace

// The one reader of data files, reading them as the charts do.
class TestDataFileReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("unread");
        QTest::newRow("version 1") << version1Header + Record(-1, 3) + Record(120, 0) << 1
                                   << QStringLiteral("-1/3 120/0") << 0 << 0;
        QTest::newRow("version 2") << version2Header + Record(7, 1) << 2 << QStringLiteral("7/1") << 0 << 0;
        QTest::newRow("header only") << version2Header << 2 << QString() << 0 << 0;
        QTest::newRow("one trailing byte ignored") << version1Header + Record(5, 2) + "x" << 1 << QStringLiteral("5/2")
                                                   << 0 << 1;
        // Levels 7 and -1 fall outside 0..3, so two records are skipped and only 2/0 is read. A
        // bad record does not stop the records after it.
        QTest::newRow("alarm level 7 skipped, next read")
            << version1Header + Record(1, 7) + Record(2, 0) + Record(3, -1) << 1 << QStringLiteral("2/0") << 2 << 0;
        // Rejected: dates 0 and 3652060, both int extremes, and times -1 and 86400000 (a whole day
        // of milliseconds). Accepted edges: dates 1 and 3652059 with times 0 and 86399999. Result:
        // 7/0 8/0 and six skipped.
        QTest::newRow("stamps outside the calendar skipped, next read")
            << version1Header + StampedRecord(std::numeric_limits<qint32>::min(), 0, 1) + StampedRecord(0, 0, 2)
                   + StampedRecord(3652060, 0, 3) + StampedRecord(std::numeric_limits<qint32>::max(), 0, 4)
                   + StampedRecord(731216, -1, 5) + StampedRecord(731216, 86400000, 6) + StampedRecord(1, 0, 7)
                   + StampedRecord(3652059, 86399999, 8)
            << 1 << QStringLiteral("7/0 8/0") << 6 << 0;
        // A record is 17 bytes, so the 10 bytes of the cut-off one are left unread and counted.
        QTest::newRow("cut-off record ignored") << version1Header + Record(1, 0) + Record(2, 0).left(10) << 1
                                                << QStringLiteral("1/0") << 0 << 10;
        QTest::newRow("count byte disregarded") << version1Header + Record(1, 0, 3) + Record(2, 1, 0) << 1
                                                << QStringLiteral("1/0 2/1") << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << 0 << QString() << 0 << 0;
        // Three bytes cannot make a header word, so the version stays 0 and all 3 bytes count as
        // unread.
        QTest::newRow("header word cut off") << QByteArray::fromHex("010000") << 0 << QString() << 0 << 3;
        // left(20) keeps the 4-byte word and 16 of the 41 text characters. Version 1 is known, and
        // the 16 text bytes stay unread.
        QTest::newRow("header text cut off") << version1Header.left(20) << 1 << QString() << 0 << 16;
        // 11 header bytes plus a 17-byte record make 28. Only the 4-byte word is consumed, so the
        // other 24 are left unread.
        QTest::newRow("unknown version") << Header(3, "Time, x") + Record(1, 0) << 3 << QString() << 0 << 24;
        // Of the 44 characters, the first byte 'T' becomes the version (84) and 40 remain after
        // the four-byte word.
        QTest::newRow("text without header word") << QByteArray("Time, Free-Space Input Power, Alarm Level, 7")
                                                  << int('T') << QString() << 0 << 40;
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        const TDataFile file = Read(bytes);
        QTEST(file.Version, "version");
        QTEST(Summary(file), "records");
        QTEST(int(file.SkippedRecords), "skipped");
        QTEST(int(file.UnreadBytes), "unread");
    }

    // Named, a file must be a data file: one too short for a header word or
    // of another version must not pass for a head that logged nothing.
    void fileByName_noDataFile_refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: read
        const QString tooShort = QStringLiteral("This is no data file: it is too short for a header.");
        QTest::newRow("empty") << QByteArray() << tooShort;
        QTest::newRow("header word cut off") << QByteArray::fromHex("010000") << tooShort;
        QTest::newRow("unknown version") << Header(3, "Time, x") + Record(1, 0)
                                         << QStringLiteral("This is no data file: its header names version 3, not 1 or 2.");
        QTest::newRow("text") << QByteArray("Time, Free-Space Input Power")
                              << QStringLiteral("This is no data file: its header names version 84, not 1 or 2.");
        QTest::newRow("header only") << version2Header << QString();
        QTest::newRow("header text cut off") << version1Header.left(20) << QString();
    }
    void fileByName_noDataFile_refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        // A fresh temporary folder for each row; the file gets a logger-style name.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("li000001.dat"));
        WriteFile(path, bytes);
        // Either the read succeeds, which is allowed only when refusal is empty and must then
        // yield no records, or the EDataFileError message must equal refusal exactly.
        try {
            const TDataFile file = ReadDataFileAt(path);
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QVERIFY(file.Records.isEmpty());
        } catch (const EDataFileError& e) {
            QCOMPARE(e.Message(), refusal);
        }
    }

    void header_version2_namesClassesByItsLastCharacters()
    {
        // The classes come from single characters at the end of the text: the last one for the
        // link head class, the fourth from the end for the device class.
        const TDataFile file = Read(Header(2, "Time, A, B, 8, 5"));
        QCOMPARE(file.HeaderText, QStringLiteral("Time, A, B, 8, 5"));
        QCOMPARE(file.DeviceClass, 8);
        QCOMPARE(file.LinkHeadClass, 5);
    }

    void header_version2WithoutClassDigits_isConversionError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // The expected messages show the link head character is converted first. In "2, 10" its
        // '0' passes and the ',' four from the end fails. In "x, y" the 'y' fails first. Positions
        // before the start of the text give ''.
        QTest::newRow("two-digit class") << QByteArray("Time, A, B, 2, 10") << QStringLiteral("',' is not a valid integer value.");
        QTest::newRow("letters") << QByteArray("Time, A, B, x, y") << QStringLiteral("'y' is not a valid integer value.");
        QTest::newRow("too short") << QByteArray("1") << QStringLiteral("'' is not a valid integer value.");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("'' is not a valid integer value.");
    }
    void header_version2WithoutClassDigits_isConversionError()
    {
        QFETCH(QByteArray, text);
        try {
            Read(Header(2, text));
            QFAIL("no error");
        } catch (const EDataFileError& e) {
            QTEST(e.Message(), "message");
        }
    }

    void record_timeStampAndValuesAsStored()
    {
        const TDataFile file = Read(version1Header + newYearRecord);
        QCOMPARE(file.Records.size(), 1);
        const TDataRecord& record = file.Records.first();
        // TTimeStamp is compared as {time, date}, in that member order.
        QCOMPARE(record.Stamp, (TTimeStamp{43200000, 731216}));
        QCOMPARE(FromTimeStamp(record.Stamp), QDateTime(QDate(2003, 1, 1), QTime(12, 0)));
        QCOMPARE(record.Power, -1);
        QCOMPARE(record.AlarmLevel, 3);
    }

    void reading_startsAtTheDevicePosition()
    {
        QByteArray bytes = "junk" + version1Header + Record(4, 0);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Seeking past "junk" leaves the device at the header. The reader must start there, not at
        // byte 0.
        buffer.seek(4);
        QCOMPARE(Summary(ReadDataFile(&buffer)), QStringLiteral("4/0"));
    }
};

QTEST_APPLESS_MAIN(TestDataFileReader)
#include "tst_datafilereader.moc"
