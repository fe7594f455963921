#include "DataDirectory.h"
#include "DataFileReader.h"
#include "LinkHead.h"
#include "LinkHeadLogStyle.h"
#include "LinkHeadLogger.h"
#include "PackedLogOutput.h"
#include "LogErrors.h"
#include "LogFileNames.h"
#include "LogFixtures.h"
#include "VirtualClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using TAttributes = QList<int>;

// One status of the head: when it arrives, what it changed, and the input
// power it brings.
struct TStatus {
    int atMs;
    TAttributes changed;
    int power = 5;
    bool overloaded = false;
};

constexpr int power = TLinkHeadEvent::atInputPower;
constexpr int temperature = TLinkHeadEvent::atTemperature;

} // namespace

Q_DECLARE_METATYPE(TStatus)

class TestLinkHeadLogger : public QObject {
    Q_OBJECT
    TVirtualClock clock;
    std::optional<QTemporaryDir> dataDir;
    std::optional<TLinkHead> head;
    QDateTime start;

    // Found as class 2, subclass 1, with a serial number once given.
    void Found(const QString& serial = QString())
    {
        head->ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, 2, 1));
        if (!serial.isEmpty())
            head->SetSerialNumber(serial);
    }

    int Now() const { return static_cast<int>(start.msecsTo(clock.Now())); }

    // The head takes the status and tells its listeners, as after a cycle.
    void Report(const TStatus& status)
    {
        if (status.overloaded)
            head->GetInputPower().SetValue(TInputPowerStatus::Overloaded);
        else
            head->GetInputPower().SetInteger(status.power);
        head->SetLastUpdate(ToTimeStamp(clock.Now()));
        TBits bits = TLinkHeadEvent::NewAttributeSet();
        for (int attribute : status.changed)
            bits.SetBit(attribute);
        head->NotifyLinkHeadListeners(TLinkHeadEvent(&*head, std::move(bits)));
    }

    QString HeadDir() const
    {
        return LogFileNames::HeadDirectory(DataDirectory::Path(), head->GetSubclass().GetText(), std::nullopt);
    }
    QString DataFile(int number) const { return HeadDir() + QLatin1Char('/') + LogFileNames::FileNameFor(number); }
    qsizetype RecordCount(int number) const { return LogFixtures::ReadFile(DataFile(number)).Records.size(); }

