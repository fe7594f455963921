/*
 * Tests the data entry tree and its text form. String, integer and meta entries build a tree whose
 * AsText joins the children with ", " and puts a nested meta entry in brackets. A log entry puts a
 * locale-dependent time stamp first. Several tests change the default locale, and cleanup resets
 * it to C after each one so the next test starts from the same state.
 */
#include "DataEntry.h"
#include "GermanTexts.h"
#include "Translation.h"

#include <QLocale>
#include <QTest>

namespace {

// Each helper returns a TDataEntryRef, so entries of different kinds fit one data column and one
// initializer list.
TDataEntryRef Text(const char* text)
{
    return std::make_shared<TStringDataEntry>(QString::fromUtf8(text));
}

TDataEntryRef Number(qint32 value)
{
    return std::make_shared<TIntegerDataEntry>(value);
}

TDataEntryRef Meta(std::initializer_list<TDataEntryRef> children)
{
    auto meta = std::make_shared<TMetaDataEntry>();
    for (const TDataEntryRef& child : children)
        meta->AddChild(child);
    return meta;
}

TDateTime NewYear2003Noon()
{
    return ToDateTime(QDateTime(QDate(2003, 1, 1), QTime(12, 0)));
}

} // namespace

// Data entries: the tree of one reading and its text rendering.
class TestDataEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row. Without it, a locale set by one test
    // would leak into the next, and the expected texts assume either C or the test's own locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void text_data()
    {
        QTest::addColumn<TDataEntryRef>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("column titles and classes")
            << Meta({Text("Free-Space Input Power"), Text("Alarm Level"), Number(2), Number(3)})
            << QStringLiteral("Free-Space Input Power, Alarm Level, 2, 3");
        QTest::newRow("nested entry in brackets")
            << Meta({Text("A"), Meta({Text("B"), Text("C")})}) << QStringLiteral("A, [B, C]");
        // An empty meta entry renders as an empty string, with no brackets or separator.
        QTest::newRow("empty meta data") << Meta({}) << QString();
        // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
        // an int, so negating it would not stay a 32-bit int.
        QTest::newRow("negative integer") << Number(-2147483647 - 1) << QStringLiteral("-2147483648");
        // Strings are neither quoted nor trimmed, even when they hold commas or edge spaces.
        QTest::newRow("string as it is") << Text(" x, y ") << QStringLiteral(" x, y ");
    }
    void text()
    {
        QFETCH(TDataEntryRef, entry);
        QTEST(entry->AsText(), "text");
    }

    void leaves_takeNoChildren()
    {
        for (const TDataEntryRef& leaf : {Text("A"), Number(1)}) {
            QVERIFY(leaf->IsLeaf());
            // Adding a child to a leaf is quietly ignored, so the count stays 0 and index 0 gives
            // null rather than failing.
            leaf->AddChild(Text("B"));
            QCOMPARE(leaf->GetCount(), 0);
            QCOMPARE(leaf->GetChild(0), nullptr);
        }
    }

    void children_inOrder_outOfRangeGivesNone_nullIgnored()
    {
        TMetaDataEntry meta;
        const TDataEntryRef first = Text("A");
        meta.AddChild(first);
        // A null child is dropped, not stored, so the count is 2 and the integer lands at index 1.
        meta.AddChild(nullptr);
        meta.AddChild(Number(7));
        QCOMPARE(meta.GetCount(), 2);
        QCOMPARE(meta.GetChild(0), first);
        QCOMPARE(meta.GetChild(1)->AsText(), QStringLiteral("7"));
        QCOMPARE(meta.GetChild(2), nullptr);
        QCOMPARE(meta.GetChild(-1), nullptr);
        meta.ClearChildren();
        QCOMPARE(meta.GetCount(), 0);
    }

    void integerEntry_isSeenAsIntegerInterface()
    {
        const TDataEntryRef entry = Number(-45);
        const auto integer = std::dynamic_pointer_cast<IIntegerDataEntry>(entry);
        QVERIFY(integer);
        QCOMPARE(integer->AsInteger(), -45);
        // A string made of digits is not an integer entry: the cast depends on the entry's type,
        // not on its text.
        QVERIFY(!std::dynamic_pointer_cast<IIntegerDataEntry>(Text("-45")));
    }

    void logEntry_startsWithTimeInLocaleSeparators_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("stamp");
        // All three locales keep the year, month, day order; only the date separator changes.
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                    << QStringLiteral("2003/01/01 12:00:00");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("2003.01.01 12:00:00");
        QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << QStringLiteral("2003-01-01 12:00:00");
    }
    void logEntry_startsWithTimeInLocaleSeparators()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, stamp);
        QLocale::setDefault(locale);
        TLogEntry entry(NewYear2003Noon());
        QCOMPARE(entry.AsText(), stamp + QStringLiteral(", ")); // separator even without children
        entry.AddChild(Number(-45));
        entry.AddChild(Number(0));
        QCOMPARE(entry.AsText(), stamp + QStringLiteral(", -45, 0"));
    }

    void logTime_showsSecondsAndMinutesOfTheStamp()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDateTime value(QDate(1999, 12, 31), QTime(23, 5, 9, 400));
        // The 400 milliseconds do not appear: the text stops at whole seconds.
        QCOMPARE(LogTimeText(ToDateTime(value)), QStringLiteral("1999/12/31 23:05:09"));
    }

    // Last: the catalogue stays installed for the rest of the program.
    void logTime_followsTheTranslatedPattern()
    {
        // With the German catalogue installed, the pattern puts the day first, so the same noon
        // reads 01.01.2003 instead of the 2003.01.01 the German locale gave in the earlier test.
        InstallGermanTexts();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(LogTimeText(NewYear2003Noon()), QStringLiteral("01.01.2003 12:00:00"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication for the run, unlike the app-less mains of the
// reader and report tests.
QTEST_GUILESS_MAIN(TestDataEntry)
#include "tst_dataentry.moc"
