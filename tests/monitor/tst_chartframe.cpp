/*
 * Drives the chart frame and the performance history form offscreen, using data files written by
 * the fixtures. TChartFrame holds one QCustomPlot with a series per file; LoadFile and AddSeries
 * add series, the left axis takes the scale of the last file, and the bottom axis follows the
 * points until the user zooms by dragging. ShowPerformanceHistory opens a TChartForm in an MDI
 * area from files or folders. It shows what it could read, then throws an Exception naming the
 * failures. The form also exports CSV, saves pictures and prints. Pixel checks need the widget
 * shown and replotted, since axis coordinates map to screen pixels only once laid out.
 */
#include "ChartFixtures.h"
#include "ChartForm.h"
#include "ChartFrame.h"
#include "ChartLine.h"
#include "DataFileReader.h"
#include "DataFileReport.h"

#include <QDir>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QSvgRenderer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ChartFixtures;

namespace {

// Expected line colours for levels 0, 1 and 3, compared for exact equality with rendered pixels.
const QColor green(32, 192, 32);
const QColor blue(0, 0, 255);
const QColor red(192, 32, 32);

// A frame shown offscreen at the size the benchmark paints.
struct ShownFrame {
    ShownFrame()
    {
        // A fixed size keeps pixel positions repeatable; the replot lays out the axes so
        // coordToPixel gives real positions.
        frame.resize(800, 400);
        frame.show();
        frame.Chart()->replot();
    }

    // Maps the time At gives for a minute, and a value, to the chart pixel, rounded to the nearest
    // whole pixel.
    QPoint Pixel(int minute, double value) const
    {
        const QCustomPlot* chart = frame.Chart();
        return QPoint(qRound(chart->xAxis->coordToPixel(ChartKey(ToDateTime(At(minute))))),
                      qRound(chart->yAxis->coordToPixel(value)));
    }

    // Drags the mouse over the chart with the left button held.
    void Drag(const QPoint& from, const QPoint& to)
    {
        QCustomPlot* chart = frame.Chart();
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        // Passing through the midpoint gives the chart a move event during the drag, not only at
        // its end.
        QTest::mouseMove(chart, (from + to) / 2);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        // Replot after release so later range and pixel checks see the new view.
        chart->replot();
    }

    TChartFrame frame;
};

// The main window's area, shown offscreen, for history windows.
struct ShownArea {
    ShownArea()
    {
        area.resize(900, 600);
        area.show();
    }

    QMdiArea area;
};

QCPRange BottomRange(const TChartFrame& frame)
{
    return frame.Chart()->xAxis->range();
}

QCPRange LeftRange(const TChartFrame& frame)
{
    return frame.Chart()->yAxis->range();
}

QCPRange KeyRange(int firstMinute, int lastMinute)
{
    // The key range between two minutes, in the chart's key units, for comparing with axis ranges.
    return QCPRange(ChartKey(ToDateTime(At(firstMinute))), ChartKey(ToDateTime(At(lastMinute))));
}

// Whether the colour shows within a pixel of the point.
bool ShowsNear(const QImage& image, const QPoint& point, const QColor& colour)
{
    // Checks the 3x3 block around the point, so a line one pixel off after rounding still counts;
    // the point must lie at least one pixel inside the image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(point + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

} // namespace

// The chart frame and the performance history form, offscreen, with data
// files written by the logging library.
class TestChartFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFrame_showsRawScaleDatesAndNoMarkers()
    {
        TChartFrame frame;
        const QCustomPlot* chart = frame.Chart();
        // A new frame has the one-day title, a 0 to 255 value axis stepping by 10 and date-time
        // labels on the bottom axis.
        QCOMPARE(frame.Title(), QStringLiteral("One-Day History: Input Power and Alarms"));
        QCOMPARE(LeftRange(frame), QCPRange(0, 255));
        QCOMPARE(qSharedPointerCast<QCPAxisTickerFixed>(chart->yAxis->ticker())->tickStep(), 10.0);
        QVERIFY(qSharedPointerDynamicCast<QCPAxisTickerDateTime>(chart->xAxis->ticker()));
        QVERIFY(!chart->xAxis2->visible() && !chart->yAxis2->visible());
        QVERIFY(!frame.IsMarkerActive(0) && !frame.IsMarkerActive(1));
    }

