/*
 * Tests the status value types of a link head: enumerated statuses and their texts, integer
 * statuses held to a range, input power with its overloaded state, the link head class read
 * against a device class, and the event attribute set. Helpers in the anonymous namespace build a
 * status from a kind name, pair a device class with the head class that reads it, list the rate
 * predicates a head class holds, and make an input power status with a given range. Each data
 * function feeds rows to the test of the same name.
 */
#include "LinkHeadEvents.h"
#include "LinkHeadStatus.h"
#include "LinkheadClassStatus.h"
#include "NumberStatus.h"

#include <QTest>

#include <memory>

namespace {

// Any kind not matched, "output power" included, falls through to the output power status, so a
// misspelled kind in a data row would quietly test output power.
std::unique_ptr<TStatusType> MakeStatus(const QString& kind)
{
    if (kind == QLatin1String("signal"))
        return std::make_unique<TSignalStatus>();
    if (kind == QLatin1String("loopback"))
        return std::make_unique<TLoopbackStatus>();
    if (kind == QLatin1String("test mode"))
        return std::make_unique<TTestModeStatus>();
    if (kind == QLatin1String("test result"))
        return std::make_unique<TTestResultStatus>();
    if (kind == QLatin1String("switch"))
        return std::make_unique<TSwitchStatus>();
    return std::make_unique<TOutputPowerStatus>();
}

// A device class and the link head class read against it.
struct HeadClass {
    // The member initialiser builds status from deviceClass, so deviceClass must stay declared
    // first. The class is set before s so the subclass is read against it; with the default s the
    // head class stays not available.
    explicit HeadClass(qint32 c, qint32 s = TStatusType::NotAvailable) : status(deviceClass)
    {
        deviceClass.SetValue(c);
        status.SetValue(s);
    }
    TDeviceClassStatus deviceClass;
    TLinkheadClassStatus status;
};

// Collects the name of every rate predicate that holds, in the table's order. Grid rows expect
// exactly one name and refused rows none, so two predicates holding at once would show up as two
// entries.
QStringList RatesOf(const TLinkheadClassStatus& status)
{
    QStringList rates;
    const std::pair<bool, const char*> checks[] = {
        {status.Is20(), "20"},     {status.Is52(), "52"},   {status.Is155(), "155"},  {status.Is622(), "622"},
        {status.Is1G25(), "1.25G"}, {status.Is2G5(), "2.5G"}, {status.Is1G42(), "1.42G"}};
    for (const auto& [holds, name] : checks)
        if (holds)
            rates.append(QString::fromLatin1(name));
    return rates;
}

TInputPowerStatus InputPower(qint32 min, qint32 max)
{
    TInputPowerStatus status;
    status.SetRange(min, max);
    return status;
}

} // namespace

