/*
 * Unit tests for chart logic that needs no window: change counting and ranges of TChartSeries, how
 * ChartDayGraph keeps a live series near one day and colours its points by alarm level, which
 * units TPowerUnits picks, the gesture ZoomGestureOf reads from a drag, and the axis test for
 * marker lines. Times are built as minutes after a fixed start by Minute and read back by Minutes,
 * so each data row can be written as a list of small integers. Each slot builds its own objects,
 * so nothing carries between slots.
 */
#include "ChartDayGraph.h"
#include "ChartScale.h"
#include "ChartZoom.h"
#include "LinkHeadAlarms.h"

#include <QTest>

namespace {

const QDateTime start(QDate(2003, 3, 3), QTime(8, 0));

TDateTime Minute(int minute)
{
    // Minute offsets can be negative: -30 lands half an hour before start, which the
    // clock-set-back row needs.
    return ToDateTime(start.addSecs(minute * 60));
}

QList<int> Minutes(const TChartSeries& series)
{
    QList<int> minutes;
    // Reads each X back as whole minutes after start; the division truncates, so only points on
    // whole minutes read back exactly.
    for (const TChartPoint& point : series.Points())
        minutes.append(int(start.secsTo(FromDateTime(point.X)) / 60));
    return minutes;
}

} // namespace

