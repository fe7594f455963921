/*
 * Tests TChartLineSampler, which takes points in pixel coordinates, each with a colour, and on
 * Finish returns lines grouped by colour, and the ClipLine helper it works with. Points carry a
 * colour letter so data rows stay short, and Describe turns the result into text rounded to a
 * thousandth of a pixel, so whole results compare as strings. The rows cover colouring, merging of
 * points that share a pixel column, clipping to a 100 by 100 rectangle and non-finite input;
 * another slot checks that a year of points costs about the chart's width in lines.
 */
#include "ChartLineSampler.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

struct Point {
    double X;
    double Y;
    char Colour; // 'G', 'R' or 'B'
};

QRgb Rgb(char colour)
{
    // Any letter other than G or R means blue, and Letter maps any other colour back to B, so the
    // pair round-trips only these three.
    return colour == 'G' ? qRgb(0, 255, 0) : colour == 'R' ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
}

char Letter(QRgb rgb)
{
    return rgb == Rgb('G') ? 'G' : rgb == Rgb('R') ? 'R' : 'B';
}

// Rounded to a thousandth of a pixel.
QString Number(double value)
{
    // Adding 0.0 turns a negative zero left by rounding into plain zero, so it prints as 0 and not
    // -0.
    return QString::number(std::round(value * 1000) / 1000 + 0.0);
}

QString Describe(const QLineF& line)
{
    return QStringLiteral("%1,%2-%3,%4")
        .arg(Number(line.x1()), Number(line.y1()), Number(line.x2()), Number(line.y2()));
}

// "R:x1,y1-x2,y2 x1,y1-x2,y2 G:..." in the order the colours came.
QString Describe(const std::vector<TColourStrokes>& strokes)
{
    QStringList parts;
    for (const TColourStrokes& colour : strokes) {
        QStringList lines;
        for (const QLineF& line : colour.Lines)
            lines.append(Describe(line));
        // Each group becomes its letter, a colon and its lines separated by spaces.
        parts.append(QString(QLatin1Char(Letter(colour.Colour))) + QLatin1Char(':') + lines.join(QLatin1Char(' ')));
    }
    return parts.join(QLatin1Char(' '));
}

const QRectF clip(0, 0, 100, 100);
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

Q_DECLARE_METATYPE(Point)