    void filesOfDifferentUnits_aLineEachAxisFollowsTheLast()
    {
        ShownFrame shown;
        TChartFrame& frame = shown.frame;
        // A version 1 file leaves the default raw axis in place.
        frame.LoadFile(WriteDataFile(Path("v1.dat"), {}, {{0, 100, 0}, {1, 120, 0}}));
        QCOMPARE(LeftRange(frame), QCPRange(0, 255));
        QCOMPARE(frame.Series(0).At(1).Y, 120.0);

        // Each LoadFile adds a series; the dBm file switches the axis and turns both markers on.
        frame.LoadFile(WriteDataFile(Path("dbm.dat"), dbmUnit, {{0, 211, 0}}));
        QCOMPARE(LeftRange(frame), QCPRange(-48, -10));
        QCOMPARE(frame.Chart()->yAxis->label(), QStringLiteral("dBm"));
        QVERIFY(frame.IsMarkerActive(0) && frame.IsMarkerActive(1));

        // The bars unit has no markers, so loading it turns off those the dBm file turned on.
        frame.LoadFile(WriteDataFile(Path("bars.dat"), barsUnit, {{0, 100, 0}}));
        QCOMPARE(LeftRange(frame), QCPRange(0, 10));
        QCOMPARE(qSharedPointerCast<QCPAxisTickerFixed>(frame.Chart()->yAxis->ticker())->tickStep(), 1.0);
        QCOMPARE(frame.Chart()->yAxis->label(), QStringLiteral("Bars"));
        QVERIFY(!frame.IsMarkerActive(0) && !frame.IsMarkerActive(1));

        // Three files give three series and three plottables, and none adds a legend entry.
        QCOMPARE(frame.SeriesCount(), 3);
        QCOMPARE(frame.Chart()->plottableCount(), 3);
        QCOMPARE(frame.Chart()->legend->itemCount(), 0);
    }

    void loadedFile_bottomAxisSpansItsReadings()
    {
        ShownFrame shown;
        // Out of order, and one with no alarm level in between.
        shown.frame.LoadFile(
            WriteDataFile(Path("day.dat"), dbmUnit, {{10, 211, 0}, {0, 211, 0}, {70, 211, 7}, {50, 211, 0}}));
        // The level 7 reading is dropped, leaving three points.
        QCOMPARE(shown.frame.Series(0).Count(), 3);
        // The axis spans the earliest to the latest kept reading, minute 0 to 50, whatever the
        // written order and ignoring the dropped minute 70.
        QCOMPARE(BottomRange(shown.frame), KeyRange(0, 50));
    }

    void unreadableFile_leavesAnEmptyLineAndFails()
    {
        TChartFrame frame;
        // Even though loading throws, the frame is left with one empty line.
        QVERIFY_THROWS_EXCEPTION(EDataFileError, frame.LoadFile(Path("missing.dat")));
        QCOMPARE(frame.SeriesCount(), 1);
        QCOMPARE(frame.Series(0).Count(), 0);
    }

    void paintedLine_eachStretchInItsLaterPointsColour()
    {
        ShownFrame shown;
        // Flat at 50 so each stretch is a row of pixels: green, red, blue, green.
        shown.frame.LoadFile(WriteDataFile(Path("colours.dat"), {},
                                           {{0, 50, 3}, {60, 50, 0}, {120, 50, 3}, {180, 50, 1}, {240, 50, 0}}));
        shown.frame.Chart()->replot();
        const QImage image = shown.frame.Chart()->toPixmap().toImage();
        // Each stretch takes its later point's colour: 0 to 60 ends at level 0 (green), 60 to 120
        // at level 3 (red), 120 to 180 at level 1 (blue), and 180 to 240 at level 0 (green). Each
        // check samples a stretch's midpoint.
        QVERIFY(ShowsNear(image, shown.Pixel(30, 50), green));
        QVERIFY(ShowsNear(image, shown.Pixel(90, 50), red));
        QVERIFY(ShowsNear(image, shown.Pixel(150, 50), blue));
        QVERIFY(ShowsNear(image, shown.Pixel(210, 50), green));
        // Away from the line, at value 100, there is no green, so the matches above come from the
        // line itself.
        QVERIFY(!ShowsNear(image, shown.Pixel(30, 100), green));
    }

