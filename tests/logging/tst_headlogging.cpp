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
    QDateTime start;

private Q_SLOTS:
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        start = clock.Now();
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

    // Found again by a late status reply after a silence, the head leaves
    // its next six identity requests unanswered (the connection's idle poll
    // and a whole identity cycle of the model, then two tries of the next):
    // its statuses come before its serial number, and still go with it into
    // the head's directory.
    void headFoundAgainBeforeItsIdentity_staysInItsDirectory_readingsKept()
    {
        // Polling sends the identity request, as in the monitor.
        RegisterLinkHeadProbe();
        THeadOnLine line(clock, {});
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(line.head);
        line.head.SetUpdateInterval(1000);
        line.Find();
        line.Run(65000);
        line.answer = [](const TCommBytes&) { return TCommBytes(); };
        line.Run(10000);
        QVERIFY(!logger->IsActive());

        int identityPolls = 0;
        int identityAt = 0;
        line.answer = [&](const TCommBytes& request) {
            if (request != Bytes(QStringLiteral("04")))
                return line.simulated.Answer(request);
            ++identityPolls;
            if (identityPolls == 1)
                return line.simulated.Answer(Bytes(QStringLiteral("08")));
            if (identityPolls <= 7)
                return TCommBytes();
            if (identityAt == 0)
                identityAt = line.Now();
            return line.simulated.Answer(request);
        };
        // The connection asks for the identity when the line has been quiet
        // for a poll interval; updates every 2 s leave it that room.
        line.head.SetUpdateInterval(2000);
        const int refoundFrom = line.Now();
        line.Find();
        line.Run(65000);
        QVERIFY(logger->IsActive());
        QVERIFY(identityAt > 0);

        const QString own = line.head.GetSubclass().GetText() + QLatin1String(" - SIM-0001");
        QCOMPARE(QDir(DataDirectory::Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{own});
        QCOMPARE(QDir(DataDirectory::Path() + QLatin1Char('/') + own).entryList(QDir::Files),
                 (QStringList{QStringLiteral("li000001.dat"), QStringLiteral("li000002.dat")}));
        const TDataFile second =
            LogFixtures::ReadFile(DataDirectory::Path() + QLatin1Char('/') + own + QLatin1String("/li000002.dat"));
        QVERIFY(!second.Records.isEmpty());
        const qint64 firstReadingAt = start.msecsTo(FromTimeStamp(second.Records.first().Stamp));
        QVERIFY2(firstReadingAt > refoundFrom && firstReadingAt < identityAt,
                 qPrintable(QStringLiteral("%1 in %2..%3").arg(firstReadingAt).arg(refoundFrom).arg(identityAt)));
    }
};

QTEST_GUILESS_MAIN(TestHeadLogging)
#include "tst_headlogging.moc"
