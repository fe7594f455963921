/*
 * Tests TAlarmGridRows, the model behind the alarm grid, without drawing anything. Each test
 * builds a Grid helper that binds the rows to its own TLinkHeadAlarms and counts each OnRefresh
 * call. Row 0 holds the header captions and each later row one raised alarm, in the order raised;
 * with nothing raised a single grey empty row stands in. Tests raise and clear alarms through the
 * list, read cells, widths, row height and text origin back, and rebind the rows to another list
 * or to none to check whose changes still reach them.
 */
#include "AlarmGridRows.h"
#include "LinkHeadAlarms.h"

#include <QFontMetrics>
#include <QTest>

namespace {

using Raise = void (TAlarm::*)(const QString&);

// The rows of a grid on the alarms of a link head, counting how often the
// grid would be drawn again.
struct Grid {
    // font is declared before rows, so it is already built when the initializer list passes it to
    // TAlarmGridRows.
    Grid() : rows(std::make_shared<TAlarmGridRows>(font))
    {
        // The counter is hooked up before SetAlarms, so any refresh the binding causes is counted
        // too; tests therefore take a before value instead of assuming zero.
        rows->OnRefresh = [this] { ++refreshes; };
        rows->SetAlarms(&alarms);
    }

    // Column 0 texts of alarm rows only, skipping the header row and the grey empty row; empty
    // when nothing is raised.
    QStringList Identifiers() const
    {
        QStringList result;
        for (int row = 1; row < rows->RowCount(); ++row)
            if (rows->Cell(0, row).Kind == TAlarmCell::ckAlarm)
                result.append(rows->Cell(0, row).Text);
        return result;
    }

    // Declared first, so it is destroyed after rows, which refers to it until then.
    TLinkHeadAlarms alarms;
    QFont font{QStringLiteral("Sans"), 10};
    std::shared_ptr<TAlarmGridRows> rows;
    int refreshes = 0;
};

} // namespace

Q_DECLARE_METATYPE(Raise)

