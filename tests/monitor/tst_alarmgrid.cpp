/*
 * Checks the alarm grid widget by showing it offscreen on a TLinkHeadAlarms list and reading
 * pixels back from grabs of its viewport. ShownGrid binds a grid to its own alarms, sizes it and
 * shows it before any test reads it; ColourInCell samples one background pixel of a cell and
 * CellShows searches a cell for a text colour. Tests raise alarms on the list and check captions,
 * colours, column widths and scrolling, and that a grid destroyed before its list leaves the list
 * working.
 */
#include "AlarmGrid.h"
#include "LinkHeadAlarms.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

namespace {

// The colour drawn near the right end of a cell, clear of its text.
QColor ColourInCell(TAlarmGrid& grid, int row, int column)
{
    // Each call grabs a new image of the viewport, so colours changed since an earlier call, such
    // as after SetLook, are what is read.
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    // Three pixels in from the cell's right edge on its middle line, so the pixel read is the
    // cell's fill rather than a glyph of its text.
    return image.pixelColor(cell.right() - 3, cell.center().y());
}

// Whether any pixel of the cell shows the colour, as its text would.
bool CellShows(TAlarmGrid& grid, int row, int column, const QColor& colour)
{
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    // Only the first 60 pixel columns of the cell are scanned, fewer in a narrow cell; both loops
    // stop before bottom() and right(), so the cell's last row and column of pixels are skipped.
    // One exact match is enough.
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < qMin(cell.right(), cell.left() + 60); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// A grid shown offscreen on the alarms of a link head.
struct ShownGrid {
    explicit ShownGrid(const QSize& size)
    {
        // The list is attached before the grid is shown, so the first paint already shows its
        // rows.
        grid.SetAlarms(&alarms);
        grid.resize(size);
        grid.show();
    }

    // Declared before grid, so it is built first and destroyed last: the grid is torn down while
    // its list still exists.
    TLinkHeadAlarms alarms;
    TAlarmGrid grid;
};

} // namespace

// The alarm grid widget as drawn offscreen.
class TestAlarmGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no alarm the grid has two captioned columns and a single grey (128, 128, 128) row; the
    // header is not counted in rowCount here.
    void noAlarm_drawsHeaderCaptionsAndOneGreyRow()
    {
        ShownGrid shown(QSize(600, 200));
        TAlarmGrid& grid = shown.grid;
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Identifier"));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Message"));
        QVERIFY(grid.horizontalHeader()->font().bold());
        QCOMPARE(ColourInCell(grid, 0, 0), QColor(128, 128, 128));
        QCOMPARE(ColourInCell(grid, 0, 1), QColor(128, 128, 128));
    }

    // Three alarms at the three levels give three rows in raise order. Backgrounds are sampled in
    // one column and text colours searched in another: white on red, black on yellow, white on
    // blue.
    void raisedAlarms_drawInTheirLevelsColoursWithText()
    {
        ShownGrid shown(QSize(700, 300));
        TLinkHeadAlarms& alarms = shown.alarms;
        TAlarmGrid& grid = shown.grid;
        alarms.FreeSpaceReceive().RaiseCritical(QStringLiteral("No known signal is being received on the Free-Space Input"));
        alarms.FiberTransmit().RaiseWarning(QStringLiteral("Transmitting an Idle Signal on the Fiber Output"));
        alarms.Heater().RaiseInformation(QStringLiteral("The Heater has switched on"));
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(ColourInCell(grid, 0, 1), QColor(255, 0, 0));
        QCOMPARE(ColourInCell(grid, 1, 1), QColor(255, 255, 0));
        QCOMPARE(ColourInCell(grid, 2, 0), QColor(0, 0, 255));
        QVERIFY(CellShows(grid, 0, 0, Qt::white));
        QVERIFY(CellShows(grid, 1, 1, Qt::black));
        QVERIFY(CellShows(grid, 2, 1, Qt::white));

        // look is a local copy, so the new colour and caption reach the grid only through SetLook,
        // which must both repaint the cells and rename the header.
        TAlarmGridLook look = grid.Look();
        look.CriticalColor = QColor(192, 32, 32);
        look.MessageCaption = QStringLiteral("Meldung");
        grid.SetLook(look);
        QCOMPARE(ColourInCell(grid, 0, 1), QColor(192, 32, 32));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Meldung"));
    }

    // The identifier column is fixed at 100 pixels and the message column takes the rest of the
    // viewport less one pixel; a viewport w wide gives 100 and w - 101.
    void columns_fillTheWidthAndWidenAtOnceForLongMessages()
    {
        ShownGrid shown(QSize(800, 200));
        TLinkHeadAlarms& alarms = shown.alarms;
        TAlarmGrid& grid = shown.grid;
        QCOMPARE(grid.verticalHeader()->defaultSectionSize(), grid.Rows().RowHeight());
        QCOMPARE(grid.rowHeight(0), grid.Rows().RowHeight());
        QCOMPARE(grid.columnWidth(0), 100);
        QCOMPARE(grid.columnWidth(1), grid.viewport()->width() - 1 - 100);

        // At 300 wide the message column keeps its least width of 400 instead of shrinking to the
        // viewport.
        grid.resize(300, 200);
        QCOMPARE(grid.columnWidth(1), 400);

        // The message repeated three times is wider than 400, so the column takes the measured
        // MessageWidth at once and the horizontal scroll bar gains a range.
        alarms.Temperature().RaiseWarning(QStringLiteral("A long warning that needs more room than the column has").repeated(3));
        QVERIFY(grid.Rows().MessageWidth() > 400);
        QCOMPARE(grid.columnWidth(1), grid.Rows().MessageWidth());
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    }

    // The grid is destroyed while its list lives on; the later Clear and Raise must not reach the
    // destroyed grid, and the list still counts its one active alarm.
    void destroyedGrid_stopsListening()
    {
        TLinkHeadAlarms alarms;
        {
            TAlarmGrid grid;
            grid.SetAlarms(&alarms);
            alarms.Heater().RaiseInformation(QStringLiteral("on"));
        }
        alarms.Heater().Clear(QStringLiteral("off"));
        alarms.FreeSpaceReceive().RaiseCritical(QStringLiteral("lost"));
        QCOMPARE(alarms.ActiveCount(), 1);
    }
};

QTEST_MAIN(TestAlarmGrid)
#include "tst_alarmgrid.moc"
