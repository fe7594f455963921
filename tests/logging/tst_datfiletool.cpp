/*
 * Runs the zentrel-datfile tool, at the path in DATFILE_TOOL, as a separate process and checks its
 * exit status and both output streams. Status is 0 on success, 1 when a file or the output fails,
 * and 2 with usage text for bad arguments. Data files are written with TPackedLogOutput, and init
 * makes a fresh temporary folder before every test row. The last test starts the LOG_WRITER
 * program, kills it while it writes, and reads what it left.
 */
#include "DataFileReader.h"
#include "LogFixtures.h"
#include "PackedLogOutput.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace LogFixtures;

namespace {

// The exit code and both captured streams of one tool run.
struct TRun {
    int status;
    QByteArray out;
    QByteArray err;
};

// Waits with QProcess's default timeout. The exit code means something only if the tool exited
// normally within it.
TRun Run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(DATFILE_TOOL), arguments);
    process.waitForFinished();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A data file of readings a minute apart from 8:00 on 3 March 2003;
// classes as for LogFixtures::MetaData.
QString WriteMinutes(const QString& path, std::initializer_list<qint32> classes, int firstMinute, int count)
{
    TPackedLogOutput output(path);
    output.Initialize(MetaData(classes));
    output.SetOpen(true);
    const QDateTime start(QDate(2003, 3, 3), QTime(8, 0));
    for (int minute = firstMinute; minute < firstMinute + count; ++minute)
        output.WriteEntry(Reading(start.addSecs(minute * 60), 100 + minute, (minute % 4 + 4) % 4).get());
    // Closes the output before the tool reads the file.
    output.SetOpen(false);
    return path;
}

