/*
 * Tests how AgentCommands turns a TAgentSettings model into hex command lines on a TCommandQueue,
 * how AgentPages builds each page's read requests and refreshes a page, and which ZIZ rows
 * ZizRowsFor gives each device type. Each test starts from a default model and an empty queue,
 * fills a few fields, calls one builder and compares queue.Lines() with expected hex text. Data
 * rows cover parsing edge cases: leading zeros, empty groups, values above a byte and texts longer
 * than their field. A refused value is checked as an EAgentCommand exception, together with how
 * many lines were already queued.
 */
#include "AgentCommands.h"
#include "AgentPages.h"
#include "AgentSettings.h"
#include "CommandQueue.h"

#include <QTest>

namespace {

// Splits a pipe-joined literal into separate lines, so "D7 01|D7 02" gives two entries.
QStringList Lines(const char* joined)
{
    return QString::fromLatin1(joined).split(QLatin1Char('|'));
}

// Hex text of a command followed by a text's bytes.
QString WithText(const char* command, const QByteArray& text)
{
    // Each byte adds a space and two uppercase hex digits, e.g. WithText("D7 04", "Ops") gives "D7
    // 04 4F 70 73".
    QString line = QString::fromLatin1(command);
    for (const char byte : text)
        line += QStringLiteral(" %1").arg(static_cast<quint8>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

} // namespace

// The write commands built from the model, the pages' read requests and the
// ZIZ rows of each device type.
class TestAgentCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so no test sees fields or queued lines
    // left by an earlier one.
    void init()
    {
        settings = TAgentSettings();
        queue = TCommandQueue();
    }

    void storeIp_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("plain") << QStringLiteral("192.168.1.20") << QStringLiteral("D7 01 C0 A8 01 14");
        // Leading zeros are read as decimal, so 010 gives 0A, not an octal 08.
        QTest::newRow("leading zeros") << QStringLiteral("192.168.001.010") << QStringLiteral("D7 01 C0 A8 01 0A");
        // An empty group reads as zero instead of being refused.
        QTest::newRow("empty first group") << QStringLiteral(".1.2.3") << QStringLiteral("D7 01 00 01 02 03");
    }
    // Only the address varies; the other fields are fixed so the last three lines never change.
    void storeIp()
    {
        QFETCH(QString, address);
        QFETCH(QString, firstLine);
        settings.EdMyIpAddress = address;
        settings.EdMySubnetMask = QStringLiteral("255.255.255.0");
        settings.EdMyDefaultGateway = QStringLiteral("192.168.1.1");
        settings.EdTos = QStringLiteral("16");
        settings.EdTtl = QStringLiteral("64");
        AgentCommands::StoreIp(settings, queue);
        // Address, mask and gateway go out as separate lines, then ToS and TTL share one D7 0F
        // line: 16 gives 10 and 64 gives 40.
        QCOMPARE(queue.Lines(), QStringList({firstLine, QStringLiteral("D7 02 FF FF FF 00"),
                                             QStringLiteral("D7 03 C0 A8 01 01"), QStringLiteral("D7 0F 10 40")}));
    }

    // The count is how many lines were queued before the throw: a bad TTL leaves address, mask and
    // gateway (3), a bad gateway leaves only address and mask (2). Each line is therefore queued
    // as soon as its field parses, and the default address and mask must parse.
    void badField_stopsTheStore_earlierCommandsStayQueued_data()
    {
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("ttl");
        QTest::addColumn<int>("queued");
        QTest::newRow("ttl not a number") << QStringLiteral("1.2.3.4") << QStringLiteral("abc") << 3;
        QTest::newRow("ttl above a byte") << QStringLiteral("1.2.3.4") << QStringLiteral("256") << 3;
        QTest::newRow("group above a byte") << QStringLiteral("1.2.3.256") << QStringLiteral("64") << 2;
        QTest::newRow("three groups") << QStringLiteral("1.2.3") << QStringLiteral("64") << 2;
        QTest::newRow("letter") << QStringLiteral("1.2.3.a") << QStringLiteral("64") << 2;
    }
    void badField_stopsTheStore_earlierCommandsStayQueued()
    {
        QFETCH(QString, gateway);
        QFETCH(QString, ttl);
        QFETCH(int, queued);
        settings.EdMyDefaultGateway = gateway;
        settings.EdTtl = ttl;
        // The exception carries the refusal; nothing is rolled back from the queue.
        QVERIFY_THROWS_EXCEPTION(EAgentCommand, AgentCommands::StoreIp(settings, queue));
        QCOMPARE(queue.Lines().size(), queued);
    }

