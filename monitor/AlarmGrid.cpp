/*
 * Shows a TAlarmGridRows model in a two-column table. The widget owns the rows object and takes
 * the table's row count and column widths from it. Each cell is painted through a delegate that
 * asks the rows for its text and colours. The rows call back through OnRefresh whenever alarms
 * change, and the destructor clears that callback and detaches the list.
 */
#include "AlarmGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints each alarm cell from what the rows decided.
class TAlarmCellDelegate : public QStyledItemDelegate {
public:
    TAlarmCellDelegate(const TAlarmGridRows& rows, const QFont& font, QObject* parent)
        : QStyledItemDelegate(parent), FRows(rows), FFont(font)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Table rows are the grid's rows below its header.
        const TAlarmCell cell = FRows.Cell(index.column(), index.row() + 1);
        painter->save();
        // Clipping keeps a long text from spilling into the neighbouring cell.
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, cell.Background);
        if (!cell.Text.isEmpty()) {
            painter->setFont(FFont);
            painter->setPen(cell.TextColor);
            const QPoint origin = FRows.TextOrigin(option.rect);
            // TextOrigin gives the top of the text, so the ascent is added to reach the baseline
            // that drawText expects.
            painter->drawText(origin.x(), origin.y() + painter->fontMetrics().ascent(), cell.Text);
        }
        painter->restore();
    }

private:
    // A reference into the grid's rows object; the grid owns that object through FRows and parents
    // this delegate to itself.
    const TAlarmGridRows& FRows;
    QFont FFont;
};

// Alarm rows use 10-point text in the grid's font family.
QFont AlarmFont(QFont font)
{
    font.setPointSize(10);
    return font;
}

constexpr int gridLineWidth = 1;

} // namespace

TAlarmGrid::TAlarmGrid(QWidget* parent)
    : QTableWidget(parent), FRows(std::make_shared<TAlarmGridRows>(AlarmFont(font())))
{
    setObjectName(QStringLiteral("AlarmGrid"));
    setColumnCount(2);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setItemDelegate(new TAlarmCellDelegate(*FRows, AlarmFont(font()), this));

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Rows have a fixed height of twice the alarm font's line height.
    verticalHeader()->setDefaultSectionSize(FRows->RowHeight());
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    FRows->OnRefresh = [this] { Refresh(); };
    Refresh();
}

TAlarmGrid::~TAlarmGrid()
{
    // Cleared first, so detaching the list below cannot call Refresh on a widget that is being
    // destroyed.
    FRows->OnRefresh = nullptr;
    FRows->SetAlarms(nullptr);
}

void TAlarmGrid::SetAlarms(TAlarmList* alarms)
{
    FRows->SetAlarms(alarms);
}

void TAlarmGrid::SetLook(const TAlarmGridLook& look)
{
    FRows->Look = look;
    Refresh();
}

void TAlarmGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    ApplyColumnWidths();
}

void TAlarmGrid::Refresh()
{
    setHorizontalHeaderLabels({FRows->Look.IdentifierCaption, FRows->Look.MessageCaption});
    // The rows count their header, but the table shows it as a horizontal header instead: with no
    // alarm, RowCount is 2 and one grey table row results.
    setRowCount(FRows->RowCount() - 1);
    // Widths follow the texts at once, so a longer message is never cut off until the next resize.
    ApplyColumnWidths();
    viewport()->update();
}

void TAlarmGrid::ApplyColumnWidths()
{
    const auto [identifierWidth, messageWidth] = FRows->ColumnWidths(viewport()->width(), gridLineWidth);
    setColumnWidth(0, identifierWidth);
    setColumnWidth(1, messageWidth);
}
