/*
 * Checks how data files of a link head are placed and named. The tests cover the directory name
 * built from class text and serial, the list of directories searched for it, the next free file
 * number, and claiming that file on disk. They also check where the data directory lies. Name
 * tests feed table rows through QFETCH and compare plain strings. Disk tests build entries in a
 * fresh temporary directory with MakeEntries. cleanup clears the DataDirectory override, so no
 * override leaks into the next test.
 */
#include "DataDirectory.h"
#include "LogErrors.h"
#include "LogFileNames.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace LogFileNames;

namespace {

using TSerial = std::optional<QString>;

// Makes the entries of a log directory: "name/" is a directory, "name>" a
// link to nowhere, anything else an empty file.
void MakeEntries(const QDir& dir, const QStringList& entries)
{
    for (const QString& entry : entries) {
        // The last character picks the kind of entry. For links it is chopped off, while mkpath
        // takes the trailing slash as it is. The link target is never created, so the link
        // dangles: it holds its name but is not an existing file.
        if (entry.endsWith(QLatin1Char('/')))
            dir.mkpath(entry);
        else if (entry.endsWith(QLatin1Char('>')))
            QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(entry.chopped(1)));
        else
            QFile(dir.filePath(entry)).open(QIODevice::WriteOnly);
    }
}

} // namespace

// Needed before std::optional<QString> can be a QTest column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(TSerial)

