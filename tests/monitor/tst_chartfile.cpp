#include "ChartColours.h"
#include "ChartFile.h"
#include "ChartFixtures.h"
#include "DataFileReader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ChartFixtures;

namespace {

const QRgb green = qRgb(32, 192, 32);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb red = qRgb(192, 32, 32);

} // namespace

Q_DECLARE_METATYPE(TChartScale)
Q_DECLARE_METATYPE(std::optional<TChartScale>)

// Data files read back for a chart: points, their colours and the axis of
// the unit they were logged from.
class TestChartFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(FDir.isValid());
    }

    void versionAndUnit_chooseValuesAndAxis_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<std::optional<TChartScale>>("scale");
        const std::initializer_list<Reading> readings{{0, 100, 0}, {1, 211, 0}, {2, 215, 0}};
        QTest::newRow("version 1: raw")
            << WriteDataFile(Path("v1.dat"), {}, readings) << QList<double>{100, 211, 215}
            << std::optional<TChartScale>();
        QTest::newRow("155 unit: dBm with markers at its bounds")
            << WriteDataFile(Path("dbm.dat"), dbmUnit, readings) << QList<double>{-36, -21, -20}
            << std::optional(TChartScale{-48, -10, 5, QStringLiteral("dBm"), TChartMarkers{-43, -15}});
        QTest::newRow("622 unit: bars")
            << WriteDataFile(Path("bars.dat"), barsUnit, readings) << QList<double>{6, 10, 10}
            << std::optional(TChartScale{0, 10, 1, QStringLiteral("Bars"), std::nullopt});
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
        QCOMPARE(data.Scale, scale);
    }

    void records_keepTimeAndTakeTheirLevelsColour()
    {
        const QString path = WriteDataFile(Path("levels.dat"), dbmUnit,
                                           {{0, 211, 0}, {1, 211, 1}, {2, 211, 7}, {3, 211, 2}, {4, 211, 3}});
        const TChartFileData data = ReadChartFile(path);
        QCOMPARE(data.Points.size(), 4); // level 7 is no level
        const QList<QRgb> colours{green, blue, yellow, red};
        const QList<int> minutes{0, 1, 3, 4};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(data.Points[i].Colour, colours[i]);
            QCOMPARE(FromDateTime(data.Points[i].X), At(minutes[i]));
        }
    }

    void unknownVersion_givesNothing()
    {
        TDataFile file;
        file.Version = 3;
        file.Records.append({{0, 731216}, 5, 0});
        const TChartFileData data = ChartDataOf(file);
        QVERIFY(data.Points.isEmpty());
        QVERIFY(!data.Scale);
    }

    void fileCutShort_givesWhatItHolds()
    {
        const QString path = WriteDataFile(Path("cut.dat"), dbmUnit, {{0, 211, 0}, {1, 215, 3}});
        AppendBytes(path, LogFixtures::newYearRecord.left(10));
        QCOMPARE(ReadChartFile(path).Points.size(), 2);
    }

    void unreadableFile_failsNamingIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << Path("gone.dat") << QString();
        QTest::newRow("class is no digit")
            << WriteLetterClassFile(Path("bad.dat")) << QStringLiteral("'x' is not a valid integer value.");
    }

    void unreadableFile_failsNamingIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        try {
            ReadChartFile(path);
            QFAIL("no error");
        } catch (const EDataFileError& e) {
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        }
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
