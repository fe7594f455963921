/*
 * Parses sample command lines with the options TStartOptions registers and checks the download
 * file and debug flag it reads back, in both the slash forms and the double-dash forms.
 */
#include "StartOptions.h"

#include <QCommandLineParser>
#include <QTest>

// The configurator's start options in their Windows and their Linux forms.
class TestStartOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("downloadFile");
        QTest::addColumn<bool>("debug");
        QTest::newRow("none") << QStringList() << QString() << false;
        // Slash options match whatever their case, but the value after "=" is passed on unchanged.
        QTest::newRow("windows upper case") << QStringList{QStringLiteral("/DL=/srv/Agent.td1"), QStringLiteral("/DEBUG")}
                                            << QStringLiteral("/srv/Agent.td1") << true;
        QTest::newRow("windows lower case keeps the path's case")
            << QStringList{QStringLiteral("/dl=/srv/Agent.TD1"), QStringLiteral("/debug")}
            << QStringLiteral("/srv/Agent.TD1") << true;
        QTest::newRow("linux") << QStringList{QStringLiteral("--download=/srv/a.td2"), QStringLiteral("--debug")}
                               << QStringLiteral("/srv/a.td2") << true;
        // --download also takes its value from the next argument; debug stays false when not
        // given.
        QTest::newRow("linux separate value") << QStringList{QStringLiteral("--download"), QStringLiteral("a.td1")}
                                              << QStringLiteral("a.td1") << false;
        // A bare argument is accepted as positional and sets neither option.
        QTest::newRow("other parameter") << QStringList{QStringLiteral("agent.td1")} << QString() << false;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, downloadFile);
        QFETCH(bool, debug);
        QCommandLineParser parser;
        TStartOptions::AddTo(parser);
        // QCommandLineParser::parse takes the program name as the first element and fails on an
        // unknown option, so every row must use only registered forms.
        QVERIFY(parser.parse(QStringList{QStringLiteral("ZentrelPAC")} + arguments));
        const TStartOptions options = TStartOptions::FromParser(parser);
        QCOMPARE(options.DownloadFile, downloadFile);
        QCOMPARE(options.Debug, debug);
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