// Link head statuses: accepted values, texts, ranges and the class names.
class TestLinkHeadStatus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row lists the texts for values 1 upward in order; the length of the list also gives the
    // first refused value, one past the last name.
    void enumerated_namesEachValue_refusesOthers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("signal") << QStringLiteral("signal")
                                << QStringList{QStringLiteral("Data Signal"), QStringLiteral("Idle Signal"),
                                               QStringLiteral("Test Signal"), QStringLiteral("Unknown Signal"),
                                               QStringLiteral("No Signal")};
        QTest::newRow("loopback") << QStringLiteral("loopback")
                                  << QStringList{QStringLiteral("Data Passthrough"), QStringLiteral("Local Loopback"),
                                                 QStringLiteral("Local Air Loopback"),
                                                 QStringLiteral("Remote Loopback"),
                                                 QStringLiteral("Loopback Transition")};
        QTest::newRow("test mode") << QStringLiteral("test mode")
                                   << QStringList{QStringLiteral("Data Mode"), QStringLiteral("Test Mode"),
                                                  QStringLiteral("Cable Test Mode"),
                                                  QStringLiteral("Active System Test Mode"),
                                                  QStringLiteral("Test Transition State")};
        QTest::newRow("test result") << QStringLiteral("test result")
                                     << QStringList{QStringLiteral("Not Testing"), QStringLiteral("Test Passed"),
                                                    QStringLiteral("Test Failed")};
        QTest::newRow("switch") << QStringLiteral("switch")
                                << QStringList{QStringLiteral("On"), QStringLiteral("Off"),
                                               QStringLiteral("Switching On"), QStringLiteral("Switching Off")};
        QTest::newRow("output power") << QStringLiteral("output power")
                                      << QStringList{QStringLiteral("High Power"), QStringLiteral("Low Power")};
    }
    void enumerated_namesEachValue_refusesOthers()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        const auto status = MakeStatus(kind);
        // A freshly made status starts not available.
        QCOMPARE(status->GetText(), QStringLiteral("Not Available"));
        // Value k must read names[k-1]; for the signal row, value 5 reads No Signal.
        for (int value = 1; value <= names.size(); ++value) {
            status->SetValue(value);
            QCOMPARE(status->GetText(), names[value - 1]);
        }
        // A refused value leaves the last accepted value in place: one past the list, -2 and 254
        // are each expected to change nothing.
        const qint32 last = status->GetValue();
        for (qint32 refused : {qint32(names.size() + 1), -2, 254}) {
            status->SetValue(refused);
            QCOMPARE(status->GetValue(), last);
        }
        // Setting Valid on an enumeration is expected to give the forbidden-state text instead of
        // any name.
        status->SetValue(TStatusType::Valid);
        QCOMPARE(status->GetText(), QStringLiteral("Error! Forbidden state."));
    }

    // Equality needs the same class as well as the same value: local loopback and test mode share
    // a number yet differ, and two not-available statuses of different classes differ too. Assign
    // carries the value across.
    void enumerated_equalOnlyWithinOneClass()
    {
        TLoopbackStatus loopback(TLoopbackStatus::LocalLoopback);
        TTestModeStatus testMode(TTestModeStatus::TestMode); // also 2
        QVERIFY(loopback.Equals(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        QVERIFY(!loopback.Equals(TLoopbackStatus(TLoopbackStatus::RemoteLoopback)));
        QVERIFY(!loopback.Equals(testMode));
        QVERIFY(!TSignalStatus().Equals(TSwitchStatus())); // both not available
        TSignalStatus copy;
        TSignalStatus source;
        source.SetValue(TSignalStatus::NoSignal);
        copy.Assign(source);
        QVERIFY(copy.Is(TSignalStatus::NoSignal));
    }

    // The requesting constructors keep an accepted value; 6, one past the last loopback value,
    // leaves the status not available, as the default constructor does.
    void requestedModes_holdTheirValue_orNothingWhenRefused()
    {
        QVERIFY(TLoopbackStatus(TLoopbackStatus::RemoteLoopback).Is(TLoopbackStatus::RemoteLoopback));
        QVERIFY(TTestModeStatus(TTestModeStatus::CableTestMode).Is(TTestModeStatus::CableTestMode));
        QVERIFY(TLoopbackStatus(6).IsNotAvailable());
        QVERIFY(TTestModeStatus().IsNotAvailable());
    }

    // With range -50..80, values outside are cut to the nearer end, so 95 becomes 80 and -60
    // becomes -50; the ends themselves are kept.
    void integer_cutToRange_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("inside") << 21 << 21;
        QTest::newRow("lowest") << -50 << -50;
        QTest::newRow("highest") << 80 << 80;
        QTest::newRow("above") << 95 << 80;
        QTest::newRow("below") << -60 << -50;
    }
    void integer_cutToRange()
    {
        QFETCH(qint32, value);
        QFETCH(qint32, stored);
        TIntegerStatus temperature;
        temperature.SetRange(-50, 80);
        temperature.SetInteger(value);
        QCOMPARE(temperature.GetInteger(), stored);
        // SetInteger also marks the status Valid, and its text is the stored number in decimal.
        QCOMPARE(temperature.GetValue(), TStatusType::Valid);
        QCOMPARE(temperature.GetText(), QString::number(stored));
    }

    // Without SetRange the range spans all of qint32; a range whose minimum is above its maximum
    // is ignored. SetValue(1) is expected to read back as Valid, and NotAvailable replaces the
    // number's text with Not Available.
    void integer_defaultRangeIsWhole_invertedRangeIgnored_stateOnlyBase()
    {
        TIntegerStatus number;
        QCOMPARE(number.GetMin(), std::numeric_limits<qint32>::min());
        QCOMPARE(number.GetMax(), std::numeric_limits<qint32>::max());
        number.SetRange(10, 5);
        QCOMPARE(number.GetMin(), std::numeric_limits<qint32>::min());
        number.SetInteger(-7);
        QCOMPARE(number.GetText(), QStringLiteral("-7"));
        number.SetValue(1);
        QCOMPARE(number.GetValue(), TStatusType::Valid);
        number.SetValue(TStatusType::NotAvailable);
        QCOMPARE(number.GetText(), QStringLiteral("Not Available"));
    }

    // Assign takes the other number only when it fits the target's range: 120 lies above 80, so
    // narrow keeps 30 and stays Valid, while -12 fits and is taken.
    void integer_assign_takesNumberOnlyWhenInRange()
    {
        TIntegerStatus wide;
        wide.SetInteger(120);
        TIntegerStatus narrow;
        narrow.SetRange(-50, 80);
        narrow.SetInteger(30);
        narrow.Assign(wide);
        QCOMPARE(narrow.GetInteger(), 30);
        QCOMPARE(narrow.GetValue(), TStatusType::Valid);
        wide.SetInteger(-12);
        narrow.Assign(wide);
        QCOMPARE(narrow.GetInteger(), -12);
    }

    // Equality compares availability and the number; two unavailable integers are equal whatever
    // numbers they hold. The result depends on the receiver: the input power status refuses a
    // plain integer status, while the unavailable integer status accepts the input power one.
    void integer_equals()
    {
        TIntegerStatus first, second;
        second.SetInteger(5); // held while first keeps 0 unavailable
        QVERIFY(!first.Equals(second));
        first.SetInteger(5);
        QVERIFY(first.Equals(second));
        second.SetValue(TStatusType::NotAvailable);
        first.SetInteger(6);
        first.SetValue(TStatusType::NotAvailable);
        QVERIFY(first.Equals(second)); // both unavailable
        QVERIFY(!first.Equals(TSignalStatus()));
        QVERIFY(!InputPower(0, 10).Equals(first));
        QVERIFY(first.Equals(InputPower(0, 10)));
    }

    // With range 0..148 input power raises readings below the minimum but stores readings above
    // the maximum as read: 200 stays 200 and -3 becomes 0.
    void inputPower_keepsHighReadings_raisesLowOnes_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("inside") << 100 << 100;
        QTest::newRow("above stays") << 200 << 200;
        QTest::newRow("below raised") << -3 << 0;
    }
    void inputPower_keepsHighReadings_raisesLowOnes()
    {
        QFETCH(qint32, value);
        QFETCH(qint32, stored);
        TInputPowerStatus power = InputPower(0, 148);
        power.SetInteger(value);
        QCOMPARE(power.GetInteger(), stored);
        QCOMPARE(power.GetValue(), TStatusType::Valid);
    }

    // A default input power has range 0..10. Once overloaded, the text shows the reading over the
    // maximum, 160/148 here; a new SetInteger returns it to Valid and the plain number.
    void inputPower_overloaded_readsValueAndMaximum()
    {
        TInputPowerStatus power;
        QCOMPARE(power.GetMin(), 0);
        QCOMPARE(power.GetMax(), 10);
        power.SetRange(0, 148);
        power.SetInteger(160);
        QCOMPARE(power.GetText(), QStringLiteral("160"));
        power.SetValue(TInputPowerStatus::Overloaded);
        QVERIFY(power.IsOverloaded());
        QCOMPARE(power.GetText(), QStringLiteral("Overloaded: 160/148"));
        power.SetValue(2);
        QVERIFY(power.IsOverloaded());
        power.SetInteger(40); // a new reading is valid, no longer overloaded
        QVERIFY(!power.IsOverloaded());
        QCOMPARE(power.GetText(), QStringLiteral("40"));
    }

    // Builds every accepted pair of device class c and subclass s with its expected text and
    // single rate: class 1 has seven subclasses, class 2 six, classes 3 to 8 seven each. Subclass
    // 7 of class 1 and subclass 6 of classes 3..8 share one fixed text. For c=4, s=3 the rate is
    // ratesSeries[2], 155, after seriesNames[1].
    void headClass_grid_data()
    {
        QTest::addColumn<qint32>("c");
        QTest::addColumn<qint32>("s");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rate");
        const QStringList rates1 = {QStringLiteral("20"),   QStringLiteral("622"),  QStringLiteral("1.25G"),
                                    QStringLiteral("1.25G"), QStringLiteral("2.5G"), QStringLiteral("2.5G"),
                                    QStringLiteral("1.42G")};
        const QStringList rates2 = {QStringLiteral("155"), QStringLiteral("52"),  QStringLiteral("20"),
                                    QStringLiteral("155"), QStringLiteral("155"), QStringLiteral("52")};
        const QStringList ratesSeries = {QStringLiteral("20"),  QStringLiteral("52"),    QStringLiteral("155"),
                                         QStringLiteral("622"), QStringLiteral("1.25G"), QStringLiteral("1.42G"),
                                         QStringLiteral("2.5G")};
        const QString uldane = QStringLiteral("Uldane 1.42G");
        for (qint32 s = 1; s <= 7; ++s) {
            const QString rate = rates1[s - 1];
            QTest::addRow("1/%d", s) << 1 << s << (s == 7 ? uldane : QStringLiteral("Vorda Series ") + rate) << rate;
        }
        for (qint32 s = 1; s <= 6; ++s) {
            // Subclasses 5 and 6 of class 2 take a different series prefix than 1..4.
            const QString series = s >= 5 ? QStringLiteral("Rivasse ") : QStringLiteral("Vorda Series ");
            QTest::addRow("2/%d", s) << 2 << s << series + rates2[s - 1] << rates2[s - 1];
        }
        const QStringList seriesNames = {QStringLiteral("Vorda Series"), QStringLiteral("Quenra"),
                                         QStringLiteral("Rivasse"),      QStringLiteral("Sotrel"),
                                         QStringLiteral("Sotrel"),       QStringLiteral("Tamrix")};
        for (qint32 c = 3; c <= 8; ++c)
            for (qint32 s = 1; s <= 7; ++s) {
                const QString rate = ratesSeries[s - 1];
                const QString text = s == 6 ? uldane : seriesNames[c - 3] + QLatin1Char(' ') + rate;
                QTest::addRow("%d/%d", c, s) << c << s << text << rate;
            }
    }
    void headClass_grid()
    {
        QFETCH(qint32, c);
        QFETCH(qint32, s);
        QFETCH(QString, text);
        QFETCH(QString, rate);
        // An accepted subclass must read back unchanged as the value.
        const HeadClass head(c, s);
        QCOMPARE(head.status.GetValue(), s);
        QCOMPARE(head.status.GetText(), text);
        QCOMPARE(RatesOf(head.status), QStringList(rate));
    }

    // Pairs outside the grid: a subclass past its class's last, an unknown class and class 0; each
    // must leave the head class not available with no rate.
    void headClass_refused_data()
    {
        QTest::addColumn<qint32>("c");
        QTest::addColumn<qint32>("s");
        QTest::newRow("class 2 has no subclass 7") << 2 << 7;
        QTest::newRow("class 1 has no subclass 8") << 1 << 8;
        QTest::newRow("class 5 has no subclass 8") << 5 << 8;
        QTest::newRow("unknown class") << 254 << 3;
        QTest::newRow("class 0") << 0 << 1;
    }
    void headClass_refused()
    {
        QFETCH(qint32, c);
        QFETCH(qint32, s);
        const HeadClass head(c, s);
        QVERIFY(head.status.IsNotAvailable());
        QCOMPARE(head.status.GetText(), QStringLiteral("Not Available"));
        QVERIFY(RatesOf(head.status).isEmpty());
    }

    // A change of device class re-reads the held subclass: under 254 nothing is accepted, so even
    // NotAvailable is refused and 3 stays, reading as the forbidden-state error; class 4 makes 3
    // readable again with its series text.
    void headClass_followsItsDeviceClass_whenThatChanges()
    {
        HeadClass head(2, 3);
        head.deviceClass.SetValue(254);
        head.status.SetValue(TStatusType::NotAvailable); // ignored: nothing is accepted now
        QCOMPARE(head.status.GetValue(), 3);
        QCOMPARE(head.status.GetText(), QStringLiteral("Error! Forbidden state."));
        head.deviceClass.SetValue(4);
        QCOMPARE(head.status.GetText(), QStringLiteral("Quenra 155"));
        head.status.SetValue(TStatusType::Valid);
        QCOMPARE(head.status.GetText(), QStringLiteral("Error! Forbidden state."));
    }

    // Head classes are equal only when value and device class match: (2,3) and (1,3) share
    // subclass 3 yet differ. A head class is also unequal to a plain subclass status built on the
    // same device class.
    void headClass_equalNeedsEqualDeviceClasses()
    {
        const HeadClass vorda155(2, 3), vorda1G25(1, 3), other155(2, 3);
        QVERIFY(vorda155.status.Equals(other155.status));
        QVERIFY(!vorda155.status.Equals(vorda1G25.status));
        const TDeviceSubclassStatus plain(vorda155.deviceClass);
        QVERIFY(!HeadClass(2).status.Equals(plain));
    }

    // The set has 19 bits, so the highest attribute is 18, and IsSet outside 0..18 answers false.
    // Setting the loopback attribute must show at index 11, and four more attribute positions are
    // fixed by value.
    void linkHeadEvent_hasNineteenAttributes()
    {
        const TBits set = TLinkHeadEvent::NewAttributeSet();
        QCOMPARE(set.Size(), 19);
        TBits marks;
        marks.SetBit(TLinkHeadEvent::atLoopback);
        const TLinkHeadEvent event(nullptr, marks);
        QCOMPARE(event.MaxAttribute(), 18);
        QCOMPARE(event.Attributes().Size(), 19);
        QVERIFY(event.IsSet(11));
        QVERIFY(!event.IsSet(19));
        QVERIFY(!event.IsSet(-1));
        QCOMPARE(event.CountSet(), 1);
        QCOMPARE(int(TLinkHeadEvent::atFreeSpaceReceive), 2);
        QCOMPARE(int(TLinkHeadEvent::atTestMode), 8);
        QCOMPARE(int(TLinkHeadEvent::atInputPower), 13);
        QCOMPARE(int(TLinkHeadEvent::atFlashRevision), 18);
        QCOMPARE(ILinkHeadListener::IID, QUuid(QStringLiteral("{1BBCD575-9760-11D5-A0E5-00B0D07BC83E}")));
    }
};

// Runs without an application object, as none of these tests needs an event loop.
QTEST_APPLESS_MAIN(TestLinkHeadStatus)
#include "tst_linkheadstatus.moc"
