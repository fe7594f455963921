/*
 * Tests DataFileReport::Info, DataFileReport::ParseTime and TCsvWriter on TDataFile values built
 * in memory, without the reader. Info writes one "Key: value" line per item. It adds class lines
 * for version 2, a time range when there are records, and the counts of what was left out only
 * when they are nonzero. TCsvWriter takes one WriteTitles call, then one WriteRecords call per
 * file, and each row names its file.
 */
#include "DataFileReport.h"

#include <QBuffer>
#include <QTest>

namespace {

// Builds a record from a QDateTime through ToTimeStamp, so the tests give times rather than raw
// date and time numbers.
TDataRecord At(const QDateTime& time, qint32 power, qint32 level)
{
    return {ToTimeStamp(time), power, level};
}

const QDate newYear(2003, 1, 1);

} // namespace

// What operators see of a data file: its summary and its records as CSV.
class TestDataFileReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void info_version2_namesClassesCountAndTimeRange()
    {
        TDataFile file;
        file.Version = 2;
        file.HeaderText = QStringLiteral("Time, Free-Space Input Power, Alarm Level, 2, 3");
        file.DeviceClass = 2;
        file.LinkHeadClass = 3;
        // Out of order, as after a clock change.
        file.Records = {At(QDateTime(newYear, QTime(12, 1)), 1, 0), At(QDateTime(newYear, QTime(11, 59, 30, 5)), 2, 0),
                        At(QDateTime(newYear, QTime(12, 0)), 3, 0)};
        // From and To are the earliest and latest stamps, not the first and last records:
        // 11:59:30.005 belongs to the second record. Milliseconds always show three digits.
        QCOMPARE(DataFileReport::Info(file), QStringLiteral("Version: 2\n"
                                                            "Header: Time, Free-Space Input Power, Alarm Level, 2, 3\n"
                                                            "Device class: 2\n"
                                                            "Link head class: 3\n"
                                                            "Records: 3\n"
                                                            "From: 2003-01-01T11:59:30.005\n"
                                                            "To: 2003-01-01T12:01:00.000\n"));
    }

    void info_version1_tellsWhatWasLeftOut()
    {
        TDataFile file;
        file.Version = 1;
        file.HeaderText = QStringLiteral("Time, A, B");
        file.SkippedRecords = 2;
        file.UnreadBytes = 1;
        // With no records there is no From or To line, and version 1 has no class lines. The
        // skipped and unread lines appear because both counts are nonzero; the version 2 case,
        // with zero counts, shows neither.
        QCOMPARE(DataFileReport::Info(file), QStringLiteral("Version: 1\n"
                                                            "Header: Time, A, B\n"
                                                            "Records: 0\n"
                                                            "Records skipped for a time outside the calendar or an alarm level outside 0..3: 2\n"
                                                            "Bytes left unread at the end: 1\n"));
    }

    // A date alone stands for its whole day: from its first moment, to its last.
    void parseTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QDateTime>("moment"); // invalid: refused
        const QDate day(2026, 12, 13);
        QTest::newRow("date as start") << QStringLiteral("2026-12-13") << false << QDateTime(day, QTime(0, 0));
        // A date alone as the last moment becomes 23:59:59.999, so a range ending on this date
        // keeps readings up to its final millisecond.
        QTest::newRow("date as end: its last millisecond")
            << QStringLiteral("2026-12-13") << true << QDateTime(day, QTime(23, 59, 59, 999));
        QTest::newRow("date and time as end keeps its time")
            << QStringLiteral("2026-12-13T08:30") << true << QDateTime(day, QTime(8, 30));
        // The time is given explicitly, so LastMoment does not move it, even at midnight.
        QTest::newRow("midnight given as time stays midnight")
            << QStringLiteral("2026-12-13T00:00:00") << true << QDateTime(day, QTime(0, 0));
        QTest::newRow("milliseconds") << QStringLiteral("2026-12-13T08:30:05.250") << false
                                      << QDateTime(day, QTime(8, 30, 5, 250));
        QTest::newRow("no date") << QStringLiteral("yesterday") << true << QDateTime();
        // The text has the date form, but February 30 does not exist, so it is refused.
        QTest::newRow("no such day") << QStringLiteral("2026-02-30") << true << QDateTime();
    }
    void parseTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, end);
        QFETCH(QDateTime, moment);
        const auto parsed = DataFileReport::ParseTime(
            text, end ? DataFileReport::TDateAlone::LastMoment : DataFileReport::TDateAlone::FirstMoment);
        // A refused text must yield no value, and an accepted one must convert back to exactly the
        // expected moment.
        QCOMPARE(parsed.has_value(), moment.isValid());
        if (parsed)
            QCOMPARE(FromTimeStamp(*parsed), moment);
    }

    // Version 1 files name no model; the 622 has only signal bars, the 155 dBm.
    void csv_oneTitleRow_thenEveryRecordOfEveryFile_translatedWhereTheModelIsKnown()
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TCsvWriter csv(&out);
        TDataFile first;
        first.Version = 1;
        first.Records = {At(QDateTime(newYear, QTime(12, 0)), -1, 3), At(QDateTime(newYear, QTime(12, 1)), 120, 0)};
        TDataFile second;
        second.Version = 2;
        second.DeviceClass = 1;
        second.LinkHeadClass = 2;
        second.Records = {At(QDateTime(QDate(2026, 7, 4), QTime(0, 0, 0, 1)), 72, 2)};
        TDataFile third;
        third.Version = 2;
        third.DeviceClass = 2;
        third.LinkHeadClass = 1;
        third.Records = {At(QDateTime(newYear, QTime(0, 0)), 131, 0), At(QDateTime(newYear, QTime(0, 1)), 160, 1)};
        // A copy of third with only the device class changed. An unrecognised class leaves value
        // and unit empty, while time, power and level are still written.
        TDataFile unknownModel = third;
        unknownModel.DeviceClass = 254;
        csv.WriteTitles();
        csv.WriteRecords(QStringLiteral("li000001.dat"), first);
        // The path holds a comma and quotes, so the field is wrapped in quotes with each inner
        // quote doubled.
        csv.WriteRecords(QStringLiteral("Data/FSO, \"A\"/li000002.dat"), second);
        csv.WriteRecords(QStringLiteral("li000003.dat"), third);
        csv.WriteRecords(QStringLiteral("li000004.dat"), unknownModel);
        // Version 1 rows and the unknown class have empty value and unit. Class pair 1/2 gives
        // bars (power 72 as 5). Pair 2/1 gives dBm (131 as -33, 160 as -29). Files follow one
        // another under a single title row.
        QCOMPARE(bytes, QByteArray("file,time,power,value,unit,alarm_level\n"
                                   "li000001.dat,2003-01-01T12:00:00.000,-1,,,3\n"
                                   "li000001.dat,2003-01-01T12:01:00.000,120,,,0\n"
                                   "\"Data/FSO, \"\"A\"\"/li000002.dat\",2026-07-04T00:00:00.001,72,5,bars,2\n"
                                   "li000003.dat,2003-01-01T00:00:00.000,131,-33,dBm,0\n"
                                   "li000003.dat,2003-01-01T00:01:00.000,160,-29,dBm,1\n"
                                   "li000004.dat,2003-01-01T00:00:00.000,131,,,0\n"
                                   "li000004.dat,2003-01-01T00:01:00.000,160,,,1\n"));
    }
};

QTEST_APPLESS_MAIN(TestDataFileReport)
#include "tst_datafilereport.moc"
