/*
 * Exercises TPackedLogOutput, which writes log entries to a packed data file: a header from the
 * metadata, then one record per entry. OpenOutput follows the order of calls the output needs.
 * Tests compare file bytes with the LogFixtures headers and records. Failure tests check the
 * exception type, its message and whether the output stays open afterwards. /dev/full and
 * TFileSizeLimit stand in for a full disk. The sharing tests open one file twice, and the last
 * test reads a written file back with ReadDataFile.
 */
#include "DataFileReader.h"
#include "LogErrors.h"
#include "LogFixtures.h"
#include "PackedLogOutput.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <sys/resource.h>

using namespace LogFixtures;

namespace {

// Time of the test readings; newYearRecord is the record expected for a reading at this time with
// values -1 and 3.
const QDateTime newYearNoon(QDate(2003, 1, 1), QTime(12, 0));

// Sets options first, then Initialize with the metadata, then opens. Initialize must come before
// SetOpen, because initializing an open output throws. The defaults match those of a new output.
std::shared_ptr<TPackedLogOutput> OpenOutput(const QString& path, TDataEntryRef meta, bool overwrite = true,
                                             quint8 shareMode = 2)
{
    auto output = std::make_shared<TPackedLogOutput>(path);
    output->SetOverwrite(overwrite);
    output->SetShareMode(shareMode);
    output->Initialize(std::move(meta));
    output->SetOpen(true);
    return output;
}

// Lets the process write files only up to a size, as a full disk would.
class TFileSizeLimit {
public:
    // Lowers only the soft file size limit and keeps the hard limit, so the destructor can raise
    // it back. SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of
    // ending the process.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, FSaved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }

private:
    rlimit FSaved{};
    // Handler in place before the limit was set, put back by the destructor.
    void (*FHandler)(int);
};

} // namespace

