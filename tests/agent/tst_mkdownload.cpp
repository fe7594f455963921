/*
 * Runs zentrel-mkdownload as a separate process on a 1000-byte image and reads its output back
 * with TDownloadFile. A successful run must give a file that Read accepts, with the requested
 * mode, versions, addresses and identifier, and with data records that join back into the image. A
 * refused run must exit with 1, leave no output file and print an error.
 */
#include "DownloadFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// zentrel-mkdownload writes files that the download check accepts, with the
// options given, and refuses what no download file can hold.
class TestMkDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        image.clear();
        // Byte values run 0 to 250 and then repeat, so the 1000 bytes are not a repeat of one
        // 256-byte block.
        for (int i = 0; i < 1000; ++i)
            image.append(static_cast<char>(i % 251));
        QFile file(dir.filePath(QStringLiteral("image.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
    }

    void writesACheckedFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("kind 1") << QStringList() << int(dmA) << QByteArray();
        QTest::newRow("kind 2, scrambled, own key and identifier")
            << QStringList{QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--scrambled"), QStringLiteral("--key"),
                           QString(37, QLatin1Char('k')), QStringLiteral("--id"), QStringLiteral("0A 0B 0C")}
            << int(dmB) << QByteArray("\x0A\x0B\x0C", 3);
    }
    void writesACheckedFile()
    {
        QFETCH(QStringList, options);
        QFETCH(int, mode);
        QFETCH(QByteArray, id);
        const QString output = dir.filePath(QStringLiteral("agent.td1"));
        QCOMPARE(Run(options + QStringList{QStringLiteral("--address"), QStringLiteral("0x10000")}, output), 0);
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TDownloadFile download;
        QCOMPARE(download.Read(file.readAll()), dfNone);
        QCOMPARE(int(download.Mode), mode);
        QCOMPARE(download.SoftwareVersion, QStringLiteral("Agent 3.14"));
        QCOMPARE(download.HardwareVersion, QStringLiteral("Board C"));
        // EndAddress is inclusive: 1000 bytes from 0x10000 end at 0x10000 + 999.
        QCOMPARE(download.StartAddress, 0x10000u);
        QCOMPARE(download.EndAddress, 0x10000u + 999);
        QCOMPARE(download.LastRecord(), 7);
        if (!id.isEmpty())
            QCOMPARE(download.Id, id);
        QByteArray joined;
        // Records 3 to LastRecord hold the image; here the 1000 bytes fill records 3 to 7.
        for (int record = 3; record <= download.LastRecord(); ++record)
            joined += download.Records[record].Data;
        QCOMPARE(joined, image);
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("kind 3") << QStringList{QStringLiteral("--kind"), QStringLiteral("3")};
        QTest::newRow("short key") << QStringList{QStringLiteral("--scrambled"), QStringLiteral("--key"), QStringLiteral("abc")};
        QTest::newRow("bad address") << QStringList{QStringLiteral("--address"), QStringLiteral("0x100000000")};
        // 0xFFFFFD00 + 999 is 0x1000000E7, beyond 32 bits, so the image cannot fit.
        QTest::newRow("image past the end of the address space")
            << QStringList{QStringLiteral("--address"), QStringLiteral("0xFFFFFD00")};
        // This --software follows the fixed one that Run always passes, and its 211 characters are
        // refused.
        QTest::newRow("long version text") << QStringList{QStringLiteral("--software"), QString(211, QLatin1Char('s'))};
    }
    void refuses()
    {
        QFETCH(QStringList, options);
        const QString output = dir.filePath(QStringLiteral("refused.td1"));
        QCOMPARE(Run(options, output), 1);
        QVERIFY(!QFile::exists(output));
        QVERIFY(!error.isEmpty());
    }

private:
    int Run(const QStringList& options, const QString& output)
    {
        QProcess tool;
        // The fixed version options come first, then the row's options, then the input image and
        // the output path.
        tool.start(QStringLiteral(MKDOWNLOAD_PROGRAM),
                   QStringList{QStringLiteral("--software"), QStringLiteral("Agent 3.14"), QStringLiteral("--hardware"),
                               QStringLiteral("Board C")} +
                       options + QStringList{dir.filePath(QStringLiteral("image.bin")), output});
        // A tool still running after 30 s gives -1, which matches neither the success nor the
        // refusal exit code.
        if (!tool.waitForFinished(30000))
            return -1;
        // Standard error is kept so that refuses can check an error was printed.
        error = tool.readAllStandardError();
        return tool.exitCode();
    }

    QTemporaryDir dir;
    QByteArray image;
    QByteArray error;
};

QTEST_GUILESS_MAIN(TestMkDownload)
#include "tst_mkdownload.moc"
