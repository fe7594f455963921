/*
 * Checks alarms and alarm lists. Each TAlarm builds its identifier from a prefix and a key,
 * changes level through its raise and clear calls, and reports every change to the callback set
 * with SetOnChange. A TAlarmList creates numbered alarms, counts them by level, reduces them to
 * one summary level and forwards each change to its IAlarmListener objects; Recorder turns each
 * such event into one log line. TLinkHeadAlarms is checked as a fixed list of eleven alarms whose
 * named accessors return its items in order. Each *_data slot supplies rows to the slot of the
 * same name, which fetches them one row at a time.
 */
#include "Exception.h"
#include "LinkHeadAlarms.h"

#include <QTest>

namespace {

// Records what each alarm event showed at the moment it arrived.
class Recorder : public IAlarmListener {
public:
    // Keeps a reference to the list, so the list must outlive the recorder; the list's counts are
    // read only while an event is being handled.
    explicit Recorder(const TAlarmList& list) : FList(list) {}
    void AlarmStatusChanged(const TAlarmStatusChangedEvent& event) override
    {
        // The event's Source must be the alarm that changed, not the list that forwards the event.
        QCOMPARE(event.Source, static_cast<const void*>(&event.Alarm()));
        // The active count is read inside the callback, so the log shows whether the list updated
        // its counts before it notified listeners.
        log.append(QStringLiteral("%1 %2 %3 active=%4")
                       .arg(event.Alarm().Identifier())
                       .arg(event.Alarm().Level())
                       .arg(event.Alarm().Message())
                       .arg(FList.ActiveCount()));
    }

    QStringList log;

private:
    const TAlarmList& FList;
};

// A list of a device with three alarms.
class ThreeAlarms : public TAlarmList {
public:
    // Every alarm in this list gets the prefix XY.
    ThreeAlarms() : TAlarmList(QStringLiteral("XY"))
    {
        // The three calls give the identifiers XY001 to XY003 for items 0 to 2, as the recorded
        // logs below show.
        for (int i = 0; i < 3; ++i)
            NewAlarm();
    }
};

using Raise = void (TAlarm::*)(const QString&);

} // namespace

// Registers the member-function pointer type so that QTest data columns can hold Raise values.
Q_DECLARE_METATYPE(Raise)

