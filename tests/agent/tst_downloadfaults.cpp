#include "AgentTestFiles.h"
#include "DModule.h"
#include "DownloadSequence.h"
#include "FaultyAgentLink.h"
#include "RecordingView.h"
#include "SimAgent.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int ImageRecords = 97; // and records 0 to 2: a hundred in all
constexpr qint64 RunLimitMs = 3600 * 1000;

// How one download across the faulty network ended.
struct TOutcome {
    bool Finished = false; // "Download finished"
    bool Exact = false; // the agent holds the file's image
    QStringList Errors;
    qint64 Ms = 0; // virtual time from the start to the closing dialog
    int Sent = 0; // messages the link sent, repeats included
    bool DoubledAnswersSeen = false;
};

// Shares in percent, for the summaries.
QString Percent(int part, int whole)
{
    return QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %");
}

} // namespace

// Downloads of a hundred records across a seeded faulty network, on the
// virtual clock, over many seeds. Within the fault model (messages lost
// either way, each delayed up to two answer time-outs, and the doubled
// answers the sequence's own repeats bring) every download ends with the
// agent holding the file's image and "Download finished", or with "Timeout,
// download aborted."; a repeat costs at most a time-out and the answer
// horizon. A network that doubles messages itself is beyond the model: the
// share of downloads that end "finished" with a wrong image is measured and
// reported, not asserted.
class TestDownloadFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC"); // local times without a look at the zone file each time
        TTimeSource::SetCurrent(&clock);
        QLoggingCategory::setFilterRules(QStringLiteral("zentrel.agent.warning=false"));
        image = TestImage(ImageRecords * TDownloadFile::MaxData, 1, true);
        fileName = dir.filePath(QStringLiteral("agent.td1"));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(BuildDownloadFile(image));
        file.close();
        clean = Download({});
        QVERIFY(clean.Finished && clean.Exact);
        QCOMPARE(clean.Sent, ImageRecords + 4); // with the announcement, start, finish and restart
    }
    void cleanupTestCase() { TTimeSource::SetCurrent(nullptr); }

    void insideTheModel_endsWithTheImageOrATimeout_data()
    {
        QTest::addColumn<double>("lossIn");
        QTest::addColumn<double>("lossOut");
        QTest::addColumn<int>("delayMaxMs");
        QTest::addColumn<int>("seeds");
        QTest::newRow("5 % lost each way") << 0.05 << 0.05 << 0 << 80;
        QTest::newRow("10 % lost each way, delays up to 0.3 s") << 0.10 << 0.10 << 300 << 80;
        QTest::newRow("5 % lost each way, delays up to 1.5 s") << 0.05 << 0.05 << 1500 << 40;
        QTest::newRow("no loss, delays up to 2 s") << 0.0 << 0.0 << 2000 << 30;
        QTest::newRow("10 % lost each way, delays up to 2 s") << 0.10 << 0.10 << 2000 << 30;
        QTest::newRow("answers lost 10 %, delays up to 0.9 s") << 0.0 << 0.10 << 900 << 40;
        QTest::newRow("30 % lost each way, delays up to 0.2 s") << 0.30 << 0.30 << 200 << 40;
    }
    void insideTheModel_endsWithTheImageOrATimeout()
    {
        QFETCH(double, lossIn);
        QFETCH(double, lossOut);
        QFETCH(int, delayMaxMs);
        QFETCH(int, seeds);
        // A message answered without a repeat waits at most for the longest
        // round trip; a repeat adds at most the time-out and the answer horizon.
        const qint64 roundTrip = 2 * delayMaxMs;
        const qint64 perRepeat = TDownloadSequence::AnswerTimeout + TDownloadSequence::AnswerHorizon;
        int finished = 0;
        double slowDown = 0;
        double worstSlowDown = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const TOutcome outcome = Download({lossIn, lossOut, delayMaxMs, 0, static_cast<quint32>(seed)});
            const QByteArray where = "seed " + QByteArray::number(seed);
            if (outcome.Finished) {
                QVERIFY2(outcome.Exact, where + ": finished with a wrong image");
                QVERIFY2(outcome.Errors.isEmpty(), where);
                ++finished;
            } else {
                QVERIFY2(outcome.Errors == QStringList{QStringLiteral("Timeout, download aborted.")},
                         where + ": " + outcome.Errors.join(QLatin1Char('|')).toUtf8());
            }
            QVERIFY2(!outcome.DoubledAnswersSeen, where + ": more answers than copies");
            if (outcome.Finished) {
                const int repeats = outcome.Sent - clean.Sent;
                const qint64 bound = clean.Ms + clean.Sent * roundTrip + repeats * perRepeat;
                QVERIFY2(outcome.Ms <= bound, where + ": " + QByteArray::number(outcome.Ms) + " ms");
            }
            const double ratio = static_cast<double>(outcome.Ms) / clean.Ms;
            slowDown += ratio;
            worstSlowDown = qMax(worstSlowDown, ratio);
        }
        qInfo().noquote() << QStringLiteral("%1 downloads: %2 exact, %3 timed out; %4 times the clean download's %5 s "
                                            "on average, %6 times at worst")
                                 .arg(seeds)
                                 .arg(finished)
                                 .arg(seeds - finished)
                                 .arg(slowDown / seeds, 0, 'f', 1)
                                 .arg(clean.Ms / 1000.0, 0, 'f', 1)
                                 .arg(worstSlowDown, 0, 'f', 1);
    }

    void outsideTheModel_reportsWrongImages_data()
    {
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("duplicate");
        QTest::addColumn<int>("delayMaxMs");
        QTest::newRow("3 % lost, 3 % doubled, delays up to 0.3 s") << 0.03 << 0.03 << 300;
        QTest::newRow("10 % doubled, delays up to 0.05 s") << 0.0 << 0.10 << 50;
        QTest::newRow("5 % lost, 5 % doubled, delays up to 1 s") << 0.05 << 0.05 << 1000;
        QTest::newRow("10 % lost, 10 % doubled, no delay") << 0.10 << 0.10 << 0;
    }
    void outsideTheModel_reportsWrongImages()
    {
        QFETCH(double, loss);
        QFETCH(double, duplicate);
        QFETCH(int, delayMaxMs);
        constexpr int seeds = 50;
        int exact = 0;
        int wrong = 0;
        qint64 ms = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const TOutcome outcome = Download({loss, loss, delayMaxMs, duplicate, static_cast<quint32>(seed)});
            QVERIFY2(outcome.Finished || !outcome.Errors.isEmpty(), "the download neither finished nor failed");
            exact += outcome.Finished && outcome.Exact;
            wrong += outcome.Finished && !outcome.Exact;
            ms += outcome.Ms;
        }
        const QString rate = QStringLiteral("%1 downloads: %2 exact, %3 failed, %4 finished with a wrong image (%5); "
                                            "%6 times the clean download's time on average")
                                 .arg(seeds)
                                 .arg(exact)
                                 .arg(seeds - exact - wrong)
                                 .arg(wrong)
                                 .arg(Percent(wrong, seeds))
                                 .arg(static_cast<double>(ms) / seeds / clean.Ms, 0, 'f', 1);
        QWARN(qPrintable(rate));
    }

private:
    TOutcome Download(const TSimFaultOptions& faults)
    {
        TSimAgent agent;
        TDModule link;
        TFaultyAgentLink network(clock, agent, link, TSimFates::Drawn(faults));
        TRecordingView view(clock);
        TDownloadSequence download(link, view);
        const QDateTime start = clock.Now();
        download.Start(fileName);
        network.RunUntil([&] { return view.Closed > 0; }, RunLimitMs);
        TOutcome outcome;
        outcome.Finished = view.Informations == QStringList{QStringLiteral("Download finished.\nRestarting the system now ...")};
        outcome.Exact = agent.Download.Installed() == image.Image;
        outcome.Errors = view.Errors;
        outcome.Ms = start.msecsTo(view.ClosedAt);
        outcome.Sent = network.Sent();
        outcome.DoubledAnswersSeen = view.Statuses.contains(
            QStringLiteral("The network doubles messages: a doubled acknowledgement cannot always be told apart."));
        return outcome;
    }

    TVirtualClock clock;
    QTemporaryDir dir;
    TDownloadImage image;
    QString fileName;
    TOutcome clean;
};

QTEST_GUILESS_MAIN(TestDownloadFaults)
#include "tst_downloadfaults.moc"
