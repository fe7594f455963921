/*
 * Reads logging-library data files into chart data and checks the results. ReadChartFile turns one
 * file into points plus an optional axis scale, chosen from the file's version and unit.
 * ChartDataOf does the same for a TDataFile already in memory. ReadChartFiles reads a list of
 * files into lines, collects the failures and asks a progress callback before each file. Every
 * file is written into the one temporary directory through Path, records whose alarm level has no
 * colour are dropped, and read errors arrive as EDataFileError.
 */
#include "ChartColours.h"
#include "ChartFile.h"
#include "ChartFixtures.h"
#include "DataFileList.h"
#include "DataFileReader.h"

#include <QDir>
#include <QFileInfo>

#include <QTemporaryDir>
#include <QTest>

using namespace ChartFixtures;

namespace {

// The colours expected for alarm levels 0 to 3, in that order, compared as QRgb with
// TChartPoint::Colour.
const QRgb green = qRgb(32, 192, 32);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb red = qRgb(192, 32, 32);

} // namespace

// Registers the scale types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TChartScale)
Q_DECLARE_METATYPE(std::optional<TChartScale>)

// Data files read back for a chart: points, their colours and the axis of
// the unit they were logged from.
class TestChartFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The temporary directory can fail to be created, and every test writes its files there,
        // so stop at once.
        QVERIFY(FDir.isValid());
    }

    void versionAndUnit_chooseValuesAndAxis_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<std::optional<TChartScale>>("scale");
        // The same three raw readings go into each file, so only version and unit decide the
        // expected values and scale.
        const std::initializer_list<Reading> readings{{0, 100, 0}, {1, 211, 0}, {2, 215, 0}};
        // An empty unit argument writes a version 1 file: its raw values pass through and no scale
        // is given, so the caller's axis is kept.
        QTest::newRow("version 1: raw")
            << WriteDataFile(Path("v1.dat"), {}, readings) << QList<double>{100, 211, 215}
            << std::optional<TChartScale>();
        // The dBm unit is expected to turn raw 100, 211 and 215 into -36, -21 and -20, with a -48
        // to -10 axis in steps of 5 and markers at -43 and -15.
        QTest::newRow("155 unit: dBm with markers at its bounds")
            << WriteDataFile(Path("dbm.dat"), dbmUnit, readings) << QList<double>{-36, -21, -20}
            << std::optional(TChartScale{-48, -10, 5, QStringLiteral("dBm"), TChartMarkers{-43, -15}});
        QTest::newRow("622 unit: bars")
            << WriteDataFile(Path("bars.dat"), barsUnit, readings) << QList<double>{6, 10, 10}
            << std::optional(TChartScale{0, 10, 1, QStringLiteral("Bars"), std::nullopt});
        // A version 2 file whose unit is not recognised is read like version 1.
        QTest::newRow("version 2 of no known unit: raw, axis untouched")
            << WriteDataFile(Path("raw.dat"), rawUnit, readings) << QList<double>{100, 211, 215}
            << std::optional<TChartScale>();
    }

    void versionAndUnit_chooseValuesAndAxis()
    {
        QFETCH(QString, path);
        QFETCH(QList<double>, values);
        QFETCH(std::optional<TChartScale>, scale);
        const TChartFileData data = ReadChartFile(path);
        QList<double> read;
        for (const TChartPoint& point : data.Points)
            read.append(point.Y);
        QCOMPARE(read, values);
        // Comparing the optionals checks both that a scale exists and that every one of its fields
        // matches.
        QCOMPARE(data.Scale, scale);
    }

    void records_keepTimeAndTakeTheirLevelsColour()
    {
        const QString path = WriteDataFile(Path("levels.dat"), dbmUnit,
                                           {{0, 211, 0}, {1, 211, 1}, {2, 211, 7}, {3, 211, 2}, {4, 211, 3}});
        const TChartFileData data = ReadChartFile(path);
        QCOMPARE(data.Points.size(), 4); // level 7 is no level
        // Levels 0, 1, 2 and 3 give green, blue, yellow and red; the minute 2 point is gone, so
        // the later points move down one index.
        const QList<QRgb> colours{green, blue, yellow, red};
        const QList<int> minutes{0, 1, 3, 4};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(data.Points[i].Colour, colours[i]);
            // Round-tripping X through FromDateTime shows each point keeps its record's time
            // unchanged.
            QCOMPARE(FromDateTime(data.Points[i].X), At(minutes[i]));
        }
    }

    void unknownVersion_givesNothing()
    {
        TDataFile file;
        // A version above those the reader knows yields neither points nor a scale, and no
        // exception.
        file.Version = 3;
        file.Records.append({{0, 731216}, 5, 0});
        const TChartFileData data = ChartDataOf(file);
        QVERIFY(data.Points.isEmpty());
        QVERIFY(!data.Scale);
    }

    void fileCutShort_givesWhatItHolds()
    {
        const QString path = WriteDataFile(Path("cut.dat"), dbmUnit, {{0, 211, 0}, {1, 215, 3}});
        // Ten bytes of one more record leave a cut-off tail; the two whole records still come back
        // and nothing is thrown.
        AppendBytes(path, LogFixtures::newYearRecord.left(10));
        QCOMPARE(ReadChartFile(path).Points.size(), 2);
    }

    void unreadableFile_failsNamingIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // An empty reason is contained in any message, so the missing case only checks that the
        // path is named.
        QTest::newRow("missing") << Path("gone.dat") << QString();
        QTest::newRow("class is no digit")
            << WriteLetterClassFile(Path("bad.dat")) << QStringLiteral("'x' is not a valid integer value.");
        LogFixtures::WriteFile(Path("text.dat"), "Time, Free-Space Input Power");
        QTest::newRow("no data file") << Path("text.dat") << QStringLiteral("This is no data file");
    }

    void unreadableFile_failsNamingIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        try {
            ReadChartFile(path);
            QFAIL("no error");
        } catch (const EDataFileError& e) {
            // Both the path and the reason must appear; on failure the actual message is printed.
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        }
    }

    // A head's folder: a file started before the one before it ended, a gap
    // of hours, a file holding only its header, one that cannot be read and
    // a file that is no data file by name.
    void folder_linesInTimeOrderFailuresNamed()
    {
        QDir folder(Path("head"));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const auto in = [&folder](const char* name) { return folder.filePath(QLatin1String(name)); };
        // li000002 starts at minute 20, before li000001 ends at 30, and li000003 starts hours
        // later; the files are written out of name order on purpose.
        WriteDataFile(in("li000003.dat"), dbmUnit, {{600, 211, 0}, {601, 211, 0}});
        WriteDataFile(in("li000001.dat"), dbmUnit, {{0, 211, 0}, {30, 211, 0}});
        WriteDataFile(in("li000002.dat"), {}, {{20, 100, 2}, {40, 100, 0}});
        // No readings, so the file holds only its header and is still expected as a line.
        WriteDataFile(in("li000004.dat"), dbmUnit, {});
        WriteLetterClassFile(in("li000005.dat"));
        LogFixtures::WriteFile(in("notes.txt"), "not read");

        const TChartFilesData read = ReadChartFiles(DataFilesIn({folder.path()}));
        QStringList order;
        for (const TChartFileLine& line : read.Lines)
            order.append(QFileInfo(line.FileName).fileName());
        QCOMPARE(order, QStringList({QStringLiteral("li000001.dat"), QStringLiteral("li000002.dat"),
                                     QStringLiteral("li000003.dat"), QStringLiteral("li000004.dat")}));
        // li000002's levels 2 and 0 both have colours, so both of its readings become points.
        QCOMPARE(read.Lines[1].Data.Points.size(), 2);
        // Only li000005 fails; notes.txt is never picked up by DataFilesIn.
        QCOMPARE(read.Failures.size(), 1);
        QVERIFY(read.Failures.first().contains(in("li000005.dat")));
        QVERIFY(!read.Cancelled);
    }

    void cancelled_stopsBeforeTheNextFile()
    {
        const QStringList files{WriteDataFile(Path("a.dat"), {}, {{0, 1, 0}}),
                                WriteDataFile(Path("b.dat"), {}, {{1, 1, 0}}),
                                WriteDataFile(Path("c.dat"), {}, {{2, 1, 0}})};
        QList<qsizetype> told;
        // The callback gets the count of files read so far, before each file, and returning false
        // stops. Here it answers true for 0 and 1 and false for 2, so a and b are read, c is not,
        // and Cancelled is set.
        const TChartFilesData read = ReadChartFiles(files, [&told](qsizetype done) {
            told.append(done);
            return done < 2;
        });
        QVERIFY(read.Cancelled);
        QCOMPARE(read.Lines.size(), 2);
        QCOMPARE(told, QList<qsizetype>({0, 1, 2}));
        // With a callback that always continues, all three files come back.
        QCOMPARE(ReadChartFiles(files, [](qsizetype) { return true; }).Lines.size(), 3);
    }

private:
    QString Path(const char* name) const
    {
        return FDir.filePath(QLatin1String(name));
    }

    QTemporaryDir FDir;
};

QTEST_GUILESS_MAIN(TestChartFile)
#include "tst_chartfile.moc"
