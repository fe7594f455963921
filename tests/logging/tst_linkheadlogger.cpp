/*
 * Tests the link head logger and the tiny log styles on a virtual clock and a fresh temporary data
 * directory. Each test builds a head and reports statuses to its listeners as a polling cycle
 * would. It runs the clock on to drive the minute records, then reads back the packed data files
 * in the head's directory to see which readings were written and when. Failures come from a file
 * standing where the data directory should be, or from a file size limit set in a forked child.
 * The logger's onFailure and onRecovery notices are collected and checked. A seeded property test
 * mixes all of these and checks that each reading is written once or counted as lost.
 */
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
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TAttributes = QList<int>;

// One status of the head: when it arrives, what it changed, and the input
// power it brings.
struct TStatus {
    // Milliseconds from the start of the run; the table test reports a status only when this
    // equals a whole second, and Report itself ignores it.
    int atMs;
    // Which attributes are announced as changed; whether a record is written at once depends on
    // which and how many.
    TAttributes changed;
    int power = 5;
    // When set, the input power is reported as Overloaded and power is ignored.
    bool overloaded = false;
};

constexpr int power = TLinkHeadEvent::atInputPower;
constexpr int temperature = TLinkHeadEvent::atTemperature;

// The logger's own style, but each reading carries its number as its power,
// so that the data files show which readings they hold.
class TNumberedReadings : public TTiny2LinkHeadLogStyle {
public:
    using TTiny2LinkHeadLogStyle::TTiny2LinkHeadLogStyle;

    // Takes the logger's own reading, then swaps its power, child 0, for a running number that
    // starts at 1, and keeps the alarm level, child 1. Where the base style gives no reading, none
    // is numbered, so Taken counts only readings handed to the logger.
    std::unique_ptr<TLogEntry> CreateEntry(QObject* source) override
    {
        const std::unique_ptr<TLogEntry> reading = TTiny2LinkHeadLogStyle::CreateEntry(source);
        if (!reading)
            return nullptr;
        auto numbered = std::make_unique<TLogEntry>(reading->Timestamp);
        numbered->AddChild(std::make_shared<TIntegerDataEntry>(++Taken));
        numbered->AddChild(reading->GetChild(1));
        return numbered;
    }

    // Readings handed out so far; the property test sets it against what was written plus what was
    // lost.
    qint32 Taken = 0;
};

// The number a notice of lost readings tells; 0 for other notices.
quint64 LostIn(const QString& notice)
{
    // For any other notice the match fails, the capture is empty, and the conversion gives 0.
    static const QRegularExpression told(QStringLiteral("^Readings of this link head that could not be logged and are lost: (\\d+)$"));
    return told.match(notice).captured(1).toULongLong();
}

} // namespace

// Needed so that a list of statuses can be a column of test data.
Q_DECLARE_METATYPE(TStatus)

class TestLinkHeadLogger : public QObject {
    Q_OBJECT
    TVirtualClock clock;
    // Optional, so that each test, and each run of the property test, can put a fresh directory in
    // place with emplace.
    std::optional<QTemporaryDir> dataDir;
    // Optional, so that tests can destroy the head while its logger lives on.
    std::optional<TLinkHead> head;
    QDateTime start;