// Where the data files of a link head go and how the next one is named.
class TestLogFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FDir.emplace();
        QVERIFY(FDir->isValid());
    }
    // An empty override restores the default location, as the data directory test shows.
    void cleanup() { DataDirectory::SetOverride(QString()); }

    // Traced rows: a serial of "../../etc" gives "FSO - .._.._etc", because slashes become
    // underscores and the name stays one level below /data. A class of only blanks gives "_". A
    // class of ".." gives "_..". An empty serial keeps the " -" separator but adds no blank after
    // it.
    void headDirectory_data()
    {
        QTest::addColumn<QString>("classText");
        QTest::addColumn<TSerial>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("class and serial") << QStringLiteral("FSO 155") << TSerial(QStringLiteral("10234"))
                                          << QStringLiteral("FSO 155 - 10234");
        QTest::newRow("no serial known") << QStringLiteral("FSO 155") << TSerial() << QStringLiteral("FSO 155");
        QTest::newRow("serial known but empty: no trailing blank")
            << QStringLiteral("FSO 622") << TSerial(QString()) << QStringLiteral("FSO 622 -");
        QTest::newRow("trailing blank dropped") << QStringLiteral("FSO 155 ") << TSerial() << QStringLiteral("FSO 155");
        QTest::newRow("trailing control characters dropped")
            << QStringLiteral("FSO") << TSerial(QStringLiteral("77\r\n\t\x01")) << QStringLiteral("FSO - 77");
        QTest::newRow("slashes cannot leave the data directory")
            << QStringLiteral("FSO") << TSerial(QStringLiteral("../../etc")) << QStringLiteral("FSO - .._.._etc");
        QTest::newRow("leading blanks and control characters dropped")
            << QStringLiteral(" \tFSO 155") << TSerial() << QStringLiteral("FSO 155");
        QTest::newRow("no text at all stays below the data directory") << QStringLiteral(" ") << TSerial()
                                                                        << QStringLiteral("_");
        QTest::newRow("dots cannot name the parent") << QStringLiteral("..") << TSerial() << QStringLiteral("_..");
    }
    void headDirectory()
    {
        QFETCH(QString, classText);
        QFETCH(TSerial, serial);
        QFETCH(QString, name);
        QCOMPARE(HeadDirectory(QStringLiteral("/data"), classText, serial), QStringLiteral("/data/") + name);
    }

    // Both spellings are searched, with the expected one first. A known serial, even an empty or
    // all-blank one, puts "FSO -" before "FSO". No serial reverses the order. A non-blank serial
    // yields only its own directory. The blank row shows the serial is trimmed before this choice.
    void headDirectories_data()
    {
        QTest::addColumn<TSerial>("serial");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("serial number") << TSerial(QStringLiteral("10234")) << QStringList{QStringLiteral("FSO - 10234")};
        QTest::newRow("empty serial number") << TSerial(QString())
                                             << QStringList{QStringLiteral("FSO -"), QStringLiteral("FSO")};
        QTest::newRow("blank serial number") << TSerial(QStringLiteral("  "))
                                             << QStringList{QStringLiteral("FSO -"), QStringLiteral("FSO")};
        QTest::newRow("no serial number") << TSerial() << QStringList{QStringLiteral("FSO"), QStringLiteral("FSO -")};
    }
    void headDirectories()
    {
        QFETCH(TSerial, serial);
        QFETCH(QStringList, names);
        QStringList expected;
        for (const QString& name : names)
            expected << QStringLiteral("/data/") + name;
        QCOMPARE(HeadDirectories(QStringLiteral("/data"), QStringLiteral("FSO"), serial), expected);
    }

    // The next number is one above the highest number among matching names, compared as numbers
    // and padded to six digits. Traced: 999999 and 1000000 give 1000001, not a wrap or a cut.
    // Names with non-digits, another extension or a leading dot do not match, and neither do
    // directories. Matching ignores letter case, but the new name is lower case.
    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty directory") << QStringList() << QStringLiteral("li000001.dat");
        QTest::newRow("after the only file") << QStringList{QStringLiteral("li000041.dat")}
                                             << QStringLiteral("li000042.dat");
        QTest::newRow("after the highest, whatever the order")
            << QStringList{QStringLiteral("li000003.dat"), QStringLiteral("li000010.dat"), QStringLiteral("li000002.dat")}
            << QStringLiteral("li000011.dat");
        QTest::newRow("past six digits")
            << QStringList{QStringLiteral("li999999.dat"), QStringLiteral("li1000000.dat")}
            << QStringLiteral("li1000001.dat");
        QTest::newRow("other names do not count")
            << QStringList{QStringLiteral("notes.dat"), QStringLiteral("li00x001.dat"), QStringLiteral("li000009.txt"),
                           QStringLiteral(".li000050.dat"), QStringLiteral("li000060.dat/")}
            << QStringLiteral("li000001.dat");
        QTest::newRow("any letter case") << QStringList{QStringLiteral("LI000005.DAT")} << QStringLiteral("li000006.dat");
    }
    void nextNumber()
    {
        QFETCH(QStringList, entries);
        MakeEntries(QDir(FDir->path()), entries);
        // QTEST compares the result with the "next" column of the current row.
        QTEST(FileNameFor(NextFileNumber(FDir->path())), "next");
    }

    // Parent directories are created as needed. The empty file stays on disk, so the second claim
    // counts it and moves on to number 2.
    void claim_createsDirectoryAndEmptyFile_neverReusesAName()
    {
        const QString dir = FDir->filePath(QStringLiteral("Data/FSO 155 - 10234"));
        const QString first = ClaimNextFile({dir});
        QCOMPARE(first, dir + QStringLiteral("/li000001.dat"));
        QCOMPARE(QFileInfo(first).size(), 0);
        QCOMPARE(ClaimNextFile({dir}), dir + QStringLiteral("/li000002.dat"));
    }

    // Numbering counts the files in every directory given, here 7 in the other one. The file is
    // always created in the first directory, which is created for it.
    void claim_numbersAfterTheFilesOfEveryDirectoryGiven()
    {
        const QString own = FDir->filePath(QStringLiteral("FSO -"));
        const QString other = FDir->filePath(QStringLiteral("FSO"));
        MakeEntries(QDir(FDir->path()), {QStringLiteral("FSO/"), QStringLiteral("FSO/li000007.dat")});
        QCOMPARE(ClaimNextFile({own, other}), own + QStringLiteral("/li000008.dat"));
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("/li000008.dat")));
    }

    void claim_skipsNamesTakenByOtherEntries()
    {
        // Neither counts as a data file, but both hold their names.
        MakeEntries(QDir(FDir->path()), {QStringLiteral("li000001.dat/"), QStringLiteral("li000002.dat>")});
        // Counting alone would give number 1. Names 1 and 2 are taken by the directory and the
        // link, so the claim moves on to 3.
        QCOMPARE(ClaimNextFile({FDir->path()}), FDir->filePath(QStringLiteral("li000003.dat")));
        // The directory that held the name is left as it was, not replaced by a file.
        QVERIFY(QFileInfo(FDir->filePath(QStringLiteral("li000001.dat"))).isDir());
    }

    void claim_whereNoDirectoryCanBe_isOpenError()
    {
        // "Data" is a plain file, so creating "Data/FSO" below it fails with ENOTDIR. The message
        // ends with that error's text in the local encoding.
        MakeEntries(QDir(FDir->path()), {QStringLiteral("Data")});
        const QString dir = FDir->filePath(QStringLiteral("Data/FSO"));
        try {
            ClaimNextFile({dir});
            QFAIL("no error");
        } catch (const ELogOpenError& e) {
            QCOMPARE(e.Message(), dir + QStringLiteral(":\nThe folder for the data files could not be created.\n")
                                      + QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        }
    }

    void dataDirectory_inUserDataLocation_unlessOverridden()
    {
        // Test mode sends standard locations to test folders, so the user's real data location is
        // never touched.
        QStandardPaths::setTestModeEnabled(true);
        const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(DataDirectory::Path(), userData + QStringLiteral("/QV/ZentrelPC/Data"));
        // A relative override is resolved against the current directory and cleaned, so
        // "logs/../readings" becomes the current directory plus "readings".
        DataDirectory::SetOverride(QStringLiteral("logs/../readings"));
        QCOMPARE(DataDirectory::Path(), QDir::current().absoluteFilePath(QStringLiteral("readings")));
        DataDirectory::SetOverride(FDir->path());
        QCOMPARE(DataDirectory::Path(), FDir->path());
        DataDirectory::SetOverride(QString());
        QCOMPARE(DataDirectory::Path(), userData + QStringLiteral("/QV/ZentrelPC/Data"));
    }

private:
    std::optional<QTemporaryDir> FDir; // a fresh one for each test
};

QTEST_GUILESS_MAIN(TestLogFiles)
#include "tst_logfiles.moc"
