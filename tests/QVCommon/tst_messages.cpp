/*
 * Checks link messages and the byte queue. A message built from data alone gets address 0 and the
 * time of whichever time source is installed, so the first test installs a virtual clock around
 * the construction only. Messages built from one byte array share its storage. The queue hands
 * bytes back in push order and refuses to pop when empty.
 */
#include "CommMessage.h"
#include "Exception.h"
#include "TimeSource.h"
#include "VirtualClock.h"

#include <QTest>

// Link messages and the byte queue that assembles frames.
class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_fromDataAlone_hasAddressZeroAndCreationTime()
    {
        TVirtualClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12, 345)));
        TTimeSource::SetCurrent(&clock);
        const TCommMessage message(QByteArray("\x81\x02", 2));
        TTimeSource::SetCurrent(nullptr);
        QCOMPARE(message.Address, quint8(0));
        // Time of day is kept as milliseconds since midnight: for 10:11:12.345 that is ((10 * 60 +
        // 11) * 60 + 12) * 1000 + 345 = 36672345.
        QCOMPARE(message.TimeStamp.Time, ((10 * 60 + 11) * 60 + 12) * 1000 + 345);
        QCOMPARE(message.TimeStamp.Date, ToTimeStamp(QDateTime(QDate(2026, 3, 4), QTime())).Date);
        QCOMPARE(message.Data, QByteArray("\x81\x02", 2));
    }

    void messages_fromSameData_shareBytes()
    {
        const TCommBytes data("\x01\x02\x03", 3);
        const TCommMessage first(data, 7);
        const TCommMessage second(data);
        QCOMPARE(first.Address, quint8(7));
        QVERIFY(first.Data.constData() == second.Data.constData());
        QVERIFY(first.Data.isSharedWith(data));
    }

    void queue_keepsOrderAndLowBits()
    {
        TByteQueue queue;
        queue.Push(quint8(1));
        // Only the low eight bits are kept, so 0x1FF is stored as 0xFF.
        queue.Push(0x1FF);
        queue.Push('A');
        queue.PushBytes(QByteArray("\x10\x20", 2));
        QCOMPARE(queue.Count(), 5);
        QCOMPARE(queue.Pop(), quint8(1));
        QCOMPARE(queue.Pop(), quint8(0xFF));
        QCOMPARE(queue.PopAll(), QByteArray("A\x10\x20", 3));
        QVERIFY(!queue.NotEmpty());
    }

    void queue_emptyCases()
    {
        TByteQueue queue;
        QCOMPARE(queue.PopAll(), QByteArray());
        queue.PushBytes(QByteArray());
        QVERIFY(!queue.NotEmpty());
        QCOMPARE(queue.Count(), 0);
        // Popping an empty queue throws EAssertionFailed rather than yielding a zero byte.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, queue.Pop());
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"
