/*
 * Checks that the installed shared MIME definition tells the monitor's data files by their
 * content: each row writes a file into a temporary folder and asks QMimeDatabase for a type by
 * content only. The definition is copied into a private data folder, and XDG_DATA_DIRS points
 * there, so no other installed type takes part.
 */
#include "ChartFixtures.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace ChartFixtures;

// The data file type that file managers hand to the monitor, told by a
// file's header words and not by its name.
class TestDataFileType : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Only the installed type, as a system without any other would read it.
        QVERIFY(QDir(FShare.path()).mkpath(QStringLiteral("mime/packages")));
        QVERIFY(QFile::copy(QStringLiteral(DESKTOP_DIR "/zentrel-datafile.xml"),
                            FShare.filePath(QStringLiteral("mime/packages/zentrel-datafile.xml"))));
        qputenv("XDG_DATA_DIRS", FShare.path().toLocal8Bit());
    }

    void headerWords_nameTheType_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dataFile");
        QTest::newRow("version 1") << WriteDataFile(Path("v1.log"), {}, {{0, 100, 0}}) << true;
        QTest::newRow("version 2, no records") << WriteDataFile(Path("v2"), dbmUnit, {}) << true;
        // The names differ, a .log among them, so the match cannot rest on file names.
        QTest::newRow("version 2 of a 622 unit") << WriteDataFile(Path("li000001.dat"), barsUnit, {{0, 100, 2}}) << true;
        // The same four leading bytes with other header text, and the header text with no leading
        // bytes, must both fail.
        LogFixtures::WriteFile(Path("other.dat"), QByteArray::fromHex("01000029") + "Time, something else entirely, really");
        QTest::newRow("another header text") << Path("other.dat") << false;
        LogFixtures::WriteFile(Path("text.dat"), "Time, Free-Space Input Power, Alarm Level");
        QTest::newRow("header text without its word") << Path("text.dat") << false;
    }

    void headerWords_nameTheType()
    {
        QFETCH(QString, path);
        QFETCH(bool, dataFile);
        const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name();
        QCOMPARE(type == QLatin1String("application/x-zentrel-data"), dataFile);
    }

private:
    QString Path(const char* name) const
    {
        return FDir.filePath(QLatin1String(name));
    }

    // FShare holds the MIME definition and FDir the written files; both live as long as the test
    // object.
    QTemporaryDir FShare;
    QTemporaryDir FDir;
};

QTEST_GUILESS_MAIN(TestDataFileType)
#include "tst_datafiletype.moc"