    // The text limit follows from the message length: 255 sends 250 characters and leaves the
    // panel at its default text; 234 sends 232 and the panel reports the cut.
    void storeSnmp_cutsTextsToTheLink_data()
    {
        QTest::addColumn<int>("maxMessage");
        QTest::addColumn<int>("sentLength");
        QTest::addColumn<QString>("panel");
        QTest::newRow("udp") << 255 << 250 << QStringLiteral("ZentrelPAC");
        QTest::newRow("serial") << 234 << 232
                                << QStringLiteral("SNMP texts were cut to 232 characters to fit the serial link.");
    }
    void storeSnmp_cutsTextsToTheLink()
    {
        QFETCH(int, maxMessage);
        QFETCH(int, sentLength);
        QFETCH(QString, panel);
        settings.EdSysContact = QStringLiteral("Ops");
        settings.EdSysName = QString(300, QLatin1Char('n'));
        settings.EdSysLocation = QString(240, QLatin1Char('l'));
        // The 300-character name is cut in both rows; the 240-character location stays whole at
        // 250 but is cut to 232 over the serial link.
        AgentCommands::StoreSnmp(settings, queue, maxMessage);
        QCOMPARE(queue.Lines(), QStringList({WithText("D7 04", "Ops"), WithText("D7 05", QByteArray(sentLength, 'n')),
                                             WithText("D7 06", QByteArray(std::min(240, sentLength), 'l'))}));
        QCOMPARE(settings.StatusPanel1, panel);
    }

    // The default texts are short, so even with the serial message length nothing is cut and the
    // panel keeps its default text.
    void storeSnmp_shortTextsOverSerial_sayNothing()
    {
        AgentCommands::StoreSnmp(settings, queue, 234);
        QCOMPARE(queue.Lines().first(), WithText("D7 04", "Contact"));
        QCOMPARE(settings.StatusPanel1, QStringLiteral("ZentrelPAC"));
    }

    // The flag is inverted: write allowed sends 00, not allowed sends 01.
    void storeCommunities_data()
    {
        QTest::addColumn<bool>("allowWrite");
        QTest::addColumn<QString>("flagLine");
        QTest::newRow("write allowed") << true << QStringLiteral("D7 0A 00");
        QTest::newRow("write not allowed") << false << QStringLiteral("D7 0A 01");
    }
    void storeCommunities()
    {
        QFETCH(bool, allowWrite);
        QFETCH(QString, flagLine);
        // A 70-character read community is cut to 64 bytes; the write and trap communities keep
        // their defaults "public" and "alarm".
        settings.EdReadCommunity = QString(70, QLatin1Char('r'));
        settings.CBAllowWrite = allowWrite;
        AgentCommands::StoreCommunities(settings, queue);
        QCOMPARE(queue.Lines(), QStringList({WithText("D7 07", QByteArray(64, 'r')), WithText("D7 08", "public"),
                                             WithText("D7 09", "alarm"), flagLine}));
    }

