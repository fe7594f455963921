/*
 * Unit tests for the status value classes, run without a QApplication. The classes covered are the
 * plain status with its two states, a string status that keeps its text apart from its
 * availability, a device class status with a fixed set of accepted codes, and a subclass status
 * bound to a class status. Each data-driven test pairs a _data slot, which adds one row per case,
 * with a slot of the same name that QFETCHes each column. A helper builds string statuses in
 * either state, and a digits-only subclass exercises the IsValidString hook that decides which
 * texts SetString and Assign take.
 */
#include "StatusType.h"

#include <QTest>

#include <algorithm>

namespace {

// Takes only digits, as a model might for a numeric serial number.
class TDigitsStatus : public TStringStatus {
public:
    bool IsValidString(const QString& text) const override
    {
        // std::all_of is true on an empty range, so an empty text passes this check.
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }
};

// Builds a string status that holds the given text in either state.
TStringStatus StringStatus(const QString& text, bool available)
{
    TStringStatus status;
    // SetString comes first because it makes the status Valid. Setting NotAvailable afterwards
    // keeps the text stored, and the reverse order would leave every status Valid.
    status.SetString(text);
    if (!available)
        status.SetValue(TStatusType::NotAvailable);
    return status;
}

} // namespace

// Status values: which states each class takes, how they compare, what they read.
class TestStatusTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusType_takesOnlyNotAvailableAndValid()
    {
        TStatusType status;
        QVERIFY(status.IsNotAvailable());
        QCOMPARE(status.GetText(), QStringLiteral("Not Available"));
        // Setting Valid before the refused 7 means the following compare can only pass if 7 left
        // the state untouched.
        status.SetValue(TStatusType::Valid);
        status.SetValue(7);
        QCOMPARE(status.GetValue(), TStatusType::Valid);
        // The test expects a plain status in the Valid state to report this text rather than a
        // description of its own.
        QCOMPARE(status.GetText(), QStringLiteral("Error! Forbidden state."));
        TStatusType copy;
        // Assign copies the state from another status, and Equals then has to see the two as the
        // same.
        copy.Assign(status);
        QVERIFY(copy.Equals(status));
    }

    void stringStatus_setStringMakesItValid_textShownAsStored()
    {
        TStringStatus status;
        QCOMPARE(status.GetString(), QString());
        QCOMPARE(status.GetText(), QStringLiteral("Not Available"));
        // An empty text still counts as set, so the status moves to Valid and shows an empty text.
        status.SetString(QString());
        QCOMPARE(status.GetValue(), TStatusType::Valid); // empty but valid
        QCOMPARE(status.GetText(), QString());
        status.SetString(QStringLiteral("Not Available?"));
        QCOMPARE(status.GetText(), QStringLiteral("Not Available?"));
        status.SetValue(TStatusType::NotAvailable);
        QCOMPARE(status.GetString(), QStringLiteral("Not Available?")); // kept, not shown
        QCOMPARE(status.GetText(), QStringLiteral("Not Available"));
    }

    // Equality rules in table form. Two unavailable statuses are equal whatever their texts. An
    // unavailable and an available status are equal only if their texts match. Texts compare
    // case-sensitively.
    void stringStatus_equals_data()
    {
        QTest::addColumn<QString>("leftText");
        QTest::addColumn<bool>("leftAvailable");
        QTest::addColumn<QString>("rightText");
        QTest::addColumn<bool>("rightAvailable");
        QTest::addColumn<bool>("equal");
        const QString a = QStringLiteral("SN-0001"), b = QStringLiteral("SN-0002");
        QTest::newRow("both unavailable, other texts") << a << false << b << false << true;
        QTest::newRow("one unavailable, same text") << a << false << a << true << true;
        QTest::newRow("one unavailable, other text") << a << false << b << true << false;
        QTest::newRow("same text") << a << true << a << true << true;
        QTest::newRow("case differs") << a << true << QStringLiteral("sn-0001") << true << false;
    }
    void stringStatus_equals()
    {
        QFETCH(QString, leftText);
        QFETCH(bool, leftAvailable);
        QFETCH(QString, rightText);
        QFETCH(bool, rightAvailable);
        QFETCH(bool, equal);
        const TStringStatus left = StringStatus(leftText, leftAvailable);
        const TStringStatus right = StringStatus(rightText, rightAvailable);
        // Both directions are checked so that a one-sided rule in Equals fails the test.
        QCOMPARE(left.Equals(right), equal);
        QCOMPARE(right.Equals(left), equal);
    }

    void stringStatus_notEqualToOtherClasses_assignTakesStateFromThem()
    {
        TStringStatus text = StringStatus(QStringLiteral("x"), true);
        TStatusType plain;
        // A string status is not equal to a plain status. Assign from one still takes its state,
        // here NotAvailable, while keeping the text "x".
        QVERIFY(!text.Equals(plain));
        text.Assign(plain);
        QVERIFY(text.IsNotAvailable());
        QCOMPARE(text.GetString(), QStringLiteral("x"));
    }

    void stringStatus_refusedText_leavesStatusAsItWas()
    {
        TDigitsStatus digits;
        // "12a" fails the digits check, so the default NotAvailable state stays.
        digits.SetString(QStringLiteral("12a"));
        QVERIFY(digits.IsNotAvailable());
        digits.SetString(QStringLiteral("123"));
        // The source text "abc" is refused by the digits check. The state is still copied, but the
        // text stays "123"; a valid text such as "456" is taken.
        digits.Assign(StringStatus(QStringLiteral("abc"), true));
        QCOMPARE(digits.GetValue(), TStatusType::Valid); // the state follows
        QCOMPARE(digits.GetString(), QStringLiteral("123")); // the text does not
        digits.Assign(StringStatus(QStringLiteral("456"), true));
        QCOMPARE(digits.GetString(), QStringLiteral("456"));
    }

    void deviceClass_acceptance_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<bool>("accepted");
        // Codes 0 to 8 and 254 are accepted. Values just outside those, 9, -1, 253 and 255, are
        // refused.
        for (qint32 value = 0; value <= 8; ++value)
            QTest::addRow("%d", value) << value << true;
        QTest::newRow("254") << 254 << true;
        QTest::newRow("9") << 9 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("253") << 253 << false;
        QTest::newRow("255") << 255 << false;
    }
    void deviceClass_acceptance()
    {
        QFETCH(qint32, value);
        QFETCH(bool, accepted);
        TDeviceClassStatus status;
        QCOMPARE(status.GetValue(), TDeviceClassStatus::UnknownProduct);
        // Starting from 5 makes a refusal visible. For example, value 9 is refused, so GetValue
        // still returns 5, while value 8 replaces it.
        status.SetValue(5);
        status.SetValue(value);
        QCOMPARE(status.GetValue(), accepted ? value : 5);
    }

    void deviceClass_text_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("Zentrel");
        // Codes 1 to 3 share one text, and 6 and 7 share another.
        for (qint32 value : {1, 2, 3})
            QTest::addRow("%d", value) << value << QStringLiteral("Vorda Series");
        QTest::newRow("4") << 4 << QStringLiteral("Quenra");
        QTest::newRow("5") << 5 << QStringLiteral("Rivasse");
        QTest::newRow("6") << 6 << QStringLiteral("Sotrel");
        QTest::newRow("7") << 7 << QStringLiteral("Sotrel");
        QTest::newRow("8") << 8 << QStringLiteral("Tamrix");
        QTest::newRow("254") << 254 << QStringLiteral("none / unknown product");
    }
    void deviceClass_text()
    {
        QFETCH(qint32, value);
        QFETCH(QString, text);
        TDeviceClassStatus status;
        status.SetValue(value);
        QCOMPARE(status.GetText(), text);
        // Only 3 to 8 count as series classes. Code 2 is not one, although it shows the same text
        // as 3.
        QCOMPARE(status.IsSeriesClass(), value >= 3 && value <= 8);
    }

    void deviceClass_equalsOnlyAnotherClassStatus()
    {
        TDeviceClassStatus first, second;
        QVERIFY(first.Equals(second));
        second.SetValue(2);
        QVERIFY(!first.Equals(second));
        TStatusType plain;
        first.SetValue(0);
        QVERIFY(!first.Equals(plain));
        // Equality between the classes is one-sided. The plain rule compares only states, while a
        // class status also requires the other side to be a class status.
        QVERIFY(plain.Equals(first)); // the plain rule compares states only
    }

    void deviceSubclass_startsUnavailable_takesBaseStates_comparesClass()
    {
        TDeviceClassStatus deviceClass;
        // The subclass status keeps a reference to this class status, which the address compare
        // below checks.
        TDeviceSubclassStatus subclass(deviceClass);
        QVERIFY(subclass.IsNotAvailable());
        // 3 is refused, so the subclass status stays unavailable, as it starts.
        subclass.SetValue(3);
        QVERIFY(subclass.IsNotAvailable());
        QCOMPARE(&subclass.DeviceClass(), &deviceClass);
        TDeviceSubclassStatus other(deviceClass);
        // Two subclass statuses over the same class status are equal, but a subclass status is not
        // equal to the class status itself.
        QVERIFY(subclass.Equals(other));
        QVERIFY(!subclass.Equals(deviceClass));
    }
};

QTEST_APPLESS_MAIN(TestStatusTypes)
#include "tst_statustypes.moc"