// Alarms: identifiers, levels, the list's counts and summary, and listeners.
class TestAlarms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows cover both ends of the 0 to 999 key range. The key is padded with zeros to three
    // digits after the prefix, so 7 gives LH007 and 345 gives LH345.
    void identifier_hasKeyInAtLeastThreeDigits_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("0") << 0 << QStringLiteral("LH000");
        QTest::newRow("7") << 7 << QStringLiteral("LH007");
        QTest::newRow("12") << 12 << QStringLiteral("LH012");
        QTest::newRow("99") << 99 << QStringLiteral("LH099");
        QTest::newRow("345") << 345 << QStringLiteral("LH345");
        QTest::newRow("999") << 999 << QStringLiteral("LH999");
    }
    void identifier_hasKeyInAtLeastThreeDigits()
    {
        QFETCH(int, key);
        QFETCH(QString, identifier);
        // A new alarm starts cleared and inactive, with an empty message.
        const TAlarm alarm(QStringLiteral("LH"), key);
        QCOMPARE(alarm.Identifier(), identifier);
        QCOMPARE(alarm.Key(), key);
        QVERIFY(!alarm.IsActive());
        QCOMPARE(alarm.Level(), alCleared);
        QCOMPARE(alarm.Message(), QString());
    }

    void keyOutsideRange_failsAssertion()
    {
        // Both values just outside the range, -1 and 1000, must make the constructor throw; QFAIL
        // runs only if construction succeeds.
        for (int key : {-1, 1000}) {
            try {
                TAlarm alarm(QStringLiteral("LH"), key);
                QFAIL("no assertion");
            } catch (const EAssertionFailed& failure) {
                QCOMPARE(failure.Message(), QStringLiteral("Key value must be between 0 and 999 inclusive "
                                                           "(QVDevice/DeviceAlarms)"));
            }
        }
    }

    void levels_data()
    {
        QTest::addColumn<Raise>("raise");
        QTest::addColumn<int>("level");
        // The level numbers that levels() compares are 1 for critical, 2 for warning, 3 for
        // information and 0 for cleared.
        QTest::newRow("critical") << &TAlarm::RaiseCritical << 1;
        QTest::newRow("warning") << &TAlarm::RaiseWarning << 2;
        QTest::newRow("information") << &TAlarm::RaiseInformation << 3;
        QTest::newRow("clear") << &TAlarm::Clear << 0;
    }
    void levels()
    {
        QFETCH(Raise, raise);
        QFETCH(int, level);
        TAlarm alarm(QStringLiteral("LH"), 1);
        // Raising a warning before the callback is attached gives every row a prior state. The
        // warning row therefore shows that raising the level an alarm already has is still
        // reported exactly once.
        alarm.RaiseWarning(QStringLiteral("before"));
        int changes = 0;
        alarm.SetOnChange([&](TAlarm& changed) {
            QCOMPARE(&changed, &alarm);
            ++changes;
        });
        (alarm.*raise)(QStringLiteral("now"));
        // Clear also stores its message, so Message() reads "now" in every row, and only level 0
        // counts as inactive.
        QCOMPARE(int(alarm.Level()), level);
        QCOMPARE(alarm.IsActive(), level != 0);
        QCOMPARE(alarm.Message(), QStringLiteral("now"));
        QCOMPARE(changes, 1);
    }

    void everyChange_isReported_withCountsAlreadyUpdated()
    {
        ThreeAlarms list;
        auto recorder = std::make_shared<Recorder>(list);
        list.AddAlarmListener(recorder);
        // Each call is reported, including a repeat at the same level. Clearing is reported with
        // level 0 and with the active count already lowered: after XY003 goes critical and XY001
        // clears, one alarm stays active.
        list.Items(0).RaiseWarning(QStringLiteral("hot"));
        list.Items(0).RaiseWarning(QStringLiteral("hotter")); // same level: reported again
        list.Items(2).RaiseCritical(QStringLiteral("lost"));
        list.Items(0).Clear(QStringLiteral("fine"));
        QCOMPARE(recorder->log, QStringList({QStringLiteral("XY001 2 hot active=1"),
                                             QStringLiteral("XY001 2 hotter active=1"),
                                             QStringLiteral("XY003 1 lost active=2"),
                                             QStringLiteral("XY001 0 fine active=1")}));
        // The listener is removed through its raw pointer. The later information alarm then adds
        // no log line, but the list still counts it, giving two active alarms.
        list.RemoveAlarmListener(recorder.get());
        list.Items(1).RaiseInformation(QStringLiteral("unheard"));
        QCOMPARE(recorder->log.size(), 4);
        QCOMPARE(list.ActiveCount(), 2);
    }

    // Each row holds the levels of the three alarms and the expected summary. The summary ranks
    // the most severe active alarm: critical gives 3, warning 2, information 1 and none 0. So {3,
    // 2, 3} gives 2 and {1, 2, 0} gives 3.
    void countAtLevel_andSummary_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<int>("summary");
        QTest::newRow("all cleared") << QList<int>{0, 0, 0} << 0;
        QTest::newRow("information") << QList<int>{3, 0, 0} << 1;
        QTest::newRow("warning beats information") << QList<int>{3, 2, 3} << 2;
        QTest::newRow("critical beats all") << QList<int>{3, 1, 3} << 3;
        QTest::newRow("critical and warning") << QList<int>{1, 2, 0} << 3;
    }
    void countAtLevel_andSummary()
    {
        QFETCH(QList<int>, levels);
        QFETCH(int, summary);
        ThreeAlarms list;
        // Indexed by level number, so raise[levels[i]] picks the call that sets that level; for
        // example, 2 picks RaiseWarning.
        const Raise raise[] = {&TAlarm::Clear, &TAlarm::RaiseCritical, &TAlarm::RaiseWarning,
                               &TAlarm::RaiseInformation};
        for (int i = 0; i < levels.size(); ++i)
            (list.Items(i).*raise[levels[i]])(QString());
        // CountAtLevel(0) counts cleared alarms too; each count must equal the number of times
        // that level appears in the row.
        for (int level = 0; level <= 3; ++level)
            QCOMPARE(list.CountAtLevel(quint8(level)), int(levels.count(level)));
        QCOMPARE(list.Summary(), summary);
    }

    void itemOutsideList_failsAssertion()
    {
        ThreeAlarms list;
        // Items accepts only the indices 0 to Count()-1, and the neighbours on both sides of that
        // range throw.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.Items(3));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.Items(-1));
    }

    void linkHeadAlarms_areLH001ToLH011_inSubjectOrder()
    {
        const TLinkHeadAlarms alarms;
        // A link head list built with no arguments holds eleven alarms.
        QCOMPARE(alarms.Count(), 11);
        // arg pads i + 1 to three decimal digits with '0', so index 10 gives LH011.
        for (int i = 0; i < alarms.Count(); ++i)
            QCOMPARE(alarms.Items(i).Identifier(), QStringLiteral("LH%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        // The order of this array is the expected item order: each named accessor must return the
        // alarm at its position.
        const TAlarm* subjects[] = {&alarms.FreeSpaceReceive(),   &alarms.FreeSpaceTransmit(), &alarms.FiberReceive(),
                                    &alarms.FiberTransmit(),      &alarms.InputPowerOverload(), &alarms.InputPowerLow(),
                                    &alarms.OutputPower(),        &alarms.TestModes(),         &alarms.LoopbackModes(),
                                    &alarms.Temperature(),        &alarms.Heater()};
        for (int i = 0; i < 11; ++i)
            QCOMPARE(subjects[i], &alarms.Items(i));
    }

    void linkHeadAlarm_changes_reachListeners()
    {
        TLinkHeadAlarms alarms;
        auto recorder = std::make_shared<Recorder>(alarms);
        alarms.AddAlarmListener(recorder);
        // Heater is item 10, LH011. Information level gives summary 1, and the event already
        // counts the alarm as active.
        alarms.Heater().RaiseInformation(QStringLiteral("The Heater has switched on"));
        QCOMPARE(recorder->log, QStringList(QStringLiteral("LH011 3 The Heater has switched on active=1")));
        QCOMPARE(alarms.Summary(), 1);
    }

    void listenerInterfaceId_isTheFixedOne()
    {
        // The identifier is compared with a fixed value, so any change to it fails here.
        QCOMPARE(IAlarmListener::IID, QUuid(QStringLiteral("{9214D2D3-B24C-4A25-9E2A-8960D22A0673}")));
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
