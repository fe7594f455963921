/*
 * Table-driven checks of the field validators: checks_data lists a kind, an input text and the
 * expected verdict, and checks looks the kind up in a map of function pointers and compares the
 * result. A second data-driven test requires that text Latin-1 cannot hold is both reported by
 * FitsLatin1 and refused by AgentCommands::Text with an EAgentCommand.
 */
#include "AgentCommands.h"
#include "FieldChecks.h"

#include <QTest>

// The checks behind the red fields of the configurator's pages.
class TestFieldChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Each row is named from its kind and text, so a failure report shows the exact input; the
        // strings are read as Latin-1, so the byte \xFC in the latin1 row arrives as ü.
        const auto row = [](const char* kind, const char* text, bool valid) {
            QTest::addRow("%s \"%s\"", kind, text) << QString::fromLatin1(kind) << QString::fromLatin1(text) << valid;
        };
        // Empty octets and leading zeros up to three digits pass, but a trailing dot, a fifth
        // octet, a value above 255, a four-digit octet, letters, too few octets, a leading space
        // and the empty string all fail.
        row("ip", "10.1.2.3", true);
        row("ip", ".1.2.3", true); // 0.1.2.3
        row("ip", "1..2.3", true);
        row("ip", "192.168.001.010", true);
        row("ip", "255.255.255.255", true);
        row("ip", "1.2.3.", false);
        row("ip", "1.2.3.4.5", false);
        row("ip", "1.2.3.256", false);
        row("ip", "1.2.3.0004", false);
        row("ip", "1.2.3.a", false);
        row("ip", "192.168.1", false);
        row("ip", " 1.2.3.4", false);
        row("ip", "", false);
        // Dates must be real calendar days, so 2004-2-29 passes as a leap day and 2005-2-29 fails;
        // a written year must have four digits from 1000 to 9999, while an empty year is accepted.
        row("date", "2004-2-29", true);
        row("date", "2005-2-29", false);
        row("date", "-3-1", true); // 2000-03-01
        row("date", "2000-00-00", false);
        row("date", "2031-12-31", true);
        row("date", "2031-12-", false);
        row("date", "20310-1-1", false);
        row("date", "0-1-1", false);
        row("date", "25-03-09", false); // would set the year 0025
        row("date", "999-01-01", false);
        row("date", "1000-01-01", true);
        row("date", "9999-12-31", true);
        row("date", "2031/12/31", false);
        // Times need all three colon-separated fields, with hours 0 to 23 and minutes and seconds
        // 0 to 59; single digits and an empty hour pass.
        row("time", "7:5:0", true);
        row("time", "23:59:59", true);
        row("time", "24:00:00", false);
        row("time", "12:60:00", false);
        row("time", "12:00:60", false);
        row("time", ":5:0", true);
        row("time", "12:00", false);
        row("time", "12:00:", false);
        row("tos", "0", true);
        row("tos", "255", true);
        row("tos", "256", false);
        row("tos", "-1", false);
        row("tos", "", false);
        row("tos", "x", false);
        // Unlike type of service, time to live rejects 0; both stop at 255.
        row("ttl", "1", true);
        row("ttl", "255", true);
        row("ttl", "0", false);
        row("ttl", "300", false);
        row("latin1", "Z\xFCrich", true);
        row("latin1", "", true);
    }
    void checks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        using namespace FieldChecks;
        const std::map<QString, bool (*)(const QString&)> checks{
            {QStringLiteral("ip"), CheckIpAddress}, {QStringLiteral("date"), CheckDate},
            {QStringLiteral("time"), CheckTime},    {QStringLiteral("tos"), CheckTypeOfService},
            {QStringLiteral("ttl"), CheckTimeToLive}, {QStringLiteral("latin1"), AgentCommands::FitsLatin1},
        };
        // A kind missing from the map makes at throw std::out_of_range rather than call through a
        // null pointer.
        QCOMPARE(checks.at(kind)(text), valid);
    }

    void latin1_refusesWhatItCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("euro sign") << QStringLiteral("5 \u20AC");
        QTest::newRow("Greek") << QStringLiteral("\u03B1\u03B2");
        // These UTF-8 bytes give a character outside the BMP, held in QString as two UTF-16 units;
        // it must be refused just like the single-unit euro sign and Greek letters.
        QTest::newRow("outside the BMP") << QString::fromUtf8("rack \xF0\x9F\x94\xA5");
    }
    void latin1_refusesWhatItCannotHold()
    {
        QFETCH(QString, text);
        QVERIFY(!AgentCommands::FitsLatin1(text));
        // Never sent with '?' in place of what it cannot hold.
        QVERIFY_THROWS_EXCEPTION(EAgentCommand, AgentCommands::Text(text, AgentCommands::ShortTextLimit));
    }
};

QTEST_GUILESS_MAIN(TestFieldChecks)
#include "tst_fieldchecks.moc"