    void dragToTheRight_zoomsIntoTheRectangle_dragToTheLeftUndoes()
    {
        ShownFrame shown;
        TChartFrame& frame = shown.frame;
        frame.LoadFile(WriteDataFile(Path("zoom.dat"), dbmUnit, {{0, 211, 0}, {600, 215, 2}}));
        frame.Chart()->replot();
        QStringList events;
        // The callbacks record the order in which zoom and undo happen.
        frame.OnZoom = [&] { events << QStringLiteral("zoom"); };
        frame.OnUndoZoom = [&] { events << QStringLiteral("undo"); };

        // Between the marker lines at -43 and -15: both go.
        const QPoint from = shown.Pixel(100, -20);
        const QPoint to = shown.Pixel(300, -30);
        const QCustomPlot* chart = frame.Chart();
        // The expected ranges are read from the corner pixels before the drag changes the axes;
        // values run from the lower corner (to, -30) up to the upper one (from, -20).
        const QCPRange keys(chart->xAxis->pixelToCoord(from.x()), chart->xAxis->pixelToCoord(to.x()));
        const QCPRange values(chart->yAxis->pixelToCoord(to.y()), chart->yAxis->pixelToCoord(from.y()));
        shown.Drag(from, to);
        QCOMPARE(events, QStringList{QStringLiteral("zoom")});
        QVERIFY(frame.IsZoomed());
        QCOMPARE(BottomRange(frame), keys);
        QCOMPARE(LeftRange(frame), values);
        // Both marker values lie outside -30 to -20, so both are switched off.
        QVERIFY(!frame.IsMarkerActive(0) && !frame.IsMarkerActive(1));

        // A new reading while zoomed leaves the view alone.
        frame.Series(0).Add({ToDateTime(At(900)), -20, 0});
        QCOMPARE(BottomRange(frame), keys);

        // Dragging from right to left undoes the zoom.
        shown.Drag(shown.Pixel(250, -25), shown.Pixel(150, -22));
        QCOMPARE(events, (QStringList{QStringLiteral("zoom"), QStringLiteral("undo")}));
        QVERIFY(!frame.IsZoomed());
        // The restored view now spans the reading added while zoomed, minute 0 to 900, and the dBm
        // axis and markers return.
        QCOMPARE(BottomRange(frame), KeyRange(0, 900));
        QCOMPARE(LeftRange(frame), QCPRange(-48, -10));
        QVERIFY(frame.IsMarkerActive(0) && frame.IsMarkerActive(1));
    }

    void click_neitherZoomsNorUndoes()
    {
        ShownFrame shown;
        shown.frame.LoadFile(WriteDataFile(Path("click.dat"), {}, {{0, 10, 0}, {60, 20, 0}}));
        bool zoomed = false;
        shown.frame.OnZoom = [&] { zoomed = true; };
        shown.frame.OnUndoZoom = [&] { zoomed = true; };
        const QPoint at = shown.Pixel(30, 15);
        // A one-pixel drag counts as a click: no callback fires and the range stays at 0 to 60.
        shown.Drag(at, at + QPoint(1, 1));
        QVERIFY(!zoomed);
        QCOMPARE(BottomRange(shown.frame), KeyRange(0, 60));
    }

    void liveLine_bottomAxisFollowsItsPoints()
    {
        TChartFrame frame;
        TChartSeries& line = frame.AddSeries();
        line.Add({ToDateTime(At(0)), 5, 0});
        // With a single point the range is centred on it and has a nonzero width.
        QCOMPARE(BottomRange(frame).center(), ChartKey(ToDateTime(At(0))));
        QVERIFY(BottomRange(frame).size() > 0);
        line.Add({ToDateTime(At(1)), 6, 0});
        // With two points the range is exactly their span.
        QCOMPARE(BottomRange(frame), KeyRange(0, 1));
        line.RemoveFirst(1);
        line.Add({ToDateTime(At(5)), 6, 0});
        // After RemoveFirst(1) and a point at minute 5 the range is 1 to 5, so removed points no
        // longer count.
        QCOMPARE(BottomRange(frame), KeyRange(1, 5));
    }

