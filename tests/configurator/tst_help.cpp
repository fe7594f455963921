/*
 * Checks the help book two ways. The data rows pair each topic number with the page file and the
 * title it must show, and the test asks both the book's lookup and a help browser opened at that
 * topic. A second test requires at least nine HTML pages in the book's directory and no broken
 * link among them.
 */
#include "HelpBrowser.h"
#include "HelpLinks.h"
#include "HelpTopics.h"

#include <QTest>
#include <QTextBrowser>

// The help pages and the browser that shows them at their topic numbers.
class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTopic_hasItsPage_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("contents") << 1000 << QStringLiteral("index.html") << QStringLiteral("Proxy agent configurator");
        QTest::newRow("port") << 2 << QStringLiteral("port.html") << QStringLiteral("Port page");
        QTest::newRow("device") << 3 << QStringLiteral("device.html") << QStringLiteral("Device page");
        QTest::newRow("ip") << 4 << QStringLiteral("ip.html") << QStringLiteral("IP page");
        QTest::newRow("snmp") << 5 << QStringLiteral("snmp.html") << QStringLiteral("SNMP page");
        QTest::newRow("communities") << 6 << QStringLiteral("communities.html") << QStringLiteral("Communities page");
        QTest::newRow("traps") << 7 << QStringLiteral("traps.html") << QStringLiteral("Traps page");
        QTest::newRow("clock") << 8 << QStringLiteral("clock.html") << QStringLiteral("Clock page");
        QTest::newRow("ziz") << 9 << QStringLiteral("ziz.html") << QStringLiteral("ZIZ page");
        // Number 77 has no page of its own, so it must fall back to the contents page, the same
        // page as 1000.
        QTest::newRow("unknown") << 77 << QStringLiteral("index.html") << QStringLiteral("Proxy agent configurator");
    }
    void everyTopic_hasItsPage()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QCOMPARE(HelpTopics::Book().PageFor(context), page);
        THelpBrowser help(HelpTopics::Book());
        help.ShowTopic(context);
        // Only the file name of the browser's source is compared, so the book's directory may lie
        // anywhere.
        QCOMPARE(help.Browser()->source().fileName(), page);
        QCOMPARE(help.Browser()->documentTitle(), title);
        // Showing a topic must also make the help window visible, not only load the page into it.
        QVERIFY(help.isVisible());
    }

    void everyLink_leadsToAPage()
    {
        const QDir book(HelpTopics::Book().Directory());
        QVERIFY(book.entryList({QStringLiteral("*.html")}).size() >= 9);
        const QStringList broken = BrokenHelpLinks(book);
        // On failure the message lists every broken link, one per line.
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