// Turning coloured points into strokes: colours, crowded pixel columns, clipping.
class TestChartSampler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void points_giveStrokes_data()
    {
        QTest::addColumn<QList<Point>>("points");
        QTest::addColumn<QString>("strokes");
        QTest::newRow("one point draws nothing") << QList<Point>{{10, 50, 'G'}} << QString();
        // The stretch from 10.2 to 20.2 is red though it starts at a green point, because the
        // later point's colour wins.
        QTest::newRow("each stretch in the colour of its later point")
            << QList<Point>{{10.2, 50, 'G'}, {20.2, 60, 'R'}, {30.2, 40, 'R'}, {40.2, 45, 'G'}}
            << QStringLiteral("R:10.2,50-20.2,60 20.2,60-30.2,40 G:30.2,40-40.2,45");
        // All four x values fall in the column from 10 to 11, so they merge into one vertical line
        // at the column's middle, 10.5, spanning their Y from 20 to 70.
        QTest::newRow("crowded column: one vertical stroke")
            << QList<Point>{{10.1, 50, 'G'}, {10.3, 70, 'G'}, {10.5, 20, 'G'}, {10.7, 40, 'G'}}
            << QStringLiteral("G:10.5,20-10.5,70");
        // Each colour's vertical line also covers the point before each of its points: red spans
        // 50 to 60, and green spans 20 to 60 because one green point follows the red one at 60.
        QTest::newRow("crowded column: one stroke per colour")
            << QList<Point>{{10.1, 50, 'G'}, {10.3, 60, 'R'}, {10.5, 20, 'G'}, {10.7, 25, 'G'}}
            << QStringLiteral("R:10.5,50-10.5,60 G:10.5,20-10.5,60");
        // The line into the column ends at its first point (10.2, 50), and the line out starts at
        // its last point (10.8, 60).
        QTest::newRow("into a crowded column and out")
            << QList<Point>{{5.5, 10, 'G'}, {10.2, 50, 'R'}, {10.8, 60, 'R'}, {15.5, 30, 'G'}}
            << QStringLiteral("R:5.5,10-10.2,50 10.5,50-10.5,60 G:10.8,60-15.5,30");
        // A point left of the one before is still joined by a line, not merged or dropped.
        QTest::newRow("clock set back: the line goes back")
            << QList<Point>{{50, 50, 'G'}, {60, 40, 'G'}, {20, 30, 'B'}}
            << QStringLiteral("G:50,50-60,40 B:60,40-20,30");
        QTest::newRow("left of the chart: dropped")
            << QList<Point>{{-50, 10, 'G'}, {-20, 20, 'R'}, {-10, 30, 'R'}} << QString();
        // The two points left of the clip share a column; the line out of it starts at (-20.5, 20)
        // and is cut at x 0, where it has reached y 25.
        QTest::newRow("crowded column left of the chart: dropped")
            << QList<Point>{{-20.2, 10, 'G'}, {-20.5, 20, 'R'}, {20.5, 30, 'G'}}
            << QStringLiteral("G:0,25-20.5,30");
        // The far point is cut at the right edge, and the stretch between the two far points lies
        // wholly outside and draws nothing.
        QTest::newRow("far away: cut at the edge")
            << QList<Point>{{50, 50, 'G'}, {1e12, 50, 'R'}, {1e13, 70, 'R'}} << QStringLiteral("R:50,50-100,50");
        // The infinite point has no line on either side; the next line starts from the last finite
        // point, in the colour of the point after the gap.
        QTest::newRow("no finite pixel: left out")
            << QList<Point>{{10, 10, 'G'}, {infinity, 10, 'R'}, {20, 20, 'B'}} << QStringLiteral("B:10,10-20,20");
    }

    void points_giveStrokes()
    {
        QFETCH(QList<Point>, points);
        QFETCH(QString, strokes);
        TChartLineSampler sampler(clip);
        for (const Point& point : points)
            sampler.Add({point.X, point.Y}, Rgb(point.Colour));
        QCOMPARE(Describe(sampler.Finish()), strokes);
    }

    void yearOfAlternatingColours_costsAboutTheWidthInStrokes()
    {
        // One point per minute of a year over 800 pixels puts 657 points in each column, with the
        // colour changing at every point.
        constexpr int points = 525600;
        constexpr double width = 800;
        TChartLineSampler sampler(QRectF(0, 0, width, 400));
        const char colours[] = {'G', 'R', 'B'};
        for (int i = 0; i < points; ++i)
            sampler.Add({i * width / points, double(i % 400)}, Rgb(colours[i % 3]));
        qsizetype lines = 0;
        for (const TColourStrokes& colour : sampler.Finish())
            lines += colour.Lines.size();
        // Per column: a vertical stroke per colour and the stroke into it.
        QVERIFY2(lines <= 4 * (width + 1), qPrintable(QString::number(lines)));
        // At least one line per column must remain, so merging cannot lose columns.
        QVERIFY(lines >= width);
    }

    void clipLine_keepsThePartInside_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QString>("clipped"); // empty: nothing inside
        QTest::newRow("inside") << QLineF(10, 10, 90, 90) << QStringLiteral("10,10-90,90");
        QTest::newRow("across") << QLineF(-100, 50, 200, 50) << QStringLiteral("0,50-100,50");
        QTest::newRow("in from the top") << QLineF(50, -50, 50, 50) << QStringLiteral("50,0-50,50");
        // A line along y -5 never enters; the corner line meets the lines through the top and
        // right edges only outside the rectangle.
        QTest::newRow("parallel above") << QLineF(-10, -5, 110, -5) << QString();
        QTest::newRow("past a corner") << QLineF(90, -20, 120, 10) << QString();
        QTest::newRow("a point inside") << QLineF(30, 30, 30, 30) << QStringLiteral("30,30-30,30");
    }

    void clipLine_keepsThePartInside()
    {
        QFETCH(QLineF, line);
        QFETCH(QString, clipped);
        // ClipLine cuts line in place and returns whether any part lies inside; the line is
        // described only then.
        const bool inside = ClipLine(line, clip);
        QCOMPARE(inside ? Describe(line) : QString(), clipped);
    }
};

QTEST_GUILESS_MAIN(TestChartSampler)
#include "tst_chartsampler.moc"
