/*
 * Keeps the list of raised alarms that an alarm grid shows, plus the measurements it needs. It
 * listens to one alarm list, appending an alarm when it becomes active and dropping it when it
 * clears. After each change it recomputes the column widths with its font and notifies the grid
 * through OnRefresh. Cell maps a column and row to text and colours: row 0 is the header, and rows
 * past the alarms are grey.
 */
#include "AlarmGridRows.h"

#include "Translation.h"

#include <QFontMetrics>

#include <algorithm>

TAlarmGridLook::TAlarmGridLook() : IdentifierCaption(Tr("Identifier")), MessageCaption(Tr("Message"))
{
}

TAlarmGridRows::TAlarmGridRows(const QFont& font) : FFont(font)
{
}

void TAlarmGridRows::SetAlarms(TAlarmList* alarms)
{
    // Removing before comparing means that passing the same list again only re-registers the
    // listener and leaves the rows untouched.
    if (FAlarms)
        FAlarms->RemoveAlarmListener(this);
    const bool changed = alarms != FAlarms;
    FAlarms = alarms;
    // shared_from_this needs the rows to be owned by a shared_ptr, as TAlarmGrid does with
    // make_shared.
    if (FAlarms)
        FAlarms->AddAlarmListener(shared_from_this());
    if (!changed)
        return;
    // Alarms raised before the list came show at once, in key order, rather
    // than leave the grid claiming there are none until they change again.
    FDisplayed.clear();
    for (int i = 0; FAlarms && i < FAlarms->Count(); ++i)
        if (FAlarms->Items(i).IsActive())
            FDisplayed.append(&FAlarms->Items(i));
    Refresh();
}

int TAlarmGridRows::RowCount() const
{
    // There is always one body row: no alarms gives 2 (the header and a grey row), and three
    // alarms give 4.
    return std::max(int(FDisplayed.size()), 1) + 1;
}

TAlarmCell TAlarmGridRows::Cell(int column, int row) const
{
    if (row == 0)
        return {TAlarmCell::ckHeader, column == 0 ? Look.IdentifierCaption : Look.MessageCaption, {}, {}};
    if (row > FDisplayed.size())
        return {TAlarmCell::ckEmpty, {}, EmptyColor, {}};
    const TAlarm& alarm = *FDisplayed[row - 1];
    const QString text = column == 0 ? alarm.Identifier() : alarm.Message();
    switch (alarm.Level()) {
    case alCritical:
        return {TAlarmCell::ckAlarm, text, Look.CriticalColor, Look.CriticalTextColor};
    case alWarning:
        return {TAlarmCell::ckAlarm, text, Look.WarningColor, Look.WarningTextColor};
    case alInformation:
        return {TAlarmCell::ckAlarm, text, Look.InformationColor, Look.InformationTextColor};
    default:
        return {TAlarmCell::ckAlarm, text, Qt::white, Qt::black};
    }
}

std::pair<int, int> TAlarmGridRows::ColumnWidths(int clientWidth, int gridLineWidth) const
{
    // A 700-pixel client with a 100-pixel identifier column and one grid line leaves 599 for
    // messages, but never less than the widest message needs.
    return {FIdentifierWidth, std::max(clientWidth - gridLineWidth - FIdentifierWidth, FMessageWidth)};
}

int TAlarmGridRows::RowHeight() const
{
    return 2 * QFontMetrics(FFont).height();
}

QPoint TAlarmGridRows::TextOrigin(const QRect& cell) const
{
    return {cell.left() + TextIndent, cell.top() + cell.height() / 2 - QFontMetrics(FFont).height() / 2};
}

void TAlarmGridRows::AlarmStatusChanged(const TAlarmStatusChangedEvent& event)
{
    const TAlarm* alarm = &event.Alarm();
    const bool displayed = FDisplayed.contains(alarm);
    if (alarm->IsActive()) {
        if (!displayed)
            FDisplayed.append(alarm);
    } else if (displayed) {
        FDisplayed.removeOne(alarm);
    } else {
        return;
    }
    Refresh();
}

void TAlarmGridRows::Refresh()
{
    FIdentifierWidth = MinIdentifierWidth;
    FMessageWidth = MinMessageWidth;
    for (const TAlarm* alarm : std::as_const(FDisplayed)) {
        FIdentifierWidth = std::max(FIdentifierWidth, TextWidth(alarm->Identifier()) + 2 * TextIndent);
        FMessageWidth = std::max(FMessageWidth, TextWidth(alarm->Message()) + 2 * TextIndent);
    }
    if (OnRefresh)
        OnRefresh();
}

int TAlarmGridRows::TextWidth(const QString& text) const
{
    return QFontMetrics(FFont).horizontalAdvance(text);
}