    // Found as a 155 head (class 2, subclass 1) that has told its identity.
    void Found(const QString& serial = QStringLiteral("10234"))
    {
        // Class 2, subclass 1; firmware and serial are set on the head directly, without
        // announcing the identity.
        FoundWithoutIdentity();
        head->GetFirmwareVersion().SetString(QStringLiteral("5.1.0"));
        head->SetSerialNumber(serial);
    }
    // The head's identity reply is still to come.
    void FoundWithoutIdentity() { head->ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, 2, 1)); }

    // An empty list still sends an event, with no attribute set.
    void Announce(TAttributes changed)
    {
        TBits bits = TLinkHeadEvent::NewAttributeSet();
        for (int attribute : changed)
            bits.SetBit(attribute);
        head->NotifyLinkHeadListeners(TLinkHeadEvent(&*head, std::move(bits)));
    }

    // Milliseconds on the virtual clock since init.
    int Now() const { return static_cast<int>(start.msecsTo(clock.Now())); }

    // The head takes the status and tells its listeners, as after a cycle.
    void Report(const TStatus& status)
    {
        if (status.overloaded)
            head->GetInputPower().SetValue(TInputPowerStatus::Overloaded);
        else
            head->GetInputPower().SetInteger(status.power);
        // The reading takes its time from this stamp, as the style test checks.
        head->SetLastUpdate(ToTimeStamp(clock.Now()));
        // Announced after the values are set, so the listeners read the new state.
        Announce(status.changed);
    }

    // A regular file where the data directory should be.
    void BlockDataDirectory()
    {
        // Making the head directory beneath a regular file fails with ENOTDIR.
        const QString blocked = dataDir->filePath(QStringLiteral("blocked"));
        LogFixtures::WriteFile(blocked, "a file, not a directory");
        DataDirectory::SetOverride(blocked);
    }

    // The directory of the head as found.
    QString HeadDir() const
    {
        // The path the logger is expected to use, from the class text and serial as they are now;
        // an empty serial gives a name ending in " -".
        return LogFileNames::HeadDirectory(DataDirectory::Path(), head->GetSubclass().GetText(),
                                           head->GetSerialNumberStatus().GetString());
    }
    QStringList HeadDirs() const { return QDir(DataDirectory::Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // With the numbered style these are the numbers of the readings the file holds.
    QList<int> Powers(int number) const
    {
        QList<int> powers;
        for (const TDataRecord& record : LogFixtures::ReadFile(DataFile(number)).Records)
            powers << record.Power;
        return powers;
    }
    // Number 1 gives li000001.dat.
    QString DataFile(int number) const { return HeadDir() + QLatin1Char('/') + LogFileNames::FileNameFor(number); }
    qsizetype RecordCount(int number) const { return LogFixtures::ReadFile(DataFile(number)).Records.size(); }

private Q_SLOTS:
    // The virtual clock becomes the time source before start is taken, so Now() counts from 0.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        start = clock.Now();
        dataDir.emplace();
        QVERIFY(dataDir->isValid());
        DataDirectory::SetOverride(dataDir->path());
        head.emplace();
    }
    // The head goes first, while the test's data directory and clock are still in place.
    void cleanup()
    {
        head.reset();
        DataDirectory::SetOverride(QString());
        TTimeSource::SetCurrent(nullptr);
    }

    // The level is that of the highest raised alarm, whatever the order: none 0, information 1,
    // warning 2, critical 3.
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
        // Raises alarm i at the level given by the i-th letter.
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
        // The entry's time is the head's last update, not the clock's.
        QCOMPARE(FromDateTime(entry->Timestamp), updated);
        QCOMPARE(entry->GetCount(), 2);
        QCOMPARE(std::dynamic_pointer_cast<IIntegerDataEntry>(entry->GetChild(0))->AsInteger(), 7);
        QCOMPARE(std::dynamic_pointer_cast<IIntegerDataEntry>(entry->GetChild(1))->AsInteger(), level);
    }

    // The tiny style writes the version 1 header; the second style appends the head's class and
    // subclass to its column names.
    void styles_headerOfTheirFiles()
    {
        Found();
        QCOMPARE(DataFileHeader(*TTinyLinkHeadLogStyle().GetMetaData()), LogFixtures::version1Header);
        QCOMPARE(DataFileHeader(*TTiny2LinkHeadLogStyle(&*head).GetMetaData()),
                 QByteArray::fromHex("0200002F") + "Time, Free-Space Input Power, Alarm Level, 2, 1");
    }

    // No entry for anything that is not a link head, for null, or for a head whose power is still
    // unknown; power 0 is known and does give one.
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

    // The power range comes before the first reading: no file until there
    // is a reading to write, and none at all for a head lost before it.
    void statusesWithoutPower_openNoFile()
    {
        // Announcing a power change with no power value opens nothing, and once the head is lost
        // there is still no directory.
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Announce({power});
        clock.Advance(120000);
        head->ConnectionEvent(TConnectionEvent(nullptr, ceDeviceLost));
        QCOMPARE(HeadDirs(), QStringList());
        Found();
        Announce({power});
        clock.Advance(1000);
        QVERIFY(!logger->IsActive());
        // The first status with a power value starts file 1 at once and makes the logger active.
        Report({0, {power, temperature}, 4});
        QVERIFY(logger->IsActive());
        QCOMPARE(Powers(1), QList<int>{4});
        QCOMPARE(LogFixtures::ReadFile(DataFile(1)).Version, 2);
    }

    void tiny2Style_withoutLinkHead_refused()
    {
        try {
            // Both the style and the logger throw at once when given no head.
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
        // Example, "a new power reading alone": the first status writes at second 0; a lone power
        // change at 20 s writes nothing, and minute records follow at 60 and 120. With two changes
        // at 30 s a record is written then, and the next minute record comes at 90. Going into
        // overload at 10 s writes; staying overloaded at 20 s does not; leaving it at 25 s writes.
        QTest::addColumn<QList<TStatus>>("statuses");
        QTest::addColumn<int>("runMs");
        QTest::addColumn<QList<int>>("recordSeconds");
        QTest::newRow("first status: header and one record")
            << QList<TStatus>{{0, {power}}} << 10000 << QList<int>{0};
        QTest::newRow("first status changing two: still one record")
            << QList<TStatus>{{0, {power, temperature}}} << 10000 << QList<int>{0};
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
    // Every second, that second's statuses are reported first. Records are then counted both
    // before and after the clock moves on by a second. A record written by a report is noted at
    // its own second; one written by the timer is noted at the second the clock reaches: the
    // minute record at 60.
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
            // The count is taken once per call; seen carries on between calls, so each new record
            // is noted once.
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
        // The description names the current data file.
        QCOMPARE(logger->GetDescription(), QStringLiteral("Link Head Log: Packed File: 'li000001.dat'"));
    }

    // A raised warning on input power low gives level 2; the record's stamp is the clock's time at
    // the report.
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

    void lostHeadOrClosedLine_closesTheFile_andTheNextStatusStartsTheNextOne_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("head lost") << int(ceDeviceLost);
        QTest::newRow("line closed") << int(ceClosed);
    }
    // Searching leaves the logger active; lost or closed stops it. File 1 then stays unchanged
    // through three idle minutes, and the next status opens file 2 with its own minute records
    // rather than going on in file 1.
    void lostHeadOrClosedLine_closesTheFile_andTheNextStatusStartsTheNextOne()
    {
        QFETCH(int, kind);
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        clock.Advance(60000);
        QCOMPARE(RecordCount(1), 2);
        head->ConnectionEvent(TConnectionEvent(nullptr, ceSearching));
        QVERIFY(logger->IsActive());
        head->ConnectionEvent(TConnectionEvent(nullptr, quint8(kind)));
        QVERIFY(!logger->IsActive());
        const QByteArray firstFile = LogFixtures::Contents(DataFile(1));
        clock.Advance(180000);
        QCOMPARE(LogFixtures::Contents(DataFile(1)), firstFile);
        // The head is found again, so the next status starts file 2.
        Found();
        Report({0, {power}, 9});
        QVERIFY(logger->IsActive());
        QCOMPARE(LogFixtures::Contents(DataFile(1)), firstFile);
        QCOMPARE(Powers(2), QList<int>{9});
        clock.Advance(60000);
        QCOMPARE(RecordCount(2), 2);
    }

    // A 155 head tells its serial number in a reply of its own, often after
    // its first statuses: the readings wait for it and go into the head's
    // directory. A head gone from its line first tells none: they go without
    // it then, as the head found next may be another one.
    void identityToCome_readingsWaitForIt_data()
    {
        QTest::addColumn<int>("then"); // the connection event that follows; 0: the identity is told
        QTest::addColumn<QString>("directory"); // after the class text
        QTest::newRow("identity told") << 0 << QStringLiteral(" - 10234");
        QTest::newRow("head lost first") << int(ceDeviceLost) << QStringLiteral(" -");
        QTest::newRow("line closed first") << int(ceClosed) << QStringLiteral(" -");
    }
    // Two readings come before the serial number, and nothing is on disk yet. Told identity, they
    // go into the serial's directory; on lost or closed they go into the directory ending in " -".
    // Either way both are written in order, and the first keeps its stamp from the start.
    void identityToCome_readingsWaitForIt()
    {
        QFETCH(int, then);
        QFETCH(QString, directory);
        FoundWithoutIdentity();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power, temperature}, 3});
        clock.Advance(2000);
        Report({0, {power, temperature}, 4});
        QCOMPARE(HeadDirs(), QStringList());
        if (then == 0) {
            head->SetSerialNumber(QStringLiteral("10234"));
            Announce({TLinkHeadEvent::atIdentity});
        } else {
            head->ConnectionEvent(TConnectionEvent(nullptr, quint8(then)));
        }
        QCOMPARE(HeadDirs(), QStringList{head->GetSubclass().GetText() + directory});
        QCOMPARE(Powers(1), (QList<int>{3, 4}));
        QCOMPARE(LogFixtures::ReadFile(DataFile(1)).Records[0].Stamp, ToTimeStamp(start));
    }

    // One second short of IdentityWaitMs nothing is written; the status at the wait writes all
    // three waiting readings without a serial number.
    void identityNeverTold_loggedWithoutSerialNumberAfterAMinute()
    {
        FoundWithoutIdentity();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}, 3});
        clock.Advance(TLinkHeadLogger::IdentityWaitMs - 1000);
        Report({0, {power, temperature}, 4});
        QCOMPARE(HeadDirs(), QStringList());
        clock.Advance(1000);
        Report({0, {power, temperature}, 5});
        QCOMPARE(HeadDirs(), QStringList{head->GetSubclass().GetText() + QLatin1String(" -")});
        QCOMPARE(Powers(1), (QList<int>{3, 4, 5}));
    }

    // Earlier runs wrote a head without serial number text into its class
    // directory; numbering goes on after the files of both spellings.
    void emptySerialNumber_directoryEndsInDash_numberedAfterBothSpellings()
    {
        // An empty serial number; the older file sits in the bare class directory, without the "
        // -".
        Found(QString());
        const QString bare = DataDirectory::Path() + QLatin1Char('/') + head->GetSubclass().GetText();
        QCOMPARE(HeadDir(), bare + QLatin1String(" -"));
        QVERIFY(QDir().mkpath(bare));
        LogFixtures::WriteFile(bare + QLatin1String("/li000004.dat"), LogFixtures::version2Header);
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        QCOMPARE(QDir(HeadDir()).entryList(QDir::Files), QStringList{QStringLiteral("li000005.dat")});
        QCOMPARE(LogFixtures::Contents(bare + QLatin1String("/li000004.dat")), LogFixtures::version2Header);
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
    // Old files with records are written before the logger comes; with 41 and 7 present the next
    // is 42, and neither old file changes.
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

    // A data directory that cannot be made: told once, with the path and the
    // system's reason; the readings wait, and go into the file once it can
    // be made, which is told once too. Nothing leaves the event or the timer.
    void unusableDirectory_reportedOnce_readingsKeptUntilItWorks()
    {
        // Reading 1 fails, giving one notice with the directory and ENOTDIR's text. The lone
        // change to 2 waits for the minute record, which carries 2, and the double change to 3 is
        // written as well; none of these gives a second notice. Once the directory works, the next
        // minute writes all that waited plus its own record of 3: {1, 2, 3, 3}, with a single
        // recovery notice naming file 1.
        Found();
        BlockDataDirectory();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        QStringList failures, recoveries;
        logger->onFailure = [&](const QString& problem) { failures << problem; };
        logger->onRecovery = [&](const QString& notice) { recoveries << notice; };
        Report({0, {power}, 1});
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(HeadDir()), qPrintable(failures[0]));
        QVERIFY2(failures[0].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(failures[0]));
        Report({0, {power}, 2});
        clock.Advance(60000);
        Report({0, {power, temperature}, 3});
        QCOMPARE(failures.size(), 1);
        QVERIFY(recoveries.isEmpty());

        DataDirectory::SetOverride(dataDir->path());
        clock.Advance(60000);
        QCOMPARE(Powers(1), (QList<int>{1, 2, 3, 3}));
        QCOMPARE(recoveries, QStringList{QStringLiteral("The readings of this link head are logged again, into %1.")
                                             .arg(DataFile(1))});
        clock.Advance(60000);
        QCOMPARE(Powers(1), (QList<int>{1, 2, 3, 3, 3}));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(recoveries.size(), 1);
    }

    void unusableDirectoryForAWeek_keepsTheLatestReadings()
    {
        Found();
        BlockDataDirectory();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        // Records with powers 1 to MaxWaiting + 1 wait, one per minute: reading 2 is reported
        // together with 1 and is taken by the first minute record. The double change then takes
        // one more. The oldest two, 1 and 2, give way, so the file holds 3 up to the last.
        const int readings = int(TLinkHeadLogger::MaxWaiting) + 2;
        for (int reading = 1; reading < readings; ++reading) {
            Report({0, {power}, reading});
            clock.Advance(reading == 1 ? 0 : 60000);
        }
        QStringList failures;
        // Attached only now, so the directory failure told earlier is not collected; only the
        // notice of the two lost readings is.
        logger->onFailure = [&](const QString& problem) { failures << problem; };
        DataDirectory::SetOverride(dataDir->path());
        Report({0, {power, temperature}, readings});
        const QList<int> written = Powers(1);
        QCOMPARE(written.size(), TLinkHeadLogger::MaxWaiting);
        QCOMPARE(written.first(), readings - int(TLinkHeadLogger::MaxWaiting) + 1);
        QCOMPARE(written.last(), readings);
        // A week and two readings were taken: the two that gave way are told
        // once logging works again.
        QCOMPARE(logger->ReadingsLost(), 2u);
        QCOMPARE(failures, QStringList{QStringLiteral("Readings of this link head that could not be logged and are lost: 2")});
    }

    // The file may grow only so far (as on a full disk): the reading that
    // does not fit and all after it wait, the file keeps only whole records,
    // and once there is room they follow in order. The limit is set in a
    // child process, which reports the notices it was given.
    void fullDisk_reportedOnce_readingsKeptUntilThereIsRoom()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        QStringList notices;
        logger->onFailure = [&](const QString& problem) { notices << QStringLiteral("failure: ") + problem; };
        logger->onRecovery = [&](const QString& notice) { notices << QStringLiteral("recovery: ") + notice; };
        Report({0, {power}, 1});
        // The file's size after the first record, plus 17 bytes.
        const qint64 oneRecordMore = QFileInfo(DataFile(1)).size() + 17;

        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        // The child carries the logger, head and open file over from the parent. Only the child
        // runs with the limit, so the parent's later writes are unaffected.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            // With the signal ignored, a write beyond the limit fails with EFBIG instead of ending
            // the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            // Room for one record and part of the next.
            limit.rlim_cur = rlim_t(oneRecordMore + 5);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Each reading is reported and then a minute passes, so the minute records fall under
            // the limit too.
            for (int reading = 2; reading <= 4; ++reading) {
                Report({0, {power}, reading});
                clock.Advance(60000);
            }
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Report({0, {power}, 5});
            clock.Advance(60000);
            // NUL separates the notices; the parent splits on it again.
            const QByteArray told = notices.join(QChar(u'\0')).toUtf8();
            const bool sent = ::write(pipeEnds[1], told.constData(), size_t(told.size())) == told.size();
            ::_exit(sent ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        // readAll reaches the end only because the parent has closed its own copy of the write
        // end, so it waits for the child to finish writing and exit.
        QFile fromChild;
        QVERIFY(fromChild.open(pipeEnds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QStringList told = QString::fromUtf8(fromChild.readAll()).split(QChar(u'\0'));
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Exit status 0 means the child wrote all its notices to the pipe.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // One failure, naming file 1 and EFBIG's text, and one recovery.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].startsWith(QLatin1String("failure: ")) && told[0].contains(DataFile(1))
                     && told[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(told[0]));
        QCOMPARE(told[1], QStringLiteral("recovery: The readings of this link head are logged again, into %1.")
                              .arg(DataFile(1)));
        const TDataFile file = LogFixtures::ReadFile(DataFile(1));
        // No partial record is left behind, and readings 1 to 5 follow in order.
        QCOMPARE(file.UnreadBytes, 0);
        QCOMPARE(Powers(1), (QList<int>{1, 2, 3, 4, 5}));
    }

    // The link closes for good while its readings wait on a folder that
    // failed: written if the folder works by then, otherwise lost and told.
    void linkClosing_readingsKeptOnAFailingFolder_writtenOrToldLost_data()
    {
        QTest::addColumn<bool>("folderBack");
        QTest::newRow("folder works again") << true;
        QTest::newRow("folder still failing") << false;
    }
    void linkClosing_readingsKeptOnAFailingFolder_writtenOrToldLost()
    {
        QFETCH(bool, folderBack);
        Found();
        BlockDataDirectory();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        QStringList failures;
        logger->onFailure = [&](const QString& problem) { failures << problem; };
        // Reading 1 and the double change to 2 are written at once, and the minute makes a third:
        // three readings wait on the blocked folder.
        Report({0, {power}, 1});
        Report({0, {power, temperature}, 2});
        clock.Advance(60000);
        head->ConnectionEvent(TConnectionEvent(nullptr, ceClosed));
        if (folderBack)
            DataDirectory::SetOverride(dataDir->path());
        // Taken while the head still exists, since the path is built from it.
        const QString file = DataFile(1);
        // LinkClosing writes what waits if it can; if not, the lost count is told as a second
        // failure.
        logger->LinkClosing();
        head.reset();
        QCOMPARE(logger->ReadingsLost(), folderBack ? 0u : 3u);
        if (folderBack) {
            QCOMPARE(LogFixtures::ReadFile(file).Records.size(), 3);
            QCOMPARE(failures.size(), 1);
        } else {
            QCOMPARE(failures.size(), 2);
            QCOMPARE(failures.last(), QStringLiteral("Readings of this link head that could not be logged and are lost: 3"));
        }
    }

    // Whatever happens in between, each reading taken is written once, in
    // the order taken, or counted as lost and told; and none is lost when a
    // file can be written as the link closes. Seeded runs of statuses,
    // minutes passing, a data folder that fails and works again, heads lost
    // and found, lines closed, identities told late or never.
    void property_everyReadingWrittenOnceOrToldLost()
    {
        // 300 seeded runs of 80 steps, each with a fresh directory, head and numbered style. The
        // checks: no file ends in a partial record; numbers rise within each file; no number is
        // written twice across files; written plus lost equals taken; the notices tell exactly the
        // lost count; and nothing is lost when the folder works at the end.
        constexpr quint32 runs = 300;
        constexpr int steps = 80;
        const QStringList serials{QStringLiteral("10234"), QStringLiteral("20777")};
        for (quint32 seed = 1; seed <= runs; ++seed) {
            const QByteArray run = "seed " + QByteArray::number(seed);
            // Seeded, so that a failing run can be repeated from the seed named in its message.
            std::mt19937 random(seed);
            dataDir.emplace();
            DataDirectory::SetOverride(dataDir->path());
            head.emplace();
            const auto find = [&] {
                // A third of finds come without identity; the rest pick one of two serials, so a
                // head found again may belong in another directory.
                if (random() % 3 == 0)
                    FoundWithoutIdentity();
                else
                    Found(serials[random() % 2]);
            };
            find();
            const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
            const auto style = std::make_shared<TNumberedReadings>(&*head);
            logger->SetStyle(style);
            quint64 toldLost = 0;
            // Each failure notice adds the count it tells; other notices add 0.
            logger->onFailure = [&toldLost](const QString& notice) { toldLost += LostIn(notice); };
            bool up = true;
            bool blocked = false;
            for (int step = 0; step < steps; ++step) {
                // Choices 0 and 1 report a double change, 2 a lone power change, 3 runs the clock
                // up to 150 s, 4 blocks or frees the folder, 5 loses the head or closes its line,
                // 6 finds it again, and 7 tells an identity.
                switch (random() % 8) {
                case 0:
                case 1:
                    if (up)
                        Report({0, {power, temperature}});
                    break;
                case 2:
                    if (up)
                        Report({0, {power}});
                    break;
                case 3:
                    clock.Advance(int(random() % 150000));
                    break;
                case 4:
                    blocked = !blocked;
                    if (blocked)
                        BlockDataDirectory();
                    else
                        DataDirectory::SetOverride(dataDir->path());
                    break;
                case 5:
                    if (up)
                        head->ConnectionEvent(TConnectionEvent(nullptr, random() % 2 ? ceDeviceLost : ceClosed));
                    up = false;
                    break;
                case 6:
                    if (!up)
                        find();
                    up = true;
                    break;
                default:
                    // Only a head that is up and has no serial number yet is told one.
                    if (up && head->GetSerialNumberStatus().GetString().isEmpty()) {
                        head->GetFirmwareVersion().SetString(QStringLiteral("5.1.0"));
                        head->SetSerialNumber(serials[random() % 2]);
                        Announce({TLinkHeadEvent::atIdentity});
                    }
                    break;
                }
            }
            // As the monitor closes a link: its line first, then the head goes.
            if (up)
                head->ConnectionEvent(TConnectionEvent(nullptr, ceClosed));
            logger->LinkClosing();
            head.reset();

            QList<qint32> written;
            for (QDirIterator it(dataDir->path(), {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();) {
                const TDataFile file = LogFixtures::ReadFile(it.next());
                QVERIFY2(file.UnreadBytes == 0, run);
                // Strictly rising numbers within a file mean the readings kept their order.
                for (qsizetype i = 1; i < file.Records.size(); ++i)
                    QVERIFY2(file.Records[i - 1].Power < file.Records[i].Power, run);
                for (const TDataRecord& record : file.Records)
                    written << record.Power;
            }
            std::sort(written.begin(), written.end());
            QVERIFY2(std::adjacent_find(written.cbegin(), written.cend()) == written.cend(), run);
            // Each reading handed to the logger was either written or counted as lost.
            QVERIFY2(quint64(written.size()) + logger->ReadingsLost() == quint64(style->Taken), run);
            QVERIFY2(toldLost == logger->ReadingsLost(), run);
            // If the folder works at the end, the close must have written everything that waited.
            QVERIFY2(blocked || logger->ReadingsLost() == 0, run);
        }
    }

    void headGone_loggerGoesWithIt_closingTheFile()
    {
        Found();
        // Only a weak pointer is kept here, so the head alone keeps its logger alive until the
        // head is destroyed.
        std::weak_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        QVERIFY(!logger.expired());
        head.reset();
        QVERIFY(logger.expired());
    }

    // The logger outlives the head: it becomes inactive and drops the head pointer, and its file
    // gets no minute records afterwards.
    void headGone_loggerHeldElsewhere_closesItsFile_andLogsNoMore()
    {
        Found();
        const std::shared_ptr<TLinkHeadLogger> logger = TLinkHeadLogger::Attach(*head);
        Report({0, {power}});
        const QString path = DataFile(1);
        head.reset();
        QVERIFY(!logger->IsActive());
        QCOMPARE(logger->GetLinkHead(), nullptr);
        // Two minutes on, the file still holds its single record.
        clock.Advance(120000);
        QCOMPARE(LogFixtures::ReadFile(path).Records.size(), 1);
    }
};

// Creates a core application with no GUI and runs the test slots.
QTEST_GUILESS_MAIN(TestLinkHeadLogger)
#include "tst_linkheadlogger.moc"
