/*
 * Checks how TAgentMessageHandler turns each agent answer into TAgentSettings: every command and
 * sub-code, short and malformed answers, and which reads an answer marks as known. A test builds a
 * handler over the fixture's fresh settings and window, feeds it messages given as hex text
 * through THexBin::HexToBin, then reads a field back through the Field lookup. Device
 * announcements are checked for rebuilding the ZIZ rows and switching to the device page only when
 * the device changes, and download answers for reaching the download callback once it is set.
 */
#include "AgentMessages.h"
#include "AgentSettings.h"
#include "AgentWindow.h"
#include "HexBin.h"
#include "Vendorize.h"

#include <QTest>

namespace {

// Renders a flag the way the expected texts in the data rows spell it.
QString Bool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A field of the model by the name of its control; ZIZ rows as
// "Description 5" or "State 0".
QString Field(const TAgentSettings& s, const QString& name)
{
    using Get = std::function<QString(const TAgentSettings&)>;
    // Built once, on the first call; each name maps to a getter that renders the field as text.
    // Fields that belong together, such as the link entry's caption and check mark or TOS and TTL,
    // come joined with a slash.
    static const QMap<QString, Get> fields{
        {QStringLiteral("StatusPanel1"), [](const auto& s) { return s.StatusPanel1; }},
        {QStringLiteral("LbDvClassName"), [](const auto& s) { return s.LbDvClassName; }},
        {QStringLiteral("LBDvType"), [](const auto& s) { return s.LBDvType; }},
        {QStringLiteral("LBDvHardware"), [](const auto& s) { return s.LBDvHardware; }},
        {QStringLiteral("LBDvSwVersion"), [](const auto& s) { return s.LBDvSwVersion; }},
        {QStringLiteral("LBDvVersDate"), [](const auto& s) { return s.LBDvVersDate; }},
        {QStringLiteral("LBDvSerialCode"), [](const auto& s) { return s.LBDvSerialCode; }},
        {QStringLiteral("LinkEntry"),
         [](const auto& s) { return s.LinkEntryCaption + QLatin1Char('/') + Bool(s.LinkEntryChecked); }},
        {QStringLiteral("EdDate"), [](const auto& s) { return s.EdDate; }},
        {QStringLiteral("EdTime"), [](const auto& s) { return s.EdTime; }},
        {QStringLiteral("EdMyIpAddress"), [](const auto& s) { return s.EdMyIpAddress; }},
        {QStringLiteral("EdMySubnetMask"), [](const auto& s) { return s.EdMySubnetMask; }},
        {QStringLiteral("EdMyDefaultGateway"), [](const auto& s) { return s.EdMyDefaultGateway; }},
        {QStringLiteral("EdSysContact"), [](const auto& s) { return s.EdSysContact; }},
        {QStringLiteral("EdSysName"), [](const auto& s) { return s.EdSysName; }},
        {QStringLiteral("EdSysLocation"), [](const auto& s) { return s.EdSysLocation; }},
        {QStringLiteral("EdReadCommunity"), [](const auto& s) { return s.EdReadCommunity; }},
        {QStringLiteral("EdWriteCommunity"), [](const auto& s) { return s.EdWriteCommunity; }},
        {QStringLiteral("EdTrapCommunity"), [](const auto& s) { return s.EdTrapCommunity; }},
        {QStringLiteral("CBAllowWrite"), [](const auto& s) { return Bool(s.CBAllowWrite); }},
        {QStringLiteral("LBTrapAddresses"), [](const auto& s) { return s.LBTrapAddresses.join(QLatin1Char(',')); }},
        {QStringLiteral("CBSendTraps"), [](const auto& s) { return Bool(s.CBSendTraps); }},
        {QStringLiteral("CBAuthSendTraps"), [](const auto& s) { return Bool(s.CBAuthSendTraps); }},
        {QStringLiteral("EdAuthIpAddress"), [](const auto& s) { return s.EdAuthIpAddress; }},
        {QStringLiteral("EdTos/EdTtl"), [](const auto& s) { return s.EdTos + QLatin1Char('/') + s.EdTtl; }},
    };
    // A two-word name picks a ZIZ row by its index: "State" returns its connection state, any
    // other first word its description.
    const QStringList parts = name.split(QLatin1Char(' '));
    if (parts.size() == 2) {
        const TZizRow& row = s.LVZiz.at(parts[1].toInt());
        return parts[0] == QLatin1String("State") ? row.ConnectionState : row.Description;
    }
    // A name missing from the map yields an empty std::function, whose call throws
    // std::bad_function_call, so every data row must use a listed name.
    return fields.value(name)(s);
}

} // namespace

