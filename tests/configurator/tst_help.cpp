#include "HelpBrowser.h"
#include "HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
        QTest::newRow("unknown") << 77 << QStringLiteral("index.html") << QStringLiteral("Proxy agent configurator");
    }
    void everyTopic_hasItsPage()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QCOMPARE(HelpTopics::PageFor(context), page);
        THelpBrowser help;
        help.ShowTopic(context);
        QCOMPARE(help.Browser()->source().fileName(), page);
        QCOMPARE(help.Browser()->documentTitle(), title);
        QVERIFY(help.isVisible());
    }

    void everyLink_leadsToAPage()
    {
        const QDir folder(HelpTopics::Directory());
        const QStringList pages = folder.entryList({QStringLiteral("*.html")});
        QVERIFY(pages.size() >= 9);
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
        for (const QString& page : pages) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto& match : link.globalMatch(text))
                QVERIFY2(folder.exists(match.captured(1)), qPrintable(page + QStringLiteral(" -> ") + match.captured(1)));
        }
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