// Looks for an exact pixel colour anywhere in the image, scanning every pixel.
bool HasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// Data files from a writing process to the operator's command line: the
// zentrel-datfile tool, and files of a logger that was killed.
class TestDatfileTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace destroys the previous row's folder and its files before making a new one, so
        // files never carry over between rows.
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
        // The output is still open here; empty standard error and status 0 show the tool can read
        // a file the logger still holds.
        QCOMPARE(csv.err, QByteArray());
        QCOMPARE(csv.status, 0);
        // Class 2, subclass 3 is a 20 head: signal bars.
        QCOMPARE(csv.out, "file,time,power,value,unit,alarm_level\n" + path.toUtf8()
                              + ",2003-01-01T12:00:00.000,-1,0,bars,3\n" + path.toUtf8()
                              + ",2003-01-01T12:01:00.000,131,8,bars,0\n");
        const TRun info = Run({QStringLiteral("info"), path});
        QCOMPARE(info.status, 0);
        // Checks only the part of the info text from the link head class line to the first time.
        QVERIFY2(info.out.contains("Link head class: 3\nRecords: 2\nFrom: 2003-01-01T12:00:00.000\n"), info.out);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        // Usage errors exit with 2. This row checks the start of the usage text; the others only
        // that it begins with "Usage:".
        QTest::newRow("no command") << QStringList() << 2 << QByteArray("Usage: zentrel-datfile info FILE|FOLDER...");
        QTest::newRow("no file") << QStringList{QStringLiteral("csv")} << 2 << QByteArray("Usage:");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("draw"), QStringLiteral("x.dat")} << 2
                                         << QByteArray("Usage:");
        // A file that cannot be opened exits with 1, and the message gives the tool name, the path
        // and the system error text.
        QTest::newRow("missing file") << QStringList{QStringLiteral("info"), QStringLiteral("/nonexistent/x.dat")} << 1
                                      << QByteArray("zentrel-datfile: /nonexistent/x.dat: No such file or directory");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        const TRun run = Run(arguments);
        QTEST(run.status, "status");
        QFETCH(QByteArray, error);
        // Only the start of standard error is compared, so the rest of the message may change.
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
        // The read end is closed at once, so any write to the pipe fails with EPIPE.
        QCOMPARE(::pipe(pipeEnds), 0);
        ::close(pipeEnds[0]);
        // Writing to /dev/full fails with ENOSPC. O_CLOEXEC keeps the descriptor out of unrelated
        // programs, and the copy dup2 makes on standard output does not carry that flag.
        const int output = closedPipe ? pipeEnds[1] : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        QVERIFY(output >= 0);
        QProcess process;
        // Runs in the child after fork and before exec, replacing its standard output with the
        // failing descriptor.
        process.setChildProcessModifier([output] { ::dup2(output, STDOUT_FILENO); });
        process.start(QStringLiteral(DATFILE_TOOL), {QStringLiteral("csv"), path});
        QVERIFY(process.waitForFinished());
        ::close(pipeEnds[1]);
        if (output != pipeEnds[1])
            ::close(output);
        // The exit must be normal: the tool has to report the failed write and exit 1, not die of
        // a signal such as SIGPIPE.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardError(), "zentrel-datfile: cannot write the output: "
                                                     + QByteArray(std::strerror(reason)) + '\n');
    }

    void badHeader_isReported_otherFilesStillExported()
    {
        const QString bad = FDir->filePath(QStringLiteral("bad.dat"));
        const QString good = FDir->filePath(QStringLiteral("good.dat"));
        // Header word 0x02000004 means version 2 with the 4-character text "x, y", whose 'y' is
        // not a valid class.
        WriteFile(bad, QByteArray::fromHex("02000004") + "x, y");
        WriteFile(good, version1Header + newYearRecord);
        const TRun run = Run({QStringLiteral("csv"), bad, good});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, "zentrel-datfile: " + bad.toUtf8() + ": 'y' is not a valid integer value.\n");
        // The title row plus the good file's one record: the bad file adds no rows and does not
        // stop the export.
        QCOMPARE(run.out.count('\n'), 2);
    }

    void csv_takesFoldersAndATimeRange()
    {
        QDir folder(FDir->filePath(QStringLiteral("head")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // The first file holds 08:00 to 08:02 with no classes. The second holds 08:10 to 08:12
        // with classes 2 and 1.
        const QString first = WriteMinutes(folder.filePath(QStringLiteral("li000001.dat")), {}, 0, 3);
        const QString second = WriteMinutes(folder.filePath(QStringLiteral("li000002.dat")), {2, 1}, 10, 3);
        // --from is given to the minute and --to with milliseconds. Both ends are moments compared
        // with the stamps, so 08:01 and 08:11 are kept.
        const TRun run = Run({QStringLiteral("csv"), QStringLiteral("--from"), QStringLiteral("2003-03-03T08:01"),
                              QStringLiteral("--to"), QStringLiteral("2003-03-03T08:11:00.000"), folder.path()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // Both ends are included; a 155 head's readings also show in dBm.
        QCOMPARE(run.out, "file,time,power,value,unit,alarm_level\n" + first.toUtf8()
                              + ",2003-03-03T08:01:00.000,101,,,1\n" + first.toUtf8()
                              + ",2003-03-03T08:02:00.000,102,,,2\n" + second.toUtf8()
                              + ",2003-03-03T08:10:00.000,110,-36,dBm,2\n" + second.toUtf8()
                              + ",2003-03-03T08:11:00.000,111,-35,dBm,3\n");
        // From the start of 4 March, every 3 March reading of the first file falls out, leaving
        // only the title row.
        const TRun day = Run({QStringLiteral("csv"), QStringLiteral("--from"), QStringLiteral("2003-03-04"), first});
        QCOMPARE(day.out.count('\n'), 1);
    }

    // Files named against the order they were logged in, as after a clock
    // change or files copied in from elsewhere: the CSV runs forwards.
    void csv_folderInTimeOrderOfTheFilesFirstReadings()
    {
        QDir folder(FDir->filePath(QStringLiteral("head")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // The lower-numbered file holds the later reading (09:00, power 160), so name order alone
        // would list it first.
        const QString later = WriteMinutes(folder.filePath(QStringLiteral("li000001.dat")), {}, 60, 1);
        const QString earlier = WriteMinutes(folder.filePath(QStringLiteral("li000002.dat")), {}, 0, 1);
        const TRun run = Run({QStringLiteral("csv"), folder.path()});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "file,time,power,value,unit,alarm_level\n" + earlier.toUtf8()
                              + ",2003-03-03T08:00:00.000,100,,,0\n" + later.toUtf8()
                              + ",2003-03-03T09:00:00.000,160,,,0\n");
    }

    // Readings a minute either side of the midnights that start and end
    // 3 March 2003; the times of the rows that csv writes.
    void csv_dateAloneAsEnd_includesThatWholeDay_data()
    {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QStringList>("times");
        const QString lastOf2nd = QStringLiteral("2003-03-02T23:59");
        const QString firstOf3rd = QStringLiteral("2003-03-03T00:00");
        const QString secondOf3rd = QStringLiteral("2003-03-03T00:01");
        const QString lastOf3rd = QStringLiteral("2003-03-03T23:59");
        const QString firstOf4th = QStringLiteral("2003-03-04T00:00");
        const QString secondOf4th = QStringLiteral("2003-03-04T00:01");
        const QString from = QStringLiteral("--from");
        const QString to = QStringLiteral("--to");
        const QString day = QStringLiteral("2003-03-03");
        QTest::newRow("from a day to the same day") << QStringList{from, day, to, day}
                                                    << QStringList{firstOf3rd, secondOf3rd, lastOf3rd};
        QTest::newRow("to a day") << QStringList{to, day} << QStringList{lastOf2nd, firstOf3rd, secondOf3rd, lastOf3rd};
        // A moment given as --to ends exactly there: 00:00 is kept, 00:01 is not.
        QTest::newRow("to a moment") << QStringList{to, QStringLiteral("2003-03-03T00:00")}
                                     << QStringList{lastOf2nd, firstOf3rd};
        QTest::newRow("from a day") << QStringList{from, QStringLiteral("2003-03-04")} << QStringList{firstOf4th, secondOf4th};
    }
    void csv_dateAloneAsEnd_includesThatWholeDay()
    {
        QFETCH(QStringList, range);
        // 8:00 less 481 minutes is 23:59 the day before; 8:00 and 959 is 23:59.
        const QString first = WriteMinutes(FDir->filePath(QStringLiteral("a.dat")), {}, -481, 3);
        const QString second = WriteMinutes(FDir->filePath(QStringLiteral("b.dat")), {}, 959, 3);
        // The range options go between the command and the files; both files are read under the
        // same range.
        const TRun run = Run(QStringList{QStringLiteral("csv")} + range + QStringList{first, second});
        QCOMPARE(run.status, 0);
        QStringList times;
        const QList<QByteArray> rows = run.out.trimmed().split('\n');
        // mid(1) skips the title row. The first 16 characters of the time column keep the minutes,
        // which is all the expected times name.
        for (const QByteArray& row : rows.mid(1))
            times << QString::fromUtf8(row.split(',').value(1).left(16));
        QTEST(times, "times");
    }

    // Nothing to show is no success: it must not pass for a head that logged nothing.
    void nothingToShow_isFailureNamingWhy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("reason");
        // Every command gets the same three inputs, and each row recreates all three files in its
        // fresh folder.
        for (const char* command : {"info", "csv", "plot"}) {
            const QString name = QLatin1String(command);
            QTest::addRow("%s, empty folder", command)
                << name << QStringLiteral("empty") << QByteArray("This folder holds no data file.");
            QTest::addRow("%s, text file", command)
                << name << QStringLiteral("notes.dat") << QByteArray("This is no data file: its header names version");
            QTest::addRow("%s, empty file", command)
                << name << QStringLiteral("li000001.dat") << QByteArray("This is no data file: it is too short");
        }
    }
    void nothingToShow_isFailureNamingWhy()
    {
        QFETCH(QString, command);
        QFETCH(QString, input);
        QFETCH(QByteArray, reason);
        QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("empty")));
        // The folder holds a file, just no .dat one, so it is not empty yet still yields no data
        // file.
        LogFixtures::WriteFile(FDir->filePath(QStringLiteral("empty/notes.txt")), "no data");
        LogFixtures::WriteFile(FDir->filePath(QStringLiteral("notes.dat")), "Time, Free-Space Input Power\n");
        LogFixtures::WriteFile(FDir->filePath(QStringLiteral("li000001.dat")), QByteArray());
        const QString path = FDir->filePath(input);
        const QString picture = FDir->filePath(QStringLiteral("out.png"));
        // plot needs -o, so it gets an output picture; the other commands get the path alone.
        const TRun run = Run(command == QLatin1String("plot")
                                 ? QStringList{command, QStringLiteral("-o"), picture, path}
                                 : QStringList{command, path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(path.toUtf8()) && run.err.contains(reason), run.err);
        // csv writes its title row before finding nothing, while info and plot write nothing. In
        // every case no picture may be left behind.
        if (command == QLatin1String("csv"))
            QCOMPARE(run.out, QByteArray("file,time,power,value,unit,alarm_level\n"));
        else
            QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(picture));
    }

    void size_beyondAPicture_refused_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("too wide") << QStringLiteral("20001x600");
        QTest::newRow("too high") << QStringLiteral("800x20001");
    }
    void size_beyondAPicture_refused()
    {
        QFETCH(QString, size);
        const QString data = WriteMinutes(FDir->filePath(QStringLiteral("a.dat")), {}, 0, 2);
        const QString picture = FDir->filePath(QStringLiteral("out.png"));
        // The data file is valid, so the refusal comes from the size alone.
        const TRun run = Run({QStringLiteral("plot"), QStringLiteral("-o"), picture, QStringLiteral("--size"), size, data});
        QCOMPARE(run.status, 2);
        // Exit 2 and the usage text after the message treat an oversized picture as a bad
        // argument, not as a failed file.
        QVERIFY2(run.err.startsWith("zentrel-datfile: --size " + size.toUtf8()
                                    + ": a picture is at most 20000x20000 pixels\nUsage:"),
                 run.err);
        QVERIFY(!QFile::exists(picture));
    }

    void badOptions_showUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString file = QStringLiteral("x.dat");
        // x.dat does not exist, yet each row expects 2, not the 1 of an unopenable file, so these
        // arguments must be refused as usage errors.
        QTest::newRow("time no date") << QStringList{QStringLiteral("csv"), QStringLiteral("--from"), QStringLiteral("yesterday"), file};
        QTest::newRow("range for info") << QStringList{QStringLiteral("info"), QStringLiteral("--to"), QStringLiteral("2003-03-03"), file};
        QTest::newRow("plot without output") << QStringList{QStringLiteral("plot"), file};
        QTest::newRow("picture for csv") << QStringList{QStringLiteral("csv"), QStringLiteral("-o"), QStringLiteral("a.png"), file};
        QTest::newRow("size without height") << QStringList{QStringLiteral("plot"), QStringLiteral("-o"), QStringLiteral("a.png"), QStringLiteral("--size"), QStringLiteral("800"), file};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("csv"), QStringLiteral("--since"), QStringLiteral("2003-03-03"), file};
    }
    void badOptions_showUsage()
    {
        QFETCH(QStringList, arguments);
        const TRun run = Run(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("Usage:"), run.err);
    }

    // Pictures of a version 1 and a version 2 file, of a folder, read back.
    void plot_writesThePictureAsked_data()
    {
        QTest::addColumn<int>("classes");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("version 1 as PNG") << 0 << QStringLiteral("v1.png") << QSize(640, 320);
        QTest::newRow("version 2 as PNG") << 2 << QStringLiteral("v2.png") << QSize(1000, 500);
        QTest::newRow("version 2 as SVG") << 2 << QStringLiteral("v2.svg") << QSize(800, 400);
        QTest::newRow("version 1 as PDF") << 0 << QStringLiteral("v1.pdf") << QSize(700, 300);
    }
    void plot_writesThePictureAsked()
    {
        QFETCH(int, classes);
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        // 120 minutes of readings, 08:00 to 09:59, with levels cycling through 0..3. The version 2
        // file gets classes 2 and 1.
        const QString data = classes == 0 ? WriteMinutes(FDir->filePath(QStringLiteral("v1.dat")), {}, 0, 120)
                                          : WriteMinutes(FDir->filePath(QStringLiteral("v2.dat")), {2, 1}, 0, 120);
        const QString out = FDir->filePath(picture);
        const TRun run = Run({QStringLiteral("plot"), QStringLiteral("-o"), out, QStringLiteral("--size"),
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("--title"),
                              QStringLiteral("Link A, week 10"), data});
        QCOMPARE(run.status, 0);
        const QByteArray bytes = Contents(out);
        if (picture.endsWith(QLatin1String(".png"))) {
            QImageReader reader(out);
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage image = reader.read();
            QCOMPARE(image.size(), size);
            // The PNG must have the asked size and contain both exact colours, (32,192,32) and
            // (192,32,32), somewhere.
            QVERIFY(HasColour(image, QColor(32, 192, 32)));
            QVERIFY(HasColour(image, QColor(192, 32, 32)));
        } else if (picture.endsWith(QLatin1String(".svg"))) {
            QSvgRenderer svg(out);
            QVERIFY(svg.isValid());
            // The SVG's view box is the asked size from the origin, and the title is stored in the
            // file as plain text.
            QCOMPARE(svg.viewBox(), QRect(QPoint(), size));
            QVERIFY(bytes.contains("Link A, week 10"));
        } else {
            QVERIFY(bytes.startsWith("%PDF-"));
            // The PDF page size is read from its MediaBox and must equal the asked size. The bytes
            // are read as Latin-1 so the regular expression can scan them.
            const QRegularExpressionMatch page =
                QRegularExpression(QStringLiteral("/MediaBox \\[0 0 (\\S+) (\\S+)\\]")).match(QString::fromLatin1(bytes));
            QVERIFY(page.hasMatch());
            QCOMPARE(QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble()), QSizeF(size));
        }
    }

    void plot_unreadableFileTold_restDrawn_unknownFormatFails()
    {
        const QString good = WriteMinutes(FDir->filePath(QStringLiteral("good.dat")), {}, 0, 10);
        const QString missing = FDir->filePath(QStringLiteral("missing.dat"));
        const QString out = FDir->filePath(QStringLiteral("a.png"));
        // missing.dat comes first; the good file after it must still be drawn.
        const TRun run = Run({QStringLiteral("plot"), QStringLiteral("-o"), out, missing, good});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(missing.toUtf8()), run.err);
        // Without --size the picture is 1200x600, and it is written even though the status is 1.
        QCOMPARE(QImage(out).size(), QSize(1200, 600));

        const TRun bmp = Run({QStringLiteral("plot"), QStringLiteral("-o"), FDir->filePath(QStringLiteral("a.bmp")), good});
        QCOMPARE(bmp.status, 1);
        // An output name ending in .bmp is refused with a message naming the allowed formats, and
        // no file is made.
        QVERIFY2(bmp.err.contains("PNG, SVG or PDF"), bmp.err);
        QVERIFY(!QFile::exists(FDir->filePath(QStringLiteral("a.bmp"))));
    }

    void killedLogger_leavesEveryReportedRecordWhole()
    {
        const QString path = FDir->filePath(QStringLiteral("li000001.dat"));
        QProcess writer;
        // The writer logs a reading per minute and prints the running count after each write. Its
        // classes are 2 and 3, so the file is version 2.
        writer.start(QStringLiteral(LOG_WRITER), {path});
        QVERIFY(writer.waitForStarted());
        int reported = 0;
        // Reads progress lines until 300 records are reported or the writer stays silent for 10
        // seconds. reported keeps the last count seen.
        while (reported < 300 && writer.waitForReadyRead(10000))
            while (writer.canReadLine())
                reported = writer.readLine().trimmed().toInt();
        QVERIFY(reported >= 300);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        // Lines sent before the kill may still wait in the pipe. Reading them raises reported to
        // the last record the writer announced.
        while (writer.canReadLine())
            reported = writer.readLine().trimmed().toInt();

        QFile file(path);
        QString error;
        // OpenDataFile must accept the file and leave it open for ReadDataFile; its error text is
        // not checked.
        QVERIFY(OpenDataFile(file, &error));
        const TDataFile read = ReadDataFile(&file);
        QCOMPARE(read.Version, 2);
        // Every reported record must be there; more may follow, written after the last line read.
        // Zero unread bytes means no half-written record at the end. Power i at index i means none
        // were lost or repeated.
        QVERIFY(read.Records.size() >= reported);
        QCOMPARE(read.UnreadBytes, 0);
        for (int i = 0; i < read.Records.size(); ++i)
            QCOMPARE(read.Records.at(i).Power, i);
    }

private:
    // Optional so init can replace the folder for each row. Its destructor removes the folder and
    // everything written into it.
    std::optional<QTemporaryDir> FDir;
};

QTEST_GUILESS_MAIN(TestDatfileTool)
#include "tst_datfiletool.moc"