// The parts of the charts that decide without a widget: the series, the
// live graph's points and its one-day window, and the zoom gestures.
class TestChartGraph : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void series_reportsEveryChangeOnce()
    {
        TChartSeries series;
        int changes = 0;
        series.OnChange = [&changes] { ++changes; };
        // Add and Append each report one change, however many points Append brings, so these calls
        // give two changes.
        series.Add({Minute(5), 3, 0});
        series.Append({{Minute(1), -7, 0}, {Minute(9), 2, 0}});
        QCOMPARE(changes, 2);
        // The ranges cover all three points whatever order they came in: X from minute 1 to 9, Y
        // from -7 to 3.
        QCOMPARE(series.XRange(), std::make_pair(Minute(1), Minute(9)));
        QCOMPARE(series.YRange(), std::make_pair(-7.0, 3.0));
        // Removing 5 from a series of 3 empties it and still reports one change; an empty series
        // has no X range, so XRange tests false.
        series.RemoveFirst(5);
        QCOMPARE(series.Count(), 0);
        QVERIFY(!series.XRange());
        QCOMPARE(changes, 3);
    }

    void dayGraph_trimsInStepsToOneDay_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("added");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("first point") << QList<int>{} << 0 << QList<int>{0};
        // With the oldest point at 0, adding 1444 spans a day and four minutes, and nothing is
        // dropped, so the graph may run a little past a day.
        QTest::newRow("a day and four minutes: nothing goes")
            << QList<int>{0, 3, 720} << 1444 << QList<int>{0, 3, 720, 1444};
        // Past that slack it trims back to one day: with 1446 added, 0, 3 and 5 lie more than 1440
        // minutes before it and go, while 10 (1436 minutes back) stays.
        QTest::newRow("a day and six minutes: back to one day")
            << QList<int>{0, 3, 5, 10, 720} << 1446 << QList<int>{10, 720, 1446};
        // A point earlier than the rest triggers no trim and is appended at the end, not sorted
        // in.
        QTest::newRow("clock set back: nothing goes") << QList<int>{0, 720} << -30 << QList<int>{0, 720, -30};
    }

    void dayGraph_trimsInStepsToOneDay()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, added);
        QFETCH(QList<int>, after);
        TChartSeries graph;
        for (int minute : before)
            graph.Add({Minute(minute), 0, 0});
        // The earlier points go in through plain Add so no trimming happens while the row is set
        // up; only this call is under test.
        ChartDayGraph::Add(graph, {Minute(added), 0, 0});
        QCOMPARE(Minutes(graph), after);
    }

    void dayGraph_fedEveryMinuteForTwoDays_neverHoldsMuchMoreThanADay()
    {
        TChartSeries graph;
        qsizetype most = 0;
        for (int minute = 0; minute < 2 * 1440; ++minute) {
            ChartDayGraph::Add(graph, {Minute(minute), 0, 0});
            most = qMax(most, graph.Count());
        }
        // A day and five minutes of minute points at most; a day at least.
        QVERIFY(most <= 1446);
        const QList<int> minutes = Minutes(graph);
        // The points kept after two days still span at least 1439 minutes, so trimming never
        // leaves less than a day.
        QVERIFY(minutes.last() - minutes.first() >= 1439);
    }

    void dayGraph_pointTakesUnitsAndAlarmColour_data()
    {
        QTest::addColumn<QList<int>>("raised"); // alarm levels raised, one alarm each
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("no alarm: green") << QList<int>{} << qRgb(32, 192, 32);
        QTest::newRow("information: blue") << QList<int>{alInformation} << qRgb(0, 0, 255);
        // Rows raise levels in mixed orders, so the colour follows the highest level raised and
        // not the last one.
        QTest::newRow("warning beats information: yellow")
            << QList<int>{alInformation, alWarning} << qRgb(255, 255, 0);
        QTest::newRow("critical beats all: red")
            << QList<int>{alWarning, alCritical, alInformation} << qRgb(192, 32, 32);
    }

    void dayGraph_pointTakesUnitsAndAlarmColour()
    {
        QFETCH(QList<int>, raised);
        QFETCH(QRgb, colour);
        TLinkHeadAlarms alarms;
        // Alarm i takes the i-th level of the row; any value other than critical or warning raises
        // information.
        for (int i = 0; i < raised.size(); ++i) {
            TAlarm& alarm = alarms.Items(i);
            switch (raised[i]) {
            case alCritical:
                alarm.RaiseCritical(QStringLiteral("c"));
                break;
            case alWarning:
                alarm.RaiseWarning(QStringLiteral("w"));
                break;
            default:
                alarm.RaiseInformation(QStringLiteral("i"));
            }
        }
        const TTimeStamp taken = ToTimeStamp(start);
        // With units (2, 1) the raw 211 is expected as -21 at X minute 0 in the row's colour; with
        // (0, 0) no unit applies and the raw 211 passes through.
        const TChartPoint dbm = ChartDayGraph::PointOf(taken, 211, TPowerUnits::OfLoggedUnit(2, 1), alarms);
        QCOMPARE(dbm, (TChartPoint{Minute(0), -21, colour}));
        QCOMPARE(ChartDayGraph::PointOf(taken, 211, TPowerUnits::OfLoggedUnit(0, 0), alarms).Y, 211.0);
    }

    void powerUnits_preferDbmOverBars()
    {
        const TPowerUnits units = TPowerUnits::OfLoggedUnit(2, 1);
        QVERIFY(units.Bars() && units.Dbm());
        // Both units are offered for (2, 1), and Translate is expected to give dBm: 215 reads -20.
        QCOMPARE(units.Translate(215), -20.0);
        const TPowerUnits none = TPowerUnits::OfLoggedUnit(0, 0);
        QVERIFY(!none.Bars() && !none.Dbm() && !none.Scale());
    }

    void zoomGesture_byDragDirection_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("gesture");
        QTest::newRow("down to the right: zoom") << QPoint(100, 50) << QPoint(200, 150) << int(zgZoom);
        QTest::newRow("up to the right: zoom") << QPoint(100, 150) << QPoint(200, 50) << int(zgZoom);
        QTest::newRow("to the left: undo") << QPoint(200, 150) << QPoint(100, 50) << int(zgUndoZoom);
        QTest::newRow("flat to the left: undo") << QPoint(200, 150) << QPoint(100, 150) << int(zgUndoZoom);
        // A drag right needs vertical travel to zoom: 100 across and 1 down does nothing, nor does
        // a 2 by 3 pixel move, while any drag left undoes.
        QTest::newRow("flat to the right: nothing") << QPoint(100, 150) << QPoint(200, 151) << int(zgNone);
        QTest::newRow("click: nothing") << QPoint(100, 150) << QPoint(102, 153) << int(zgNone);
    }

    void zoomGesture_byDragDirection()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, gesture);
        QCOMPARE(int(ZoomGestureOf(from, to)), gesture);
    }

    void markerLine_onAxisIncludingItsEnds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("shown");
        // Both ends of -43 to -15 count as on the axis; half a unit below or a tenth above do not.
        QTest::newRow("below") << -43.5 << false;
        QTest::newRow("at the minimum") << -43.0 << true;
        QTest::newRow("at the maximum") << -15.0 << true;
        QTest::newRow("above") << -14.9 << false;
    }

    void markerLine_onAxisIncludingItsEnds()
    {
        QFETCH(double, value);
        QFETCH(bool, shown);
        QCOMPARE(IsOnAxis(value, -43, -15), shown);
    }
};

QTEST_GUILESS_MAIN(TestChartGraph)
#include "tst_chartgraph.moc"