    // The trap list always fills ten four-byte places: two addresses are followed by eight empty
    // places, which is 32 zero bytes.
    void storeTraps_padsToTenPlaces_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("listLine");
        QTest::newRow("two") << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("192.168.1.10")}
                             << QStringLiteral("D7 0B 0A 00 00 01 C0 A8 01 0A") + QStringLiteral(" 00").repeated(32);
        QStringList twelve;
        QString expected = QStringLiteral("D7 0B");
        // Twelve addresses are given but only the first ten appear in the expected line.
        for (int i = 1; i <= 12; ++i) {
            twelve << QStringLiteral("10.0.0.%1").arg(i);
            if (i <= 10)
                expected += QStringLiteral(" 0A 00 00 %1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
        }
        QTest::newRow("more than ten") << twelve << expected;
    }
    void storeTraps_padsToTenPlaces()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, listLine);
        settings.LBTrapAddresses = list;
        settings.CBSendTraps = true;
        settings.EdAuthIpAddress = QStringLiteral("10.9.8.7");
        AgentCommands::StoreTraps(settings, queue);
        QCOMPARE(queue.Lines(), QStringList({listLine, QStringLiteral("D7 0C 01"), QStringLiteral("D7 0D 00"),
                                             QStringLiteral("D7 0E 0A 09 08 07")}));
    }

    // The line holds day, month, the year split in two, hour, minute and second: 2005-03-09
    // 14:30:00 gives 09 03 14 05 0E 1E 00.
    void setClock_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("line"); // empty: refused
        QTest::newRow("plain") << QStringLiteral("2005-03-09") << QStringLiteral("14:30:00")
                               << QStringLiteral("CC 09 03 14 05 0E 1E 00");
        // An empty year gives 14 00, unlike 0099, which gives 00 63; an empty hour or minute reads
        // as zero, but an empty second is refused.
        QTest::newRow("short groups") << QStringLiteral("-3-1") << QStringLiteral("7:5:0")
                                      << QStringLiteral("CC 01 03 14 00 07 05 00");
        QTest::newRow("early year") << QStringLiteral("0099-12-31") << QStringLiteral(":59:59")
                                    << QStringLiteral("CC 1F 0C 00 63 00 3B 3B");
        QTest::newRow("empty minute") << QStringLiteral("2005-03-09") << QStringLiteral("14::30")
                                      << QStringLiteral("CC 09 03 14 05 0E 00 1E");
        QTest::newRow("empty second") << QStringLiteral("2005-03-09") << QStringLiteral("14:30:") << QString();
        QTest::newRow("two parts") << QStringLiteral("2005-03") << QStringLiteral("14:30:00") << QString();
        QTest::newRow("letters") << QStringLiteral("2005-03-09") << QStringLiteral("14:3a:00") << QString();
    }
    void setClock()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, line);
        settings.EdDate = date;
        settings.EdTime = time;
        // An empty expected line means the input is refused, and unlike StoreIp nothing is queued
        // before the throw.
        if (line.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EAgentCommand, AgentCommands::SetClock(settings, queue));
            QVERIFY(queue.IsEmpty());
        } else {
            AgentCommands::SetClock(settings, queue);
            QCOMPARE(queue.Lines(), QStringList{line});
        }
    }

    // Rows 0 and 1 have their own commands, rows from 2 use D7 12 plus the row number in hex (27
    // gives 1B), and row 28 is refused.
    void zizDescription_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("line"); // empty: nothing sent
        QTest::newRow("row 0") << 0 << WithText("D7 10", "Port A");
        QTest::newRow("row 1") << 1 << WithText("D7 11", "Port A");
        QTest::newRow("row 2") << 2 << WithText("D7 12 02", "Port A");
        QTest::newRow("row 27") << 27 << WithText("D7 12 1B", "Port A");
        QTest::newRow("row 28") << 28 << QString();
    }
    void zizDescription()
    {
        QFETCH(int, row);
        QFETCH(QString, line);
        // The return value says whether a line was queued, so row 28 returns false and leaves the
        // queue empty.
        QCOMPARE(AgentCommands::StoreZizDescription(row, QStringLiteral("Port A"), queue), !line.isEmpty());
        QCOMPARE(queue.Lines(), line.isEmpty() ? QStringList() : QStringList{line});
    }

    // An 80-character description is cut to 64 bytes.
    void zizDescription_cutTo64()
    {
        AgentCommands::StoreZizDescription(3, QString(80, QLatin1Char('d')), queue);
        QCOMPARE(queue.Lines(), QStringList{WithText("D7 12 03", QByteArray(64, 'd'))});
    }

    // The D7 04 queued beforehand must be gone afterwards: Refresh replaces the queue with the
    // page's read requests rather than appending to it.
    void refresh_emptiesFieldsAndReplacesQueue()
    {
        queue.Append(QStringLiteral("D7 04"));
        settings.EdTos = QStringLiteral("7");
        AgentPages::Refresh(apIp, settings, queue);
        QCOMPARE(queue.Lines(), Lines("D7 01|D7 02|D7 03|D7 0F"));
        QVERIFY(settings.EdMyIpAddress.isEmpty());
        // Refresh also resets fields to their empty state: the address is blank, ToS becomes "0"
        // and TTL "255".
        QCOMPARE(settings.EdTos, QStringLiteral("0"));
        QCOMPARE(settings.EdTtl, QStringLiteral("255"));
        // The port page has no read requests, so the IP page's four lines stay queued.
        AgentPages::Refresh(apPort, settings, queue);
        QCOMPARE(queue.Lines().size(), 4);
    }

    // With two ZIZ rows, the ZIZ page asks for each row and then D8; the device page sends its B7
    // reads in this order and ends with EC.
    void readRequests_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("device") << int(apDevice) << Lines("B7 07|B7 05|B7 01|B7 02|B7 04|B7 06|EC");
        QTest::newRow("snmp") << int(apSnmp) << Lines("D7 04|D7 05|D7 06");
        QTest::newRow("communities") << int(apCommunities) << Lines("D7 07|D7 08|D7 09|D7 0A");
        QTest::newRow("traps") << int(apTraps) << Lines("D7 0B|D7 0C|D7 0D|D7 0E");
        QTest::newRow("clock") << int(apClock) << Lines("CC");
        QTest::newRow("ziz, two rows") << int(apZiz) << Lines("D7 10|D7 11|D8");
    }
    void readRequests()
    {
        QFETCH(int, page);
        QFETCH(QStringList, lines);
        QCOMPARE(AgentPages::ReadRequests(static_cast<TAgentPage>(page), 2), lines);
    }

    // 28 rows give 28 row requests plus D8, and rows from 2 carry their hex number.
    void readRequests_zizRowsNumberedInHex()
    {
        const QStringList lines = AgentPages::ReadRequests(apZiz, 28);
        QCOMPARE(lines.size(), 29);
        QCOMPARE(lines[2], QStringLiteral("D7 12 02"));
        QCOMPARE(lines[27], QStringLiteral("D7 12 1B"));
        QCOMPARE(lines.last(), QStringLiteral("D8"));
    }

    // Each cell reads "caption slot port". Types 00 01 and 00 04 give two local rows, 00 02 gives
    // 28 rows numbered from #3, and any other type gives 30 rows.
    void zizRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first"); // caption slot port
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("last");
        QTest::newRow("00 01") << QStringLiteral("00 01") << 2 << QStringLiteral("#1 local 1") << QString()
                               << QStringLiteral("#2 local 2");
        QTest::newRow("00 04") << QStringLiteral("00 04") << 2 << QStringLiteral("#1 local 1") << QString()
                               << QStringLiteral("#2 local 2");
        QTest::newRow("00 02") << QStringLiteral("00 02") << 28 << QStringLiteral("#3 8 81")
                               << QStringLiteral("#5 8 83") << QStringLiteral("#30 2 24");
        QTest::newRow("other") << QStringLiteral("00 00") << 30 << QStringLiteral("#1 local 1")
                               << QStringLiteral("#3 0 1") << QStringLiteral("#30 6 4");
    }
    void zizRows()
    {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, third);
        QFETCH(QString, last);
        const QList<TZizRow> list = ZizRowsFor(type);
        // Joins caption, slot and port with single spaces to match the data column format.
        const auto describe = [](const TZizRow& row) { return row.Caption + u' ' + row.Slot + u' ' + row.Port; };
        QCOMPARE(list.size(), rows);
        QCOMPARE(describe(list.first()), first);
        if (!third.isEmpty())
            QCOMPARE(describe(list[2]), third);
        QCOMPARE(describe(list.last()), last);
        // Every row starts out "Not connected" with an empty description, whatever the type.
        for (const TZizRow& row : list) {
            QCOMPARE(row.ConnectionState, QStringLiteral("Not connected"));
            QVERIFY(row.Description.isEmpty());
        }
    }

private:
    // Both are reset by init before each test.
    TAgentSettings settings;
    TCommandQueue queue;
};

QTEST_GUILESS_MAIN(TestAgentCommands)
#include "tst_agentcommands.moc"
