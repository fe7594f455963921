/*
 * Tests how TConnectTarget::Parse reads --connect texts, with the reasons it gives for those it
 * refuses, and how TLinkNames gives each link a display name. An environment variable lists one
 * modem, Lab at /dev/null, for the whole run, and the modem rows rely on it. Parsed turns a list
 * of texts into targets. Name rows feed the command-line targets first, then unnamed new links,
 * and compare the names in order.
 */
#include "ConnectTarget.h"
#include "LinkNames.h"
#include "Transport.h"

#include <QTest>

namespace {

QList<TConnectTarget> Parsed(const QStringList& texts)
{
    QList<TConnectTarget> targets;
    for (const QString& text : texts) {
        QString error;
        // The result is dereferenced unchecked, so every text given to Parsed must parse.
        targets << *TConnectTarget::Parse(text, error);
    }
    return targets;
}

} // namespace

// The targets of --connect: each choice of the New Connection dialog, named
// or not, and a clear reason for everything else; the names the links go
// by, no two alike.
class TestConnectTarget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before any row runs: the modem rows need a modem named Lab, and /dev/null exists, so its
    // transport can be made.
    void initTestCase() { qputenv("ZENTREL_MODEMS", "Lab = /dev/null"); }
    void cleanupTestCase() { qunsetenv("ZENTREL_MODEMS"); }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // -1: refused
        QTest::addColumn<QString>("detail"); // the port, device, modem and number, or the reason
        const auto row = [](const char* text, int kind, const char* detail) {
            // The text doubles as the row's name.
            QTest::newRow(text) << QString::fromUtf8(text) << kind << QString::fromUtf8(detail);
        };
        row("demo", TConnectTarget::Demo, "");
        row("com:3", TConnectTarget::ComPort, "3");
        row("com:255", TConnectTarget::ComPort, "255");
        row("com:0", -1, "the port number must be 1 to 255");
        // Zero and a non-number get the same range reason; 255 is still accepted.
        row("com:x", -1, "the port number must be 1 to 255");
        row("serial:/dev/null", TConnectTarget::SerialDevice, "/dev/null");
        row("serial:ttyUSB0", -1, "the device must be an absolute path");
        // A relative path is refused outright; an absolute path that does not exist is named in
        // the reason.
        row("serial:/dev/zentrel-none", -1, "/dev/zentrel-none does not exist");
        row("modem:Lab:0049 30 1234", TConnectTarget::Modem, "Lab 0049 30 1234");
        row("modem:Lab:", -1, "expected modem:NAME:NUMBER");
        // A number of digits and spaces passes, while an empty number or words are refused with
        // the expected form.
        row("modem:Lab:call me", -1, "expected modem:NAME:NUMBER");
        row("modem:Field:123", -1, "no modem is named Field (known: Lab)");
        // Schemes are matched by case, so Demo is refused.
        row("Demo", -1, "expected demo, com:N, serial:/dev/DEVICE or modem:NAME:NUMBER");
        row("", -1, "expected demo");
        // Named links: the name ends before the target's scheme.
        row("Site \"A\"=demo", TConnectTarget::Demo, "Site \"A\"");
        row("North=serial:/dev/null", TConnectTarget::SerialDevice, "/dev/null North");
        row("=demo", -1, "the link name before \"=\" is empty");
        row("North=com:0", -1, "the port number must be 1 to 255");
        // An = after the scheme does not start a name, so the whole rest is taken as the device
        // path.
        row("serial:/dev/null=North", -1, "/dev/null=North does not exist");
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QString error;
        const auto target = TConnectTarget::Parse(text, error);
        if (kind < 0) {
            QVERIFY(!target);
            // Only the start of the reason is compared, so the message may go on with more detail.
            QVERIFY2(error.startsWith(detail), qPrintable(error));
            return;
        }
        QVERIFY2(target, qPrintable(error));
        QCOMPARE(int(target->kind), kind);
        // Port, device, modem, number and name are joined with spaces and simplified drops the
        // blanks of empty fields; a zero port is left out, so the modem row compares as Lab 0049
        // 30 1234.
        const QString details = QStringList{target->portNumber ? QString::number(target->portNumber) : QString(),
                                            target->device, target->modemName, target->phoneNumber, target->name}
                                    .join(QLatin1Char(' '))
                                    .simplified();
        QCOMPARE(details, detail);
        // Every accepted target must also yield a transport.
        QVERIFY(target->CreateTransport());
    }

    void linkNames_data()
    {
        QTest::addColumn<QStringList>("targets"); // of the command line, opened first
        QTest::addColumn<int>("newLinks");        // opened by New LinkHead after them
        QTest::addColumn<QStringList>("names");
        const auto row = [](const char* name, const char* targets, int newLinks, const char* names) {
            const auto list = [](const char* text) {
                return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
            };
            QTest::newRow(name) << list(targets) << newLinks << list(names);
        };
        row("by place", "demo,demo", 1, "FSO Link 1,FSO Link 2,FSO Link 3");
        row("named keep theirs", "Mast=demo,demo", 1, "Mast,FSO Link 2,FSO Link 3");
        row("a place's name given earlier is passed over", "FSO Link 2=demo,demo", 1,
            "FSO Link 2,FSO Link 3,FSO Link 4");
        // TLinkNames sees all command-line names first: a name given anywhere is kept for its
        // link, and an unnamed link whose place name is already taken gets the next free number,
        // as with the first demo taking FSO Link 2.
        row("a place's name given later is kept for it", "demo,FSO Link 1=demo", 1, "FSO Link 2,FSO Link 1,FSO Link 3");
    }
    void linkNames()
    {
        QFETCH(QStringList, targets);
        QFETCH(int, newLinks);
        const QList<TConnectTarget> parsed = Parsed(targets);
        // Built from all parsed targets before any Next, so names given later are already
        // reserved.
        TLinkNames names(parsed);
        QStringList given;
        for (const TConnectTarget& target : parsed)
            given << names.Next(target.name);
        for (int link = 0; link < newLinks; ++link)
            given << names.Next(QString());
        QTEST(given, "names");
    }

    void repeatedName_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("repeated");
        QTest::newRow("twice") << QStringList{QStringLiteral("demo"), QStringLiteral("A=demo"), QStringLiteral("A=com:1")}
                               << QStringLiteral("A");
        QTest::newRow("names differ in case") << QStringList{QStringLiteral("A=demo"), QStringLiteral("a=demo")}
                                              << QString();
        // Names are compared by case and unnamed targets are ignored; Repeated gives the repeated
        // name, or an empty string when there is none.
        QTest::newRow("unnamed twice") << QStringList{QStringLiteral("demo"), QStringLiteral("demo")} << QString();
    }
    void repeatedName()
    {
        QFETCH(QStringList, targets);
        const QList<TConnectTarget> parsed = Parsed(targets);
        QTEST(TLinkNames::Repeated(parsed), "repeated");
    }
};

QTEST_MAIN(TestConnectTarget)
#include "tst_connecttarget.moc"