// The packed data file output: exact bytes, appending and overwriting,
// sharing with other programs, and every failure with its message.
class TestPackedOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FDir.emplace();
        QVERIFY(FDir->isValid());
    }

    void header_data()
    {
        QTest::addColumn<TDataEntryRef>("meta");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("version 1") << MetaData() << version1Header;
        QTest::newRow("version 2") << MetaData({2, 3}) << version2Header;
        QTest::newRow("three columns: text only")
            << MetaData({7}) << QByteArray("Time, Free-Space Input Power, Alarm Level, 7");
    }
    // SetOpen alone writes the header, before any entry.
    void header()
    {
        QFETCH(TDataEntryRef, meta);
        const QString path = FDir->filePath(QStringLiteral("new.dat"));
        const auto output = OpenOutput(path, meta);
        QVERIFY(output->IsOpen());
        QTEST(Contents(path), "bytes");
    }

    void record_isBigEndianDateTimeCountAndValues()
    {
        const QString path = FDir->filePath(QStringLiteral("li000001.dat"));
        const auto output = OpenOutput(path, MetaData({2, 3}));
        // A null entry is skipped, so the file holds exactly the header and one record.
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        output->WriteEntry(nullptr);
        QCOMPARE(Contents(path), version2Header + newYearRecord);
    }

    void record_roundsTimeToTheMillisecond()
    {
        // A tiny amount added to the last millisecond of a day must still give exactly these
        // bytes, so floating-point error cannot move the stored time.
        TLogEntry entry(ToDateTime(QDateTime(QDate(2003, 1, 1), QTime(23, 59, 59, 999))) + 1e-10);
        QCOMPARE(DataFileRecord(entry), QByteArray::fromHex("000B2850" "05265BFF" "00"));
    }

    void appending_keepsExistingRecordsAndWritesNoSecondHeader()
    {
        const QString path = FDir->filePath(QStringLiteral("old.dat"));
        WriteFile(path, version2Header + newYearRecord);
        // Overwrite off: the old records stay, and the header already present is not written
        // again.
        const auto output = OpenOutput(path, MetaData({2, 3}), false);
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        output->SetOpen(false);
        QCOMPARE(Contents(path), version2Header + newYearRecord + newYearRecord);
    }

    void appendingToEmptyFile_writesHeader()
    {
        const QString path = FDir->filePath(QStringLiteral("empty.dat"));
        WriteFile(path, QByteArray());
        // Even when appending, a file with no bytes gets a header.
        OpenOutput(path, MetaData(), false);
        QCOMPARE(Contents(path), version1Header);
    }

    void overwriting_startsTheFileAnew()
    {
        const QString path = FDir->filePath(QStringLiteral("old.dat"));
        WriteFile(path, version2Header + newYearRecord + newYearRecord);
        OpenOutput(path, MetaData({2, 3}));
        QCOMPARE(Contents(path), version2Header);
    }

    void openingOrClosingTwice_hasNoFurtherEffect()
    {
        const QString path = FDir->filePath(QStringLiteral("twice.dat"));
        const auto output = OpenOutput(path, MetaData());
        output->WriteEntry(Reading(newYearNoon, 5, 0).get());
        output->SetOpen(true);
        // 17 is the size of one record for this reading, so the size shows that the second
        // SetOpen(true) neither truncated the file nor wrote a second header.
        QCOMPARE(Contents(path).size(), version1Header.size() + 17);
        output->SetOpen(false);
        output->SetOpen(false);
        QVERIFY(!output->IsOpen());
        output->WriteEntry(Reading(newYearNoon, 5, 0).get()); // closed: ignored
        QCOMPARE(Contents(path).size(), version1Header.size() + 17);
    }

    void setFileName_whileOpen_continuesInTheNewFile()
    {
        const QString first = FDir->filePath(QStringLiteral("li000001.dat"));
        const QString second = FDir->filePath(QStringLiteral("li000002.dat"));
        const auto output = OpenOutput(first, MetaData({2, 3}));
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        // Renaming while open closes the first file and opens the second, which gets its own
        // header before the next record.
        output->SetFileName(second);
        QVERIFY(output->IsOpen());
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        QCOMPARE(Contents(first), version2Header + newYearRecord);
        QCOMPARE(Contents(second), version2Header + newYearRecord);
        output->SetOpen(false);
        output->SetFileName(first); // closed: only the name changes
        QVERIFY(!output->IsOpen());
        QCOMPARE(output->FileName(), first);
    }

    void description_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("description");
        QTest::newRow("no file") << QString() << QStringLiteral("<No File>");
        // Only the file name part appears, not its directory.
        QTest::newRow("name part only") << QStringLiteral("/home/op/Data/A/li000007.dat")
                                        << QStringLiteral("Packed File: 'li000007.dat'");
    }
    void description()
    {
        QFETCH(QString, fileName);
        QTEST(TPackedLogOutput(fileName).GetDescription(), "description");
    }

    void newOutput_overwritesAndLetsOthersRead()
    {
        const TPackedLogOutput output;
        QVERIFY(output.Overwrite());
        QCOMPARE(output.ShareMode(), quint8(2));
        // Only the end of the default name is fixed; the part before it depends on the user's
        // locations.
        QVERIFY(output.GetDefaultFileName().endsWith(QStringLiteral("/QV/ZentrelPC/Quality/dummy.log")));
    }

    void withoutFileName_asksForOne()
    {
        TPackedLogOutput output;
        const QString chosen = FDir->filePath(QStringLiteral("chosen.dat"));
        QString proposed;
        output.FilePrompt = [&](const QString& name, bool confirmOverwrite) -> std::optional<QString> {
            proposed = name;
            // The chosen name comes back only when the output asks for overwrite confirmation. An
            // overwriting output must therefore pass true for the file name to end up as chosen.
            return confirmOverwrite ? chosen : QString();
        };
        output.Initialize(MetaData());
        output.SetOpen(true);
        QCOMPARE(proposed, output.GetDefaultFileName());
        QCOMPARE(output.FileName(), chosen);
        QCOMPARE(Contents(chosen), version1Header);
    }

    void cancelledChoice_staysClosedWithoutName()
    {
        TPackedLogOutput output;
        // A cancelled prompt throws ELogOpenCancelled and leaves the output closed with no name.
        output.FilePrompt = [](const QString&, bool) { return std::nullopt; };
        try {
            output.SetOpen(true);
            QFAIL("no error");
        } catch (const ELogOpenCancelled& e) {
            QCOMPARE(e.Message(), QStringLiteral("No file was chosen for log output."));
        }
        QVERIFY(!output.IsOpen());
        QVERIFY(output.FileName().isEmpty());
    }

    void unopenableFile_isOpenErrorNamingIt()
    {
        // The "missing" folder does not exist and the output does not create it, so opening fails
        // with ENOENT.
        const QString path = FDir->filePath(QStringLiteral("missing/li000001.dat"));
        TPackedLogOutput output(path);
        try {
            output.SetOpen(true);
            QFAIL("no error");
        } catch (const ELogOpenError& e) {
            QCOMPARE(e.Message(), path + QStringLiteral(":\nThe log file could not be created or opened.\n"
                                                        "Please make sure another program is not\n"
                                                        "accessing the file, or try another file name.\n")
                                      + QString::fromLocal8Bit(std::strerror(ENOENT)));
        }
        QVERIFY(!output.IsOpen());
    }

    void initializeWhileOpen_isRefused()
    {
        const auto output = OpenOutput(FDir->filePath(QStringLiteral("a.dat")), MetaData());
        try {
            output->Initialize(MetaData({2, 3}));
            QFAIL("no error");
        } catch (const ELogInvalidOperation& e) {
            QCOMPARE(e.Message(), QStringLiteral("An log output may not be initialized while open."));
        }
    }

    void nonIntegerValue_writesNothing()
    {
        const QString path = FDir->filePath(QStringLiteral("a.dat"));
        const auto output = OpenOutput(path, MetaData());
        TLogEntry entry(0);
        entry.AddChild(std::make_shared<TIntegerDataEntry>(1));
        entry.AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("2")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, output->WriteEntry(&entry));
        QCOMPARE(Contents(path), version1Header);
    }

    void fullDisk_isWriteErrorWithReason_outputStaysOpen()
    {
        // Without metadata no header is written on opening, so the record is the first write to
        // fail. Every write to /dev/full fails with ENOSPC.
        const auto output = OpenOutput(QStringLiteral("/dev/full"), nullptr, false);
        try {
            output->WriteEntry(Reading(newYearNoon, 1, 0).get());
            QFAIL("no error");
        } catch (const ELogWriteError& e) {
            QCOMPARE(e.Message(), QStringLiteral("/dev/full:\nThere was an error writing to the log file.\n"
                                                 "No space left on device"));
        }
        // A failed write does not close the output.
        QVERIFY(output->IsOpen());
    }

    void headerThatCannotBeWritten_leavesOutputClosed()
    {
        TPackedLogOutput output(QStringLiteral("/dev/full"));
        output.SetOverwrite(false);
        output.Initialize(MetaData());
        // With metadata, the header write fails already inside SetOpen, and the output stays
        // closed.
        QVERIFY_THROWS_EXCEPTION(ELogWriteError, output.SetOpen(true));
        QVERIFY(!output.IsOpen());
    }

    void recordCutShort_isTakenBack_nextRecordFollowsTheLastWholeOne()
    {
        const QString path = FDir->filePath(QStringLiteral("short.dat"));
        const auto output = OpenOutput(path, MetaData({2, 3}));
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        {
            // The limit allows the header, one 17-byte record and 5 more bytes. The second record
            // is cut after 5 bytes. The output takes those bytes back, so the next record follows
            // the first whole one. Leaving the block lifts the limit before the third write.
            const TFileSizeLimit limit(static_cast<rlim_t>(version2Header.size() + 17 + 5));
            QVERIFY_THROWS_EXCEPTION(ELogWriteError, output->WriteEntry(Reading(newYearNoon, -1, 3).get()));
        }
        QCOMPARE(Contents(path), version2Header + newYearRecord);
        output->WriteEntry(Reading(newYearNoon, -1, 3).get());
        QCOMPARE(Contents(path), version2Header + newYearRecord + newYearRecord);
    }

    // Windows-style sharing through advisory locks: who may open a file
    // that an output holds.
    void sharing_data()
    {
        QTest::addColumn<int>("heldMode");
        QTest::addColumn<int>("otherMode"); // -1: a reader
        QTest::addColumn<bool>("allowed");
        QTest::newRow("read beside read-sharing writer") << 2 << -1 << true;
        QTest::newRow("read beside read-write-sharing writer") << 3 << -1 << true;
        QTest::newRow("no read beside exclusive writer") << 0 << -1 << false;
        QTest::newRow("no read beside write-only-sharing writer") << 1 << -1 << false;
        QTest::newRow("no second writer beside read-sharing writer") << 2 << 2 << false;
        QTest::newRow("two writers sharing writes") << 3 << 3 << true;
        QTest::newRow("writes shared, but second denies writing") << 3 << 2 << false;
        QTest::newRow("compatibility mode imposes nothing") << 9 << 0 << true;
    }
    void sharing()
    {
        QFETCH(int, heldMode);
        QFETCH(int, otherMode);
        QFETCH(bool, allowed);
        const QString path = FDir->filePath(QStringLiteral("shared.dat"));
        // The held output writes a record so that a second output which wrongly overwrote the file
        // would visibly shorten it.
        const auto held = OpenOutput(path, MetaData(), true, quint8(heldMode));
        held->WriteEntry(Reading(newYearNoon, 1, 0).get());
        // A reader opens through OpenDataFile, which reports refusal in its return value and not
        // by throwing.
        if (otherMode < 0) {
            QFile file(path);
            QString error;
            QCOMPARE(OpenDataFile(file, &error), allowed);
        } else {
            TPackedLogOutput other(path); // would start the file anew if it could open it
            other.SetShareMode(quint8(otherMode));
            if (allowed)
                other.SetOpen(true);
            else
                QVERIFY_THROWS_EXCEPTION(ELogOpenError, other.SetOpen(true));
            QCOMPARE(other.IsOpen(), allowed);
        }
        if (!allowed)
            QCOMPARE(Contents(path).size(), version1Header.size() + 17); // never cut short
    }

    void releasedOutput_letsTheNextWriterIn()
    {
        const QString path = FDir->filePath(QStringLiteral("a.dat"));
        // Dropping the only reference destroys the output, which releases its lock, so a second
        // exclusive writer may open the file.
        OpenOutput(path, MetaData(), true, 0).reset();
        TPackedLogOutput next(path);
        next.SetShareMode(0);
        next.SetOpen(true);
        QVERIFY(next.IsOpen());
    }

    void writtenFile_readsBackAsWritten()
    {
        const QString path = FDir->filePath(QStringLiteral("li000001.dat"));
        // The records hold power -minute and alarm level minute. The third record, two minutes
        // after noon, holds power -2 and alarm level 2. Metadata {6, 4} reads back as version 2
        // with these two classes.
        const auto output = OpenOutput(path, MetaData({6, 4}));
        for (int minute = 0; minute < 3; ++minute)
            output->WriteEntry(Reading(newYearNoon.addSecs(60 * minute), -minute, minute).get());
        QFile file(path);
        QString error;
        QVERIFY(OpenDataFile(file, &error));
        const TDataFile read = ReadDataFile(&file);
        QCOMPARE(read.Version, 2);
        QCOMPARE(read.DeviceClass, 6);
        QCOMPARE(read.LinkHeadClass, 4);
        QCOMPARE(read.Records.size(), 3);
        QCOMPARE(FromTimeStamp(read.Records.at(2).Stamp), newYearNoon.addSecs(120));
        QCOMPARE(read.Records.at(2).Power, -2);
        QCOMPARE(read.Records.at(2).AlarmLevel, 2);
    }

private:
    std::optional<QTemporaryDir> FDir; // a fresh one for each test
};

QTEST_GUILESS_MAIN(TestPackedOutput)
#include "tst_packedoutput.moc"