// What the alarm grid shows: which rows, in which order and colours, and how wide.
class TestAlarmGridRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // RowCount includes the header row, so an empty list gives 2: captions in row 0 and a grey,
    // textless empty row 1. Cell takes the column first, then the row.
    void noAlarmRaised_showsHeaderAndOneGreyRow()
    {
        Grid grid;
        QCOMPARE(grid.rows->RowCount(), 2);
        const TAlarmCell identifier = grid.rows->Cell(0, 0);
        QCOMPARE(identifier.Kind, TAlarmCell::ckHeader);
        QCOMPARE(identifier.Text, QStringLiteral("Identifier"));
        QCOMPARE(grid.rows->Cell(1, 0).Text, QStringLiteral("Message"));
        for (int column = 0; column < 2; ++column) {
            const TAlarmCell empty = grid.rows->Cell(column, 1);
            QCOMPARE(empty.Kind, TAlarmCell::ckEmpty);
            QCOMPARE(empty.Background, QColor(128, 128, 128));
            QVERIFY(empty.Text.isEmpty());
        }
    }

    // Rows follow raise order, not identifier order: LH003, LH001, LH002. Clearing removes a row,
    // and raising the same alarm again appends it at the end rather than restoring its old place.
    void alarms_listInRaiseOrder_clearedLeaveAndReRaisedAppend()
    {
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        alarms.FiberReceive().RaiseWarning(QStringLiteral("C"));
        alarms.FreeSpaceReceive().RaiseCritical(QStringLiteral("A"));
        alarms.FreeSpaceTransmit().RaiseInformation(QStringLiteral("B"));
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH003"), QStringLiteral("LH001"), QStringLiteral("LH002")}));
        QCOMPARE(grid.rows->RowCount(), 4);

        alarms.FreeSpaceReceive().Clear(QStringLiteral("normal"));
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH003"), QStringLiteral("LH002")}));
        alarms.FreeSpaceReceive().RaiseWarning(QStringLiteral("A again"));
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH003"), QStringLiteral("LH002"), QStringLiteral("LH001")}));
        QCOMPARE(grid.rows->Cell(1, 3).Text, QStringLiteral("A again"));

        // One alarm left still fills the only data row; none leaves the grey row.
        alarms.FiberReceive().Clear(QString());
        alarms.FreeSpaceTransmit().Clear(QString());
        // RowCount is 2 with one alarm or with none, so only the kind of row 1 tells the two
        // apart.
        QCOMPARE(grid.rows->RowCount(), 2);
        QCOMPARE(grid.rows->Cell(0, 1).Kind, TAlarmCell::ckAlarm);
        alarms.FreeSpaceReceive().Clear(QString());
        QCOMPARE(grid.rows->RowCount(), 2);
        QCOMPARE(grid.rows->Cell(0, 1).Kind, TAlarmCell::ckEmpty);
    }

    // Each data row gives a raise method and the background and text colours its alarm row must
    // take.
    void alarmRow_takesItsLevelsColours_data()
    {
        QTest::addColumn<Raise>("raise");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("critical") << &TAlarm::RaiseCritical << QColor(255, 0, 0) << QColor(Qt::white);
        QTest::newRow("warning") << &TAlarm::RaiseWarning << QColor(255, 255, 0) << QColor(Qt::black);
        QTest::newRow("information") << &TAlarm::RaiseInformation << QColor(0, 0, 255) << QColor(Qt::white);
    }
    // The fetched method is called on the heater alarm, identifier LH011; both columns of its row
    // must take the same colours.
    void alarmRow_takesItsLevelsColours()
    {
        QFETCH(Raise, raise);
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        (alarms.Heater().*raise)(QStringLiteral("The Heater has switched on"));
        for (int column = 0; column < 2; ++column) {
            const TAlarmCell cell = grid.rows->Cell(column, 1);
            QCOMPARE(cell.Kind, TAlarmCell::ckAlarm);
            QTEST(cell.Background, "background");
            QTEST(cell.TextColor, "text");
        }
        QCOMPARE(grid.rows->Cell(0, 1).Text, QStringLiteral("LH011"));
        QCOMPARE(grid.rows->Cell(1, 1).Text, QStringLiteral("The Heater has switched on"));
    }

    // Raising an already raised alarm at another level keeps its row in place, LH010 still ahead
    // of LH011, replaces the message and causes exactly one refresh. The look is changed before
    // the raise, so the custom critical colour is the one expected.
    void levelChange_keepsTheRowAndTakesTheNewColours()
    {
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        grid.rows->Look.CriticalColor = QColor(192, 32, 32);
        alarms.Temperature().RaiseWarning(QStringLiteral("hot"));
        alarms.Heater().RaiseInformation(QStringLiteral("on"));
        const int before = grid.refreshes;
        alarms.Temperature().RaiseCritical(QStringLiteral("too hot"));
        QCOMPARE(grid.refreshes, before + 1);
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH010"), QStringLiteral("LH011")}));
        QCOMPARE(grid.rows->Cell(1, 1).Background, QColor(192, 32, 32));
        QCOMPARE(grid.rows->Cell(1, 1).Text, QStringLiteral("too hot"));
    }

    // The heater was never raised, so clearing it touches no row and must request no redraw.
    void clearingAnUndisplayedAlarm_changesNothingAndDrawsNothing()
    {
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        alarms.OutputPower().RaiseInformation(QStringLiteral("low"));
        const int before = grid.refreshes;
        alarms.Heater().Clear(QStringLiteral("The Heater has switched off"));
        QCOMPARE(grid.refreshes, before);
        QCOMPARE(grid.Identifiers(), QStringList{QStringLiteral("LH007")});
    }

    // Defaults are 100 and 400. A message wider than that sets MessageWidth to its measured
    // advance plus 10. ColumnWidths gives the message column the larger of that width and the
    // space left after the identifier column and the second argument: at 2000 that is 2000 - 100 -
    // 1 = 1899, at 300 the measured width.
    void widths_growWithTheWidestTextAndShrinkBack()
    {
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        QCOMPARE(grid.rows->IdentifierWidth(), 100);
        QCOMPARE(grid.rows->MessageWidth(), 400);

        const QString longMessage = QStringLiteral("No known signal is being received on the Free-Space Input").repeated(2);
        const int textWidth = QFontMetrics(grid.font).horizontalAdvance(longMessage);
        QVERIFY(textWidth > 390);
        alarms.FreeSpaceReceive().RaiseCritical(longMessage);
        alarms.Heater().RaiseInformation(QStringLiteral("on"));
        QCOMPARE(grid.rows->MessageWidth(), textWidth + 10);
        QCOMPARE(grid.rows->IdentifierWidth(), 100);
        QCOMPARE(grid.rows->ColumnWidths(300, 1), std::make_pair(100, textWidth + 10));
        QCOMPARE(grid.rows->ColumnWidths(2000, 1), std::make_pair(100, 1899));

        // With the long message cleared, only the short heater message is left and the width falls
        // back to the 400 default.
        alarms.FreeSpaceReceive().Clear(QString());
        QCOMPARE(grid.rows->MessageWidth(), 400);
        QCOMPARE(grid.rows->ColumnWidths(300, 1), std::make_pair(100, 400));
    }

    // Row height is twice the font's line height.
    void rowHeightAndText_followTheFont()
    {
        Grid grid;
        const int height = QFontMetrics(grid.font).height();
        QCOMPARE(grid.rows->RowHeight(), 2 * height);
        // Integer halves: a 31-pixel cell puts the text at 15 minus half its height.
        QCOMPARE(grid.rows->TextOrigin(QRect(10, 20, 100, 31)), QPoint(15, 20 + 15 - height / 2));
    }

    // Binding another list replaces the rows with that list's alarms already raised, in its raise
    // order (LH004, LH011), and stops listening to the first list; binding nullptr leaves the grey
    // row and follows no list at all.
    void newList_dropsTheOldRowsAndShowsAlarmsAlreadyRaised()
    {
        Grid grid;
        TLinkHeadAlarms& first = grid.alarms;
        TLinkHeadAlarms second;
        first.FreeSpaceReceive().RaiseCritical(QStringLiteral("first"));
        second.Heater().RaiseInformation(QStringLiteral("on"));
        second.FiberTransmit().RaiseWarning(QStringLiteral("idle"));

        grid.rows->SetAlarms(&second);
        QCOMPARE(grid.rows->Alarms(), &second);
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH004"), QStringLiteral("LH011")}));
        const int before = grid.refreshes;
        // A change on the old list must cause no refresh.
        first.FreeSpaceTransmit().RaiseCritical(QStringLiteral("old list"));
        QCOMPARE(grid.refreshes, before);

        grid.rows->SetAlarms(nullptr);
        QCOMPARE(grid.rows->RowCount(), 2);
        QCOMPARE(grid.rows->Cell(0, 1).Kind, TAlarmCell::ckEmpty);
        second.FreeSpaceTransmit().RaiseCritical(QStringLiteral("detached"));
        QCOMPARE(grid.rows->RowCount(), 2);
    }

    // Binding the same list again keeps the raise order LH011, LH001 and still follows later
    // clears on that list.
    void sameListAgain_keepsTheRowOrder()
    {
        Grid grid;
        TLinkHeadAlarms& alarms = grid.alarms;
        alarms.Heater().RaiseInformation(QStringLiteral("on"));
        alarms.FreeSpaceReceive().RaiseCritical(QStringLiteral("lost"));
        grid.rows->SetAlarms(&alarms);
        QCOMPARE(grid.Identifiers(), QStringList({QStringLiteral("LH011"), QStringLiteral("LH001")}));
        alarms.FreeSpaceReceive().Clear(QString());
        QCOMPARE(grid.Identifiers(), QStringList{QStringLiteral("LH011")});
    }
};

QTEST_MAIN(TestAlarmGridRows)
#include "tst_alarmgridrows.moc"
