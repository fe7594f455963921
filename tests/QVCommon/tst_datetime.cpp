/*
 * Tests conversion between two forms. A day-count date-time is a double whose whole part counts
 * days from a day zero and whose fraction is the time of day. A TTimeStamp has a Date, a day count
 * whose first valid day is 1, and a Time in milliseconds since midnight. The two day counts differ
 * by DateDelta, and the cases pin rounding, the valid range and exact round trips.
 */
#include "DateTime.h"

#include <QTest>

#include <limits>

// Day-count date-times and split time stamps, exact to the millisecond.
class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownValues_data()
    {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("time");
        QTest::newRow("day zero") << 0.0 << DateDelta << 0;
        QTest::newRow("1 Jan 0001") << -693593.0 << 1 << 0;
        QTest::newRow("noon, day two") << 2.5 << DateDelta + 2 << MSecsPerDay / 2;
        // For negative values the fraction still counts forward from midnight: -1.25 is day -1 at
        // a quarter day, not the day before at three quarters.
        QTest::newRow("negative keeps positive fraction") << -1.25 << DateDelta - 1 << MSecsPerDay / 4;
        // 1e-10 of a day is under a millisecond, so the time rounds up to a whole day and carries
        // into the date. In the negative row, day -1 carries forward to day 0.
        QTest::newRow("rounds up to next day") << 5.9999999999 << DateDelta + 6 << 0;
        QTest::newRow("negative rounds up to next day") << -1.9999999999 << DateDelta << 0;
    }
    void knownValues()
    {
        QFETCH(double, dateTime);
        QFETCH(int, date);
        QFETCH(int, time);
        const TTimeStamp stamp = DateTimeToTimeStamp(dateTime);
        QCOMPARE(stamp.Date, date);
        QCOMPARE(stamp.Time, time);
    }

    void validTimeStamps_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1 Jan 0001, midnight") << 1 << 0 << true;
        QTest::newRow("31 Dec 9999, last millisecond") << 3652059 << MSecsPerDay - 1 << true;
        QTest::newRow("day before the calendar") << 0 << 0 << false;
        QTest::newRow("day after the calendar") << 3652060 << 0 << false;
        QTest::newRow("lowest day count") << std::numeric_limits<qint32>::min() << 0 << false;
        QTest::newRow("highest day count") << std::numeric_limits<qint32>::max() << 0 << false;
        QTest::newRow("time before midnight") << DateDelta << -1 << false;
        QTest::newRow("time a whole day on") << DateDelta << MSecsPerDay << false;
    }
    void validTimeStamps()
    {
        QFETCH(int, date);
        QFETCH(int, time);
        // The braces list Time first, then Date.
        QTEST(IsValidTimeStamp({time, date}), "valid");
    }

    // Whatever a file holds, converting its stamp computes without overflow.
    void extremeDayCounts_convertWithoutOverflow()
    {
        const qint32 lowest = std::numeric_limits<qint32>::min();
        const qint32 highest = std::numeric_limits<qint32>::max();
        // Even the extreme 32-bit day counts give an exact double, and a date whose offset from
        // day zero equals the count minus DateDelta.
        QCOMPARE(TimeStampToDateTime({0, lowest}), double(lowest) - DateDelta);
        QCOMPARE(TimeStampToDateTime({0, highest}), double(highest) - DateDelta);
        const QDate dayZero(1899, 12, 30);
        QCOMPARE(dayZero.daysTo(FromTimeStamp({0, lowest}).date()), qint64(lowest) - DateDelta);
        QCOMPARE(dayZero.daysTo(FromTimeStamp({0, highest}).date()), qint64(highest) - DateDelta);
    }

    void timeStamp_ofLocalDateTime()
    {
        const TTimeStamp stamp = ToTimeStamp(QDateTime(QDate(2001, 6, 1), QTime(23, 59, 59, 999)));
        QCOMPARE(stamp.Date, 730637); // days from 1 Jan 0001, counted from 1
        QCOMPARE(stamp.Time, MSecsPerDay - 1);
    }

    void roundTrip_everyMillisecondSurvives()
    {
        const QDateTime start(QDate(2026, 12, 12), QTime(0, 0));
        // The 60946 ms step is not a whole number of seconds, so the 1418 samples of one day fall
        // on varied millisecond, second and minute values.
        for (qint64 ms = 0; ms < MSecsPerDay; ms += 999 * 61 + 7) {
            const QDateTime value = start.addMSecs(ms);
            QCOMPARE(FromDateTime(ToDateTime(value)), value);
            QCOMPARE(FromTimeStamp(ToTimeStamp(value)), value);
        }
        for (int days : {-693593, -1, 0, 1, 36525, 2958465}) {
            const TTimeStamp stamp{12345678, DateDelta + days};
            // A stamp taken through the double and back must come out unchanged for every sample
            // day count.
            QCOMPARE(DateTimeToTimeStamp(TimeStampToDateTime(stamp)), stamp);
        }
    }
};

QTEST_APPLESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
