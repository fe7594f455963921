/*
 * Checks TBits, the growable bit set used for attribute numbers, and TAttributeEvent, which wraps
 * such a set for the two attributes a device event knows. Also checks TDeviceSet, a set of device
 * pointers that answers add, remove and contains queries and offers one shared instance. Every
 * slot builds its own objects except deviceSet_isOnePerProcess, which compares the shared instance
 * with itself.
 */
#include "DeviceEvents.h"
#include "DeviceSet.h"

#include <QTest>

// Attribute sets and events, and the set of found devices.
class TestDeviceEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reads outside the size answer false and a negative SetBit is ignored. Setting bit 40 in a
    // set of size 2 grows it to 41, and clearing that bit later leaves the size at 41.
    void bits_growWhenSet_answerFalseOutside()
    {
        TBits bits(2);
        QVERIFY(!bits.Bit(-1));
        QVERIFY(!bits.Bit(2));
        bits.SetBit(-1); // ignored
        bits.SetBit(40);
        QCOMPARE(bits.Size(), 41);
        QVERIFY(bits.Bit(40));
        QCOMPARE(bits.CountSet(), 1);
        bits.SetBit(40, false);
        QCOMPARE(bits.CountSet(), 0);
        QCOMPARE(bits.Size(), 41);
    }

    void bits_include_growsAndAddsWithoutDropping()
    {
        TBits collected(2);
        collected.SetBit(0);
        TBits reply(19);
        reply.SetBit(11);
        reply.SetBit(13);
        // Include sets the size to the larger of the two, 19, and adds the other set's bits, so
        // bit 0 survives alongside 11 and 13.
        collected.Include(reply);
        QCOMPARE(collected.Size(), 19);
        QVERIFY(collected.Bit(0) && collected.Bit(11) && collected.Bit(13));
        QCOMPARE(collected.CountSet(), 3);
        collected.Include(TBits(2)); // a smaller set never shrinks it
        QCOMPARE(collected.Size(), 19);
        // ClearAll clears every bit but keeps the size of 19, so the set then equals a fresh
        // TBits(19).
        collected.ClearAll();
        QCOMPARE(collected, TBits(19));
    }

    void newAttributeSet_hasRoomForEveryAttribute()
    {
        const TBits set = TAttributeEvent::NewAttributeSet();
        // A new attribute set has one bit for each of the two attributes, with none set.
        QCOMPARE(set.Size(), 2);
        QCOMPARE(set.CountSet(), 0);
    }

    void eventFromEmptySet_isGrown_andAnswersFalseEverywhere()
    {
        const TAttributeEvent event(this, TBits());
        QCOMPARE(event.Source, static_cast<const void*>(this));
        // An event built from an empty set grows it to two bits, so MaxAttribute reads 1, and -1
        // and 2 fall outside and answer false.
        QCOMPARE(event.MaxAttribute(), 1);
        QCOMPARE(event.Attributes().Size(), 2);
        for (int number : {-1, int(TAttributeEvent::atConnection), int(TAttributeEvent::atIdentity), 2})
            QVERIFY(!event.IsSet(number));
        QCOMPARE(event.CountSet(), 0);
    }

    void event_countsOnlyItsOwnAttributes()
    {
        TBits set = TAttributeEvent::NewAttributeSet();
        set.SetBit(TAttributeEvent::atIdentity);
        // Bit 5 lies within the set but beyond MaxAttribute.
        set.SetBit(5); // beyond what a device event knows
        const TAttributeEvent event(nullptr, set);
        QVERIFY(event.IsSet(TAttributeEvent::atIdentity));
        QVERIFY(!event.IsSet(TAttributeEvent::atConnection));
        QVERIFY(!event.IsSet(5));
        // IsSet and CountSet ignore bits beyond MaxAttribute, so only atIdentity counts.
        QCOMPARE(event.CountSet(), 1);
    }

    void listenerInterfaceId_isTheFixedOne()
    {
        // The identifier is compared with a fixed value, so any change to it fails here.
        QCOMPARE(IAttributeListener::IID, QUuid(QStringLiteral("{AA23FFC1-8696-11D5-A0E1-00B0D07BC83E}")));
    }

    void deviceSet_addRemoveContains()
    {
        // The set only compares addresses; two stand-ins do for two heads.
        int first = 0, second = 0;
        auto* head = reinterpret_cast<TDevice*>(&first);
        auto* other = reinterpret_cast<TDevice*>(&second);
        TDeviceSet set;
        // A null pointer is never added or contained. Add and Remove return whether they changed
        // the set, so adding head a second time returns false.
        QVERIFY(!set.Add(nullptr));
        QVERIFY(!set.Contains(nullptr));
        QVERIFY(!set.Remove(head));
        QVERIFY(set.Add(head));
        QVERIFY(!set.Add(head));
        QVERIFY(set.Contains(head));
        QVERIFY(!set.Contains(other));
        QVERIFY(set.Add(other));
        QVERIFY(set.Remove(head));
        QVERIFY(!set.Contains(head));
        QVERIFY(set.Contains(other));
        QVERIFY(!set.Remove(head));
    }

    void deviceSet_isOnePerProcess()
    {
        // Instance returns the same object on every call.
        QCOMPARE(&TDeviceSet::Instance(), &TDeviceSet::Instance());
    }
};

QTEST_APPLESS_MAIN(TestDeviceEvents)
#include "tst_deviceevents.moc"
