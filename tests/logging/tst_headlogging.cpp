#include "DataDirectory.h"
#include "DataFileReader.h"
#include "HeadOnLine.h"
#include "LinkHeadLogger.h"
#include "LogFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// A link head polled over a line whose far end is the simulated 155 head,
// logged on the virtual clock from its first status to the loss of its line.
class TestHeadLogging : public QObject {
    Q_OBJECT
    TVirtualClock clock;
    std::optional<QTemporaryDir> dataDir;

private Q_SLOTS:
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        TConnection::ClearProbeMessages();
        dataDir.emplace();
        QVERIFY(dataDir->isValid());
        DataDirectory::SetOverride(dataDir->path());
    }
    void cleanup()
    {
        DataDirectory::SetOverride(QString());
        TTimeSource::SetCurrent(nullptr);
    }

    void polledHead_loggedIntoItsDirectory_untilLost()
    {
        THeadOnLine line(clock, {});
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(line.head);
        line.head.SetUpdateInterval(1000);
        line.Find();
        line.Run(125000);

        const QStringList heads = QDir(DataDirectory::Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(heads, QStringList{line.head.GetSubclass().GetText() + QLatin1String(" - SIM-0001")});
        const QString directory = DataDirectory::Path() + QLatin1Char('/') + heads.value(0) + QLatin1Char('/');
        const TDataFile first = LogFixtures::ReadFile(directory + QLatin1String("li000001.dat"));
        QCOMPARE(first.Version, 2);
        QCOMPARE(first.DeviceClass, 2);
        QCOMPARE(first.LinkHeadClass, 1);
        // The first full status (the range before it holds no reading), then two minutes.
        QCOMPARE(first.Records.size(), 3);
        for (const TDataRecord& record : first.Records) {
            QCOMPARE(record.Power, 150);
            QCOMPARE(record.AlarmLevel, line.head.GetAlarms().Summary());
        }

        line.answer = [](const TCommBytes&) { return TCommBytes(); };
        line.Run(10000);
        QVERIFY(!logger->IsActive());
        const QByteArray closed = LogFixtures::Contents(directory + QLatin1String("li000001.dat"));
        line.Run(120000);
        QCOMPARE(LogFixtures::Contents(directory + QLatin1String("li000001.dat")), closed);
    }
};

QTEST_GUILESS_MAIN(TestHeadLogging)
#include "tst_headlogging.moc"