// Every answer of the agent into the settings model, including short and
// malformed ones.
class TestAgentMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Settings and window are replaced by fresh ones for each test, so every row starts from the
    // model's defaults; DownloadMessage stays unset unless a test sets it.
    void init()
    {
        settings = TAgentSettings();
        shown.clear();
        handed.clear();
        window = TAgentWindow();
        window.ShowPage = [this](TAgentPage page) { shown << page; };
    }

    void answer_data()
    {
        // Messages are handled in order and only the field's value after the last one is compared.
        QTest::addColumn<QString>("messages"); // hex, several separated by "|"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Builds one row; expected is a QString so texts with non-ASCII letters such as "José" can
        // be passed in as UTF-8.
        const auto row = [](const char* name, const char* messages, const char* field, const QString& expected) {
            QTest::newRow(name) << QString::fromLatin1(messages) << QString::fromLatin1(field) << expected;
        };
        const auto text = [](const char* t) { return QString::fromUtf8(t); };
        row("software version", "B7 01 33 2E 31 32", "LBDvSwVersion", text("Version: 3.12"));
        row("software date", "B7 02 32 30 32 35", "LBDvVersDate", text("(2025)"));
        row("software link", "B7 04 4C 6E 6B", "LinkEntry", text("Lnk/true"));
        row("hardware", "B7 06 42 6F 61 72 64", "LBDvHardware", text("Board"));
        row("device class", "B7 07 00 02", "LbDvClassName", text("Zentrel MPA"));
        row("device class announces", "B7 07 00 02", "StatusPanel1", text("Found device of type \"Zentrel MPA\""));
        row("device class code", "B7 07 00 02", "LBDvType", text("[00 02]"));
        row("B7 05 changes nothing", "B7 05 01 02", "StatusPanel1", text("ZentrelPAC"));
        // The bytes give day 09 and month 03, then 14 and 05 in hex for year 2005, then 0E, 1E and
        // 00 for 14:30:00.
        row("clock date", "CC 09 03 14 05 0E 1E 00", "EdDate", text("2005-03-09"));
        row("clock time", "CC 09 03 14 05 0E 1E 00", "EdTime", text("14:30:00"));
        row("ip address", "D7 01 C0 A8 01 14", "EdMyIpAddress", text("192.168.1.20"));
        row("subnet mask", "D7 02 FF FF FF 00", "EdMySubnetMask", text("255.255.255.0"));
        row("gateway", "D7 03 C0 A8 01 01", "EdMyDefaultGateway", text("192.168.1.1"));
        row("sysContact, Latin-1", "D7 04 4A 6F 73 E9", "EdSysContact", text("José"));
        row("sysName empty", "D7 05", "EdSysName", QString());
        row("sysLocation", "D7 06 52 31", "EdSysLocation", text("R1"));
        row("read community", "D7 07 70 75 62", "EdReadCommunity", text("pub"));
        row("write community", "D7 08 70 72 76", "EdWriteCommunity", text("prv"));
        row("trap community", "D7 09 61 6C", "EdTrapCommunity", text("al"));
        // The flag follows the last answer, so 01 followed by 00 is compared as "true" and 05
        // alone as "false".
        row("write allowed", "D7 0A 01|D7 0A 00", "CBAllowWrite", text("true"));
        row("write not allowed", "D7 0A 05", "CBAllowWrite", text("false"));
        // An answer without its flag byte changes nothing, so the value from 05 stays.
        row("short write flag ignored", "D7 0A 05|D7 0A", "CBAllowWrite", text("false"));
        row("trap list skips 0.0.0.0",
            "D7 0B 0A000001 00000000 0A000003 0A000004 00000000 0A000006 0A000007 0A000008 0A000009 0A00000A",
            "LBTrapAddresses",
            text("10.0.0.1,10.0.0.3,10.0.0.4,10.0.0.6,10.0.0.7,10.0.0.8,10.0.0.9,10.0.0.10"));
        row("send traps", "D7 0C 01", "CBSendTraps", text("true"));
        row("send traps off", "D7 0C 01|D7 0C 00", "CBSendTraps", text("false"));
        row("short send traps ignored", "D7 0C 01|D7 0C", "CBSendTraps", text("true"));
        row("authentication traps", "D7 0D 02", "CBAuthSendTraps", text("true"));
        row("authentication address", "D7 0E 0A 01 02 03", "EdAuthIpAddress", text("10.1.2.3"));
        row("tos and ttl", "D7 0F 10 40", "EdTos/EdTtl", text("16/64"));
        row("ziz row 0", "D7 10 41 42", "Description 0", text("AB"));
        row("ziz row 1", "D7 11 43", "Description 1", text("C"));
        // D7 10 and D7 11 stand for rows 0 and 1, while D7 12 carries the row number in its next
        // byte, here row 5.
        row("ziz row 5", "D7 12 05 44", "Description 5", text("D"));
        // The bytes after D8 FE go in pairs, one pair per row: 03 02 sets row 0 and 05 01 row 1, a
        // lone last byte fills no row, so row 2 keeps "Not connected", and so does row 0 when only
        // 03 comes.
        row("connection states", "D8 FE 03 02 05 01", "State 0", text("Empty slot"));
        row("connection states, second pair", "D8 FE 03 02 05 01", "State 1", text("Rivasse 155"));
        row("connection states, odd byte", "D8 FE 03 02 05 01", "State 2", text("Not connected"));
        row("connection states too short", "D8 FE 03", "State 0", text("Not connected"));
        row("serial code", "EC 00010203040506070809 41 31 42 32 00 58", "LBDvSerialCode", text("A1B2"));
        // The serial code is the text after the ten bytes up to a zero byte; an answer without
        // that zero replaces the earlier "A1" with an empty code.
        row("serial code unterminated", "EC 00010203040506070809 41 31 00|EC 00010203040506070809 41 31",
            "LBDvSerialCode", QString());
        row("port blocked", "7E 9A 0A 00 00 05", "StatusPanel1", text("Port blocked from: 10.0.0.5"));
        // Sub-codes 00 and 13 are outside those handled, so the model keeps its defaults.
        row("D7 sub-code 00 ignored", "D7 00 01 02 03 04", "EdMyIpAddress", text("0.0.0.0"));
        row("D7 sub-code 13 ignored", "D7 13 01", "StatusPanel1", text("ZentrelPAC"));
        row("unknown command ignored", "55 01 02", "StatusPanel1", text("ZentrelPAC"));
        // Short answers keep what was read and report once, without a box.
        row("short clock keeps the date", "CC 09 03 14 05", "EdDate", text("2005-03-09"));
        row("short clock leaves the time", "CC 09 03 14 05", "EdTime", text("00:00:00"));
        row("short clock reported", "CC 09 03 14 05", "StatusPanel1", text("Incomplete answer from the agent (CC)."));
        row("short address", "D7 01 C0 A8", "EdMyIpAddress", text("0.0.0.0"));
        row("short address reported", "D7 01 C0 A8", "StatusPanel1",
            text("Incomplete answer from the agent (D7 01)."));
        row("short trap list keeps the shown list",
            "D7 0B 0A000001 00000000 0A000003 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
            "|D7 0B 0A000007 0A000008 0A00",
            "LBTrapAddresses", text("10.0.0.1,10.0.0.3"));
        row("short trap list reported", "D7 0B 0A000007 0A000008 0A00", "StatusPanel1",
            text("Incomplete answer from the agent (D7 0B)."));
        // The TOS byte 10 gives 16; the TTL byte is missing, so TTL keeps the value it has in a
        // fresh model.
        row("short tos keeps tos", "D7 0F 10", "EdTos/EdTtl", text("16/255"));
        row("B7 without sub-code", "B7", "StatusPanel1", text("Incomplete answer from the agent (B7)."));
        row("D7 12 without row", "D7 12", "StatusPanel1", text("Incomplete answer from the agent (D7 12)."));
        // Row 1E is 30, one past the 30 rows of a fresh model, which hold rows 0 to 29.
        row("missing ziz row", "D7 12 1E 41", "StatusPanel1",
            text("Answer from the agent for a missing ZIZ row (D7 12 1E)."));
    }
    void answer()
    {
        QFETCH(QString, messages);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        TAgentMessageHandler handler(settings, window);
        // HexToBin reads the spaced hex text of the data rows into the message bytes.
        for (const QString& message : messages.split(QLatin1Char('|')))
            handler.Handle(THexBin::HexToBin(message));
        QCOMPARE(Field(settings, field), expected);
    }

    // Which read request an answer counts as answered: only one whose fields
    // it filled whole.
    void answer_marksItsReadAsKnown_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("known"); // empty: none
        const auto row = [](const char* name, const char* message, const char* known) {
            QTest::newRow(name) << QString::fromLatin1(message) << QString::fromLatin1(known);
        };
        row("text", "D7 05 41", "D7 05");
        row("empty text", "D7 05", "D7 05");
        row("address", "D7 01 C0 A8 01 14", "D7 01");
        row("short address", "D7 01 C0 A8", "");
        row("flag", "D7 0A 00", "D7 0A");
        row("short flag ignored", "D7 0A", "");
        row("trap list", "D7 0B 0A000001 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000",
            "D7 0B");
        row("short trap list", "D7 0B 0A000001", "");
        // For D7 12 the known read includes the row byte; CC, D8 and EC count by their command
        // byte alone.
        row("ziz row 5", "D7 12 05 44", "D7 12 05");
        row("missing ziz row", "D7 12 1E 41", "");
        row("clock", "CC 09 03 14 05 0E 1E 00", "CC");
        row("short clock", "CC 09 03 14 05", "");
        row("connection states", "D8 FE 03 02 05", "D8");
        row("connection states too short", "D8 FE 03", "");
        row("B7 05", "B7 05 00", "B7 05");
        row("hardware", "B7 06 42", "B7 06");
        row("unknown sub-code", "B7 09 00", "");
        row("serial code", "EC 00010203040506070809 41 00", "EC");
        // A refusal answers no read and marks nothing.
        row("refusal", "7E 84", "");
    }
    void answer_marksItsReadAsKnown()
    {
        QFETCH(QString, message);
        QFETCH(QString, known);
        TAgentMessageHandler handler(settings, window);
        handler.Handle(THexBin::HexToBin(message));
        QCOMPARE(settings.KnownReads, known.isEmpty() ? QSet<QString>() : QSet<QString>{known});
    }

    void announcement_newDeviceRebuildsZizAndShowsDevicePage_sameDeviceDoesNot()
    {
        TAgentMessageHandler handler(settings, window);
        // A fresh model holds 30 ZIZ rows; announcing device 00 02 rebuilds them as 28, starting
        // with caption "#3", and shows the device page.
        QCOMPARE(settings.LVZiz.size(), 30);
        handler.Handle(THexBin::HexToBin(u"B7 07 00 02"));
        QCOMPARE(settings.LVZiz.size(), 28);
        QCOMPARE(settings.LVZiz[0].Caption, QStringLiteral("#3"));
        QCOMPARE(shown, QList<TAgentPage>{apDevice});
        settings.LVZiz[0].Description = QStringLiteral("kept");
        // The same device again, by a B7 07 answer or by Announce with its type, keeps the rows
        // with their contents and shows no page.
        handler.Handle(THexBin::HexToBin(u"B7 07 00 02"));
        handler.Announce(THexBin::HexToBin(u"00 02"));
        QCOMPARE(settings.LVZiz[0].Description, QStringLiteral("kept"));
        QCOMPARE(shown.size(), 1);
        handler.Handle(THexBin::HexToBin(u"D7 10 41"));
        handler.Handle(THexBin::HexToBin(u"D7 05 41"));
        // Announcing another device rebuilds the rows, so the answer for D7 10 is forgotten, while
        // D7 05, which fills no row, stays known.
        handler.Announce(THexBin::HexToBin(u"00 01"));
        QVERIFY(!settings.KnownReads.contains(QStringLiteral("D7 10"))); // the new rows hold no answer
        QVERIFY(settings.KnownReads.contains(QStringLiteral("D7 05")));
        QCOMPARE(settings.LVZiz.size(), 2);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(settings.LBDvType, QStringLiteral("[00 01]"));
    }

    void otherPanelMessage_keepsTheDevice_forgettingAnnouncesAgain()
    {
        TAgentMessageHandler handler(settings, window);
        handler.Announce(THexBin::HexToBin(u"00 02"));
        // The port-blocked text takes the status bar and the device stays known, so announcing it
        // again neither rewrites the status nor shows a page.
        handler.Handle(THexBin::HexToBin(u"7E 9A 0A 00 00 05"));
        handler.Announce(THexBin::HexToBin(u"00 02"));
        QCOMPARE(settings.StatusPanel1, QStringLiteral("Port blocked from: 10.0.0.5"));
        QCOMPARE(shown.size(), 1);
        // After ForgetDevice the same type counts as a new device: it is announced and the device
        // page is shown again.
        handler.ForgetDevice();
        handler.Announce(THexBin::HexToBin(u"00 02"));
        QCOMPARE(settings.StatusPanel1, QStringLiteral("Found device of type \"Zentrel MPA\""));
        QCOMPARE(shown.size(), 2);
    }

    void downloadAnswers_handedToTheDownloadWhileItShows()
    {
        TAgentMessageHandler handler(settings, window);
        // With no DownloadMessage set, 7E 01 is handed to nobody; once it is set, 7E answers reach
        // it, the port-blocked one included.
        handler.Handle(THexBin::HexToBin(u"7E 01"));
        window.DownloadMessage = [this](const QByteArray& message) { handed << message; };
        handler.Handle(THexBin::HexToBin(u"7E 02"));
        handler.Handle(THexBin::HexToBin(u"7E 9A 0A 00 00 05"));
        QCOMPARE(handed, (QList<QByteArray>{QByteArray::fromHex("7e02"), QByteArray::fromHex("7e9a0a000005")}));
    }

private:
    // Model the handler writes into, fresh for each test.
    TAgentSettings settings;
    TAgentWindow window;
    QList<TAgentPage> shown;
    QList<QByteArray> handed;
};

// Runs without a GUI; the window's callbacks are plain functions set by the tests.
QTEST_GUILESS_MAIN(TestAgentMessages)
#include "tst_agentmessages.moc"
