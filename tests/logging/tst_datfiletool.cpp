#include "DataFileReader.h"
#include "LogFixtures.h"
#include "PackedLogOutput.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace LogFixtures;

namespace {

struct TRun {
    int status;
    QByteArray out;
    QByteArray err;
};

TRun Run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(DATFILE_TOOL), arguments);
    process.waitForFinished();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

// Data files from a writing process to the operator's command line: the
// zentrel-datfile tool, and files of a logger that was killed.
class TestDatfileTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FDir.emplace();
        QVERIFY(FDir->isValid());
    }

    void csvAndInfo_showTheReadingsLogged()
    {
        const QString path = FDir->filePath(QStringLiteral("li000001.dat"));
        TPackedLogOutput output(path);
        output.Initialize(MetaData({2, 3}));
        output.SetOpen(true);
        const QDateTime noon(QDate(2003, 1, 1), QTime(12, 0));
        output.WriteEntry(Reading(noon, -1, 3).get());
        output.WriteEntry(Reading(noon.addSecs(60), 131, 0).get());

        // Read while the output still holds the file, as an operator would.
        const TRun csv = Run({QStringLiteral("csv"), path});
        QCOMPARE(csv.err, QByteArray());
        QCOMPARE(csv.status, 0);
        // Class 2, subclass 3 is a 20 head: signal bars.
        QCOMPARE(csv.out, "file,time,power,value,unit,alarm_level\n" + path.toUtf8()
                              + ",2003-01-01T12:00:00.000,-1,0,bars,3\n" + path.toUtf8()
                              + ",2003-01-01T12:01:00.000,131,8,bars,0\n");
        const TRun info = Run({QStringLiteral("info"), path});
        QCOMPARE(info.status, 0);
        QVERIFY2(info.out.contains("Link head class: 3\nRecords: 2\nFrom: 2003-01-01T12:00:00.000\n"), info.out);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("no command") << QStringList() << 2 << QByteArray("Usage: zentrel-datfile info FILE...");
        QTest::newRow("no file") << QStringList{QStringLiteral("csv")} << 2 << QByteArray("Usage:");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("plot"), QStringLiteral("x.dat")} << 2
                                         << QByteArray("Usage:");
        QTest::newRow("missing file") << QStringList{QStringLiteral("info"), QStringLiteral("/nonexistent/x.dat")} << 1
                                      << QByteArray("zentrel-datfile: /nonexistent/x.dat: No such file or directory");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        const TRun run = Run(arguments);
        QTEST(run.status, "status");
        QFETCH(QByteArray, error);
        QVERIFY2(run.err.startsWith(error), run.err);
    }

    // Output that cannot be written is a failure, told on standard error.
    void unwritableOutput_isFailure_data()
    {
        QTest::addColumn<bool>("closedPipe");
        QTest::addColumn<int>("reason");
        QTest::newRow("full disk") << false << ENOSPC;
        QTest::newRow("closed pipe") << true << EPIPE;
    }
    void unwritableOutput_isFailure()
    {
        QFETCH(bool, closedPipe);
        QFETCH(int, reason);
        const QString path = FDir->filePath(QStringLiteral("good.dat"));
        WriteFile(path, version1Header + newYearRecord);
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        ::close(pipeEnds[0]);
        const int output = closedPipe ? pipeEnds[1] : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        QVERIFY(output >= 0);
        QProcess process;
        process.setChildProcessModifier([output] { ::dup2(output, STDOUT_FILENO); });
        process.start(QStringLiteral(DATFILE_TOOL), {QStringLiteral("csv"), path});
        QVERIFY(process.waitForFinished());
        ::close(pipeEnds[1]);
        if (output != pipeEnds[1])
            ::close(output);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardError(), "zentrel-datfile: cannot write the output: "
                                                     + QByteArray(std::strerror(reason)) + '\n');
    }

    void badHeader_isReported_otherFilesStillExported()
    {
        const QString bad = FDir->filePath(QStringLiteral("bad.dat"));
        const QString good = FDir->filePath(QStringLiteral("good.dat"));
        WriteFile(bad, QByteArray::fromHex("02000004") + "x, y");
        WriteFile(good, version1Header + newYearRecord);
        const TRun run = Run({QStringLiteral("csv"), bad, good});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, "zentrel-datfile: " + bad.toUtf8() + ": 'y' is not a valid integer value.\n");
        QCOMPARE(run.out.count('\n'), 2);
    }

    void killedLogger_leavesEveryReportedRecordWhole()
    {
        const QString path = FDir->filePath(QStringLiteral("li000001.dat"));
        QProcess writer;
        writer.start(QStringLiteral(LOG_WRITER), {path});
        QVERIFY(writer.waitForStarted());
        int reported = 0;
        while (reported < 300 && writer.waitForReadyRead(10000))
            while (writer.canReadLine())
                reported = writer.readLine().trimmed().toInt();
        QVERIFY(reported >= 300);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        while (writer.canReadLine())
            reported = writer.readLine().trimmed().toInt();

        QFile file(path);
        QString error;
        QVERIFY(OpenDataFile(file, &error));
        const TDataFile read = ReadDataFile(&file);
        QCOMPARE(read.Version, 2);
        QVERIFY(read.Records.size() >= reported);
        QCOMPARE(read.UnreadBytes, 0);
        for (int i = 0; i < read.Records.size(); ++i)
            QCOMPARE(read.Records.at(i).Power, i);
    }

private:
    std::optional<QTemporaryDir> FDir;
};

QTEST_GUILESS_MAIN(TestDatfileTool)
#include "tst_datfiletool.moc"