    void timeLabels_fitAndNameWhatMattersForTheRange_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lastMinute");
        QTest::addColumn<QString>("pattern");
        // Within a day the labels are times alone; beyond a day each label has two lines, the day
        // first and the time below.
        const QString time = QStringLiteral("^\\d\\d:\\d\\d$");
        const QString dateAndTime = QStringLiteral("^\\S.*\n\\d\\d:\\d\\d$");
        QTest::newRow("small window, an hour") << QSize(320, 180) << 60 << time;
        QTest::newRow("large window, an hour") << QSize(1400, 800) << 60 << time;
        // A five-minute range needs seconds in its labels.
        QTest::newRow("five minutes") << QSize(800, 400) << 5 << QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$");
        QTest::newRow("small window, three days") << QSize(320, 180) << 3 * 24 * 60 << dateAndTime;
        QTest::newRow("large window, a year") << QSize(1400, 800) << 365 * 24 * 60 << dateAndTime;
    }

    void timeLabels_fitAndNameWhatMattersForTheRange()
    {
        QFETCH(QSize, size);
        QFETCH(int, lastMinute);
        QFETCH(QString, pattern);
        TChartFrame frame;
        frame.resize(size);
        frame.show();
        frame.AddSeries().Append({{ToDateTime(At(0)), 5, 0}, {ToDateTime(At(lastMinute)), 6, 0}});
        frame.Chart()->replot();
        frame.Chart()->replot(); // the second one sees the laid out axis

        const QCPAxis* axis = frame.Chart()->xAxis;
        const QVector<QString> labels = axis->tickVectorLabels();
        const QVector<double> ticks = axis->tickVector();
        QVERIFY(labels.size() >= 2);
        const QFontMetrics metrics(axis->tickLabelFont());
        for (qsizetype i = 1; i < ticks.size(); ++i) {
            // Labels are centred on their ticks, so two neighbours overlap unless the ticks lie
            // further apart than half their widths summed; labels 40 and 50 pixels wide need more
            // than 45 pixels.
            const double room = axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1]);
            const int halves = (metrics.boundingRect(QRect(), 0, labels[i - 1]).width()
                                + metrics.boundingRect(QRect(), 0, labels[i]).width()) / 2;
            QVERIFY2(room > halves, qPrintable(labels[i - 1] + QLatin1String(" | ") + labels[i]));
        }
        // Within a day the labels are times; beyond, every label names its day.
        for (const QString& label : labels)
            QVERIFY2(QRegularExpression(pattern).match(label).hasMatch(), qPrintable(label));
    }

    void visualizeThreeFiles_oneWindowThreeLines()
    {
        ShownArea shown;
        QMdiArea& area = shown.area;
        const QStringList files{WriteDataFile(Path("a.dat"), dbmUnit, {{0, 211, 0}}),
                                WriteDataFile(Path("b.dat"), dbmUnit, {{0, 211, 0}, {1, 215, 0}}),
                                WriteDataFile(Path("c.dat"), {}, {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}})};
        QPointer<TChartForm> form = ShowPerformanceHistory(area, files);
        QCOMPARE(area.subWindowList().size(), 1);
        const QSize opened = area.subWindowList().first()->size();
        // The window opens at no less than three quarters of the area and no more than the whole
        // area in each dimension.
        QVERIFY(opened.width() >= area.width() * 3 / 4 && opened.height() >= area.height() * 3 / 4);
        QVERIFY(opened.width() <= area.width() && opened.height() <= area.height());
        QCOMPARE(area.subWindowList().first()->widget(), form.data());
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Performance History"));
        QCOMPARE(form->minimumWidth(), 480);
        const TChartFrame& frame = *form->ChartFrame();
        QCOMPARE(frame.Title(), QStringLiteral("Input Power Level and Alarms"));
        QCOMPARE(frame.SeriesCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frame.Series(i).Count(), i + 1);

        area.subWindowList().first()->close();
        // close() schedules deletion; flushing DeferredDelete runs it, so the QPointer going null
        // shows the form is deleted with its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
    }

    void visualizeWithUnreadableFiles_showsTheRestAndNamesTheFailures()
    {
        QMdiArea area;
        const QString good = WriteDataFile(Path("good.dat"), {}, {{0, 1, 0}});
        const QString missing = Path("missing.dat");
        const QString notDigits = WriteLetterClassFile(Path("letters.dat"));
        try {
            // The good file sits between two failures; the message must name both failures and not
            // the good file.
            ShowPerformanceHistory(area, {missing, good, notDigits});
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY(e.Message().contains(missing) && e.Message().contains(notDigits));
            QVERIFY(!e.Message().contains(good));
        }
        // The failures do not stop the window from opening with the readable file's single line.
        QCOMPARE(area.subWindowList().size(), 1);
        const auto* form = qobject_cast<TChartForm*>(area.subWindowList().first()->widget());
        QVERIFY(form && form->isVisibleTo(&area));
        QCOMPARE(form->ChartFrame()->SeriesCount(), 1);
        QCOMPARE(form->ChartFrame()->Series(0).Count(), 1);
    }

    void visualizeFolder_gapBetweenFilesStaysEmpty()
    {
        ShownArea shown;
        QMdiArea& area = shown.area;
        const QDir folder = NewFolder("head");
        // li000002 starts at minute 50, forty minutes after li000001 ends at 10.
        WriteDataFile(folder.filePath(QStringLiteral("li000002.dat")), {}, {{50, 100, 0}, {60, 100, 0}});
        WriteDataFile(folder.filePath(QStringLiteral("li000001.dat")), {}, {{0, 100, 0}, {10, 100, 0}});
        const TChartForm* form = ShowPerformanceHistory(area, {folder.path()});
        QVERIFY(form);
        QCustomPlot* chart = form->ChartFrame()->Chart();
        chart->replot();
        QCOMPARE(chart->xAxis->range(), KeyRange(0, 60));
        const auto pixel = [chart](int minute) {
            return QPoint(qRound(chart->xAxis->coordToPixel(ChartKey(ToDateTime(At(minute))))),
                          qRound(chart->yAxis->coordToPixel(100)));
        };
        const QImage image = chart->toPixmap().toImage();
        QVERIFY(ShowsNear(image, pixel(5), green));
        QVERIFY(ShowsNear(image, pixel(55), green));
        // At minute 30, inside the gap, no line is drawn, so the two files are not joined.
        QVERIFY(!ShowsNear(image, pixel(30), green));
    }

    void exportOfZoomedRange_equalsDatfileCsvOfTheSameRange()
    {
        ShownArea shown;
        QMdiArea& area = shown.area;
        const QDir folder = NewFolder("head");
        WriteDataFile(folder.filePath(QStringLiteral("li000001.dat")), {}, {{0, 100, 0}, {10, 110, 1}, {20, 120, 2}});
        WriteDataFile(folder.filePath(QStringLiteral("li000002.dat")), dbmUnit, {{15, 211, 0}, {30, 215, 3}, {40, 200, 0}});
        TChartForm* form = ShowPerformanceHistory(area, {folder.path()});
        ShownForm(*form);
        const QCustomPlot* chart = form->ChartFrame()->Chart();
        // int() truncates, so the zoom edge can land up to a pixel early; hence the loose bounds
        // on From.
        const auto x = [chart](int minute) { return int(chart->xAxis->coordToPixel(ChartKey(ToDateTime(At(minute))))); };
        form->ChartFrame()->ZoomTo(QRect(QPoint(x(5), 10), QPoint(x(35), 200)));
        const TTimeRange time = form->ChartFrame()->ShownTime();
        QVERIFY(FromTimeStamp(*time.From) > At(4) && FromTimeStamp(*time.From) < At(6));

        const QString exported = Path("export.csv");
        form->ExportData(exported);
        QProcess tool;
        // The external datfile tool's csv output, for the shown time range over the same folder,
        // must equal the export byte for byte.
        tool.start(QStringLiteral(DATFILE_TOOL),
                   {QStringLiteral("csv"), QStringLiteral("--from"), DataFileReport::IsoTime(*time.From),
                    QStringLiteral("--to"), DataFileReport::IsoTime(*time.To), folder.path()});
        QVERIFY(tool.waitForFinished());
        const QByteArray expected = tool.readAllStandardOutput();
        QCOMPARE(expected.count('\n'), 5); // titles, 2 of the first file, 2 of the second
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    // A file read when the window opened may be gone by the export: the
    // export holds the rest, and the operator learns which file it lacks.
    void exportAfterAFileWentAway_writesTheRestAndNamesIt()
    {
        ShownArea shown;
        const QString kept = WriteDataFile(Path("kept.dat"), {}, {{0, 100, 0}, {1, 110, 0}});
        const QString gone = WriteDataFile(Path("gone.dat"), {}, {{2, 120, 0}});
        TChartForm* form = ShowPerformanceHistory(shown.area, {kept, gone});
        // The file goes away after the window opened and before the export.
        QVERIFY(QFile::remove(gone));
        const QString exported = Path("export.csv");
        try {
            form->ExportData(exported);
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(gone) && e.Message().contains(exported) && !e.Message().contains(kept),
                     qPrintable(e.Message()));
        }
        // The export is still written, with the kept file's two readings.
        QCOMPARE(LogFixtures::Contents(exported).count('\n'), 3); // titles and the two readings kept
    }

    void savedPictures_readBackAtTheSizeShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << QStringLiteral("chart.png");
        QTest::newRow("SVG") << QStringLiteral("chart.svg");
        QTest::newRow("PDF") << QStringLiteral("chart.pdf");
    }

    void savedPictures_readBackAtTheSizeShown()
    {
        QFETCH(QString, name);
        ShownArea shown;
        QMdiArea& area = shown.area;
        TChartForm* form = ShowPerformanceHistory(area, {WriteDataFile(Path("a.dat"), dbmUnit, {{0, 211, 0}, {60, 215, 3}})});
        ShownForm(*form);
        // The picture must match the chart widget's size on screen.
        const QSize size = form->ChartFrame()->Chart()->size();
        const QString path = FDir.filePath(name);
        form->SavePicture(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(QLatin1String("png"))) {
            // For PNG the image size is checked, for SVG the view box, and for PDF only the
            // header.
            QCOMPARE(QImage::fromData(bytes, "PNG").size(), size);
        } else if (name.endsWith(QLatin1String("svg"))) {
            QCOMPARE(QSvgRenderer(bytes).viewBox().size(), size);
        } else {
            QVERIFY(bytes.startsWith("%PDF-"));
        }
        // An unsupported extension and a folder that does not exist both throw.
        QVERIFY_THROWS_EXCEPTION(Exception, form->SavePicture(Path("chart.gif")));
        QVERIFY_THROWS_EXCEPTION(Exception, form->SavePicture(Path("no/such/folder/chart.png")));
    }

    void print_drawsOnePage()
    {
        ShownArea shown;
        QMdiArea& area = shown.area;
        TChartForm* form = ShowPerformanceHistory(area, {WriteDataFile(Path("a.dat"), {}, {{0, 100, 0}, {60, 120, 3}})});
        ShownForm(*form);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("printed.pdf"));
        form->Print(printer);
        QFile printed(Path("printed.pdf"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // The trailing newline keeps "/Type /Pages" from matching, so only page objects are
        // counted.
        QCOMPARE(bytes.count("/Type /Page\n"), 1);
    }

    void quickRanges_lastDayWeekMonthAndEverything()
    {
        ShownArea shown;
        QMdiArea& area = shown.area;
        const int day = 24 * 60;
        TChartForm* form = ShowPerformanceHistory(
            area, {WriteDataFile(Path("a.dat"), {}, {{0, 100, 0}, {20 * day, 110, 0}, {40 * day, 120, 0}})});
        const TChartFrame& frame = *form->ChartFrame();
        const auto trigger = [form](const char* name) {
            form->findChild<QAction*>(QLatin1String(name))->trigger();
        };
        trigger("LastDayAction");
        // Each quick range ends at the last reading, day 40: a day back gives day 39, a week day
        // 33, and a month, thirty days, day 10.
        QCOMPARE(BottomRange(frame), KeyRange(39 * day, 40 * day));
        QVERIFY(frame.IsZoomed());
        trigger("LastWeekAction");
        QCOMPARE(BottomRange(frame), KeyRange(33 * day, 40 * day));
        trigger("LastMonthAction");
        QCOMPARE(BottomRange(frame), KeyRange(10 * day, 40 * day));
        trigger("EverythingAction");
        QCOMPARE(BottomRange(frame), KeyRange(0, 40 * day));
        // Everything shows every reading again and clears the zoom state.
        QVERIFY(!frame.IsZoomed());
    }

private:
    static void ShownForm(TChartForm& form)
    {
        // Waiting for exposure lets layout finish; the replot then fixes the axis pixel mapping
        // the tests use.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ChartFrame()->Chart()->replot();
    }

    QString Path(const char* name) const
    {
        return FDir.filePath(QLatin1String(name));
    }

    QDir NewFolder(const char* name) const
    {
        QDir folder(Path(name));
        // mkpath of "." creates the folder itself along with any missing parents.
        folder.mkpath(QStringLiteral("."));
        return folder;
    }

    QTemporaryDir FDir;
};

QTEST_MAIN(TestChartFrame)
#include "tst_chartframe.moc"