private Q_SLOTS:
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        start = clock.Now();
        dataDir.emplace();
        QVERIFY(dataDir->isValid());
        DataDirectory::SetOverride(dataDir->path());
        head.emplace();
    }
    void cleanup()
    {
        head.reset();
        DataDirectory::SetOverride(QString());
        TTimeSource::SetCurrent(nullptr);
    }

    void style_readingOfTheHead_data()
    {
        QTest::addColumn<QStringList>("raised"); // levels of raised alarms: c, w, i
        QTest::addColumn<int>("level");
        QTest::newRow("no alarm") << QStringList() << 0;
        QTest::newRow("information") << QStringList{QStringLiteral("i")} << 1;
        QTest::newRow("warning above information") << QStringList{QStringLiteral("i"), QStringLiteral("w")} << 2;
        QTest::newRow("critical above all") << QStringList{QStringLiteral("w"), QStringLiteral("c"), QStringLiteral("i")}
                                            << 3;
    }
    void style_readingOfTheHead()
    {
        QFETCH(QStringList, raised);
        QFETCH(int, level);
        Found();
        for (int i = 0; i < raised.size(); ++i) {
            TAlarm& alarm = head->GetAlarms().Items(i);
            if (raised[i] == QLatin1String("c"))
                alarm.RaiseCritical(QStringLiteral("x"));
            else if (raised[i] == QLatin1String("w"))
                alarm.RaiseWarning(QStringLiteral("x"));
            else
                alarm.RaiseInformation(QStringLiteral("x"));
        }
        head->GetInputPower().SetInteger(7);
        const QDateTime updated(QDate(2003, 1, 1), QTime(12, 0));
        head->SetLastUpdate(ToTimeStamp(updated));
        TTiny2LinkHeadLogStyle style(&*head);
        const std::unique_ptr<TLogEntry> entry = style.CreateEntry(&*head);
        QVERIFY(entry);
        QCOMPARE(FromDateTime(entry->Timestamp), updated);
        QCOMPARE(entry->GetCount(), 2);
        QCOMPARE(std::dynamic_pointer_cast<IIntegerDataEntry>(entry->GetChild(0))->AsInteger(), 7);
        QCOMPARE(std::dynamic_pointer_cast<IIntegerDataEntry>(entry->GetChild(1))->AsInteger(), level);
    }

    void styles_headerOfTheirFiles()
    {
        Found();
        QCOMPARE(DataFileHeader(*TTinyLinkHeadLogStyle().GetMetaData()), LogFixtures::version1Header);
        QCOMPARE(DataFileHeader(*TTiny2LinkHeadLogStyle(&*head).GetMetaData()),
                 QByteArray::fromHex("0200002F") + "Time, Free-Space Input Power, Alarm Level, 2, 1");
    }

    void styles_readNothingButLinkHeadsWithKnownPower()
    {
        QObject other;
        QVERIFY(!TTinyLinkHeadLogStyle().CreateEntry(&other));
        QVERIFY(!TTinyLinkHeadLogStyle().CreateEntry(nullptr));
        Found();
        QVERIFY(!TTinyLinkHeadLogStyle().CreateEntry(&*head));
        head->GetInputPower().SetInteger(0);
        QVERIFY(TTinyLinkHeadLogStyle().CreateEntry(&*head));
    }

    // The power range comes before the first reading: the file starts, the
    // first record waits for a power.
    void firstStatusWithoutPower_startsTheFile_recordsFromTheFirstPower()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        TBits range = TLinkHeadEvent::NewAttributeSet();
        range.SetBit(power);
        head->NotifyLinkHeadListeners(TLinkHeadEvent(&*head, std::move(range)));
        QVERIFY(logger->IsActive());
        QCOMPARE(LogFixtures::ReadFile(DataFile(1)).Version, 2);
        QCOMPARE(RecordCount(1), 0);
        clock.Advance(1000);
        Report({0, {power, temperature}, 4});
        QCOMPARE(RecordCount(1), 1);
        QCOMPARE(LogFixtures::ReadFile(DataFile(1)).Records[0].Power, 4);
    }

    void tiny2Style_withoutLinkHead_refused()
    {
        try {
            TTiny2LinkHeadLogStyle style(nullptr);
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("linkHead argument must not be NIL."));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, TLinkHeadLogger(nullptr));
    }

    // Statuses arrive at their times; the clock then runs on to runMs. The
    // records are listed with the second at which each was written.
    void logger_recordsOncePerMinuteAndAtNotableChanges_data()
    {
        QTest::addColumn<QList<TStatus>>("statuses");
        QTest::addColumn<int>("runMs");
        QTest::addColumn<QList<int>>("recordSeconds");
        QTest::newRow("first status: header and one record")
            << QList<TStatus>{{0, {power}}} << 10000 << QList<int>{0};
        QTest::newRow("first status changing two: a second record at once")
            << QList<TStatus>{{0, {power, temperature}}} << 10000 << QList<int>{0, 0};
        QTest::newRow("a new power reading alone waits for the minute")
            << QList<TStatus>{{0, {power}}, {20000, {power}, 9}} << 130000 << QList<int>{0, 60, 120};
        QTest::newRow("one other change waits as well")
            << QList<TStatus>{{0, {power}}, {5000, {temperature}}} << 30000 << QList<int>{0};
        QTest::newRow("nothing changed, nothing written")
            << QList<TStatus>{{0, {power}}, {5000, {}}} << 30000 << QList<int>{0};
        QTest::newRow("two changes: a record, and the minute starts anew")
            << QList<TStatus>{{0, {power}}, {30000, {power, temperature}}} << 100000 << QList<int>{0, 30, 90};
        QTest::newRow("into and out of overload: a record each")
            << QList<TStatus>{{0, {power}}, {10000, {power}, 5, true}, {20000, {power}, 5, true}, {25000, {power}, 6}}
            << 40000 << QList<int>{0, 10, 25};
    }
    void logger_recordsOncePerMinuteAndAtNotableChanges()
    {
        QFETCH(QList<TStatus>, statuses);
        QFETCH(int, runMs);
        QFETCH(QList<int>, recordSeconds);
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        QList<int> written;
        qsizetype seen = 0;
        const auto noteRecords = [&] {
            for (const qsizetype count = RecordCount(1); seen < count; ++seen)
                written << Now() / 1000;
        };
        for (int second = 0; second * 1000 <= runMs; ++second) {
            for (const TStatus& status : statuses)
                if (status.atMs == second * 1000)
                    Report(status);
            noteRecords();
            clock.Advance(1000);
            noteRecords();
        }
        QCOMPARE(written, recordSeconds);
        const TDataFile file = LogFixtures::ReadFile(DataFile(1));
        QCOMPARE(file.Version, 2);
        QCOMPARE(file.DeviceClass, 2);
        QCOMPARE(file.LinkHeadClass, 1);
        QCOMPARE(logger->GetDescription(), QStringLiteral("Link Head Log: Packed File: 'li000001.dat'"));
    }

    void logger_recordsTheReadingOfTheHead()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        head->GetAlarms().InputPowerLow().RaiseWarning(QStringLiteral("low"));
        Report({0, {power}, 3});
        const TDataFile file = LogFixtures::ReadFile(DataFile(1));
        QCOMPARE(file.Records.size(), 1);
        QCOMPARE(file.Records[0].Power, 3);
        QCOMPARE(file.Records[0].AlarmLevel, 2);
        QCOMPARE(file.Records[0].Stamp, ToTimeStamp(clock.Now()));
    }

    void logger_inTheDirectoryOfClassAndSerialNumber()
    {
        Found(QStringLiteral("10234"));
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        const QString directory = DataDirectory::Path() + QLatin1Char('/') + head->GetSubclass().GetText()
                                + QLatin1String(" - 10234");
        QCOMPARE(QDir(directory).entryList(QDir::Files), QStringList{QStringLiteral("li000001.dat")});
    }

    void lostHead_closesTheFile_andTheNextStatusStartsTheNextOne()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        clock.Advance(60000);
        QCOMPARE(RecordCount(1), 2);
        head->ConnectionEvent(TConnectionEvent(nullptr, ceSearching));
        QVERIFY(logger->IsActive());
        head->ConnectionEvent(TConnectionEvent(nullptr, ceDeviceLost));
        QVERIFY(!logger->IsActive());
        const QByteArray firstFile = LogFixtures::Contents(DataFile(1));
        clock.Advance(180000);
        QCOMPARE(LogFixtures::Contents(DataFile(1)), firstFile);
        Found();
        Report({0, {power}, 9});
        QVERIFY(logger->IsActive());
        QCOMPARE(LogFixtures::Contents(DataFile(1)), firstFile);
        QCOMPARE(LogFixtures::ReadFile(DataFile(2)).Records.size(), 1);
        QCOMPARE(LogFixtures::ReadFile(DataFile(2)).Records[0].Power, 9);
        clock.Advance(60000);
        QCOMPARE(RecordCount(2), 2);
    }

    void existingFiles_neverTouched_numberingContinuesAfterThem_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        QTest::newRow("a file of an earlier run") << QStringList{QStringLiteral("li000001.dat")}
                                                 << QStringLiteral("li000002.dat");
        QTest::newRow("after the highest number")
            << QStringList{QStringLiteral("li000041.dat"), QStringLiteral("li000007.dat")} << QStringLiteral("li000042.dat");
    }
    void existingFiles_neverTouched_numberingContinuesAfterThem()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        Found();
        QVERIFY(QDir().mkpath(HeadDir()));
        const QByteArray earlier = LogFixtures::version2Header + LogFixtures::newYearRecord;
        for (const QString& name : existing)
            LogFixtures::WriteFile(HeadDir() + QLatin1Char('/') + name, earlier);
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        for (const QString& name : existing)
            QCOMPARE(LogFixtures::Contents(HeadDir() + QLatin1Char('/') + name), earlier);
        QCOMPARE(LogFixtures::ReadFile(HeadDir() + QLatin1Char('/') + next).Records.size(), 1);
    }

    void unopenableDirectory_raisesOpenError_andTheNextStatusTriesAgain()
    {
        Found();
        const QString blocked = dataDir->filePath(QStringLiteral("blocked"));
        LogFixtures::WriteFile(blocked, "a file, not a directory");
        DataDirectory::SetOverride(blocked);
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        QVERIFY_THROWS_EXCEPTION(ELogOpenError, Report({0, {power}}));
        QVERIFY(!logger->IsActive());
        clock.Advance(120000);
        DataDirectory::SetOverride(dataDir->path());
        Report({0, {power}});
        QVERIFY(logger->IsActive());
        QCOMPARE(RecordCount(1), 1);
    }

    void headGone_loggerGoesWithIt_closingTheFile()
    {
        Found();
        std::weak_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        QVERIFY(!logger.expired());
        head.reset();
        QVERIFY(logger.expired());
    }

    void headGone_loggerHeldElsewhere_closesItsFile_andLogsNoMore()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        const QString path = DataFile(1);
        head.reset();
        QVERIFY(!logger->IsActive());
        QCOMPARE(logger->GetLinkHead(), nullptr);
        clock.Advance(120000);
        QCOMPARE(LogFixtures::ReadFile(path).Records.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLinkHeadLogger)
#include "tst_linkheadlogger.moc"
