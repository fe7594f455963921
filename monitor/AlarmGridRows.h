#pragma once

#include "DeviceAlarms.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <utility>

// Colours by alarm level and the column captions of an alarm grid.
struct TAlarmGridLook {
    QColor CriticalColor{255, 0, 0};
    QColor WarningColor{255, 255, 0};
    QColor InformationColor{0, 0, 255};
    QColor CriticalTextColor{255, 255, 255};
    QColor WarningTextColor{0, 0, 0};
    QColor InformationTextColor{255, 255, 255};
    QString IdentifierCaption;
    QString MessageCaption;

    TAlarmGridLook();
};

// One cell of the grid as it is drawn.
struct TAlarmCell {
    enum TKind { ckHeader, ckEmpty, ckAlarm };
    TKind Kind;
    QString Text;
    QColor Background;
    QColor TextColor;
};

// Decides what an alarm grid shows: the raised alarms of one alarm list, a row
// each in the order they were raised, coloured by level, and the sizes of the
// columns and rows. Row 0 is the header.
class TAlarmGridRows : public IAlarmListener, public std::enable_shared_from_this<TAlarmGridRows> {
public:
    static constexpr int MinIdentifierWidth = 100;
    static constexpr int MinMessageWidth = 400;
    static constexpr int TextIndent = 5;
    static inline const QColor EmptyColor{128, 128, 128};

    // font: the alarm rows' font, used for every measurement.
    explicit TAlarmGridRows(const QFont& font);

    TAlarmGridLook Look;

    // Stops listening to the list shown so far and shows alarms instead (none: nothing).
    void SetAlarms(TAlarmList* alarms);
    TAlarmList* Alarms() const { return FAlarms; }
    // The alarms in display order.
    const QList<const TAlarm*>& Displayed() const { return FDisplayed; }

    // Header row included; there is always at least one row below it.
    int RowCount() const;
    TAlarmCell Cell(int column, int row) const;

    // The narrowest the columns may be: wide enough for every displayed text.
    int IdentifierWidth() const { return FIdentifierWidth; }
    int MessageWidth() const { return FMessageWidth; }
    // Identifier and message column widths; the message column takes the rest of clientWidth.
    std::pair<int, int> ColumnWidths(int clientWidth, int gridLineWidth) const;
    int RowHeight() const;
    // Top left corner of a cell's text: indented and vertically centred.
    QPoint TextOrigin(const QRect& cell) const;

    // Called whenever the rows or widths changed and the grid must be drawn again.
    std::function<void()> OnRefresh;

    void AlarmStatusChanged(const TAlarmStatusChangedEvent& event) override;

private:
    void Refresh();
    int TextWidth(const QString& text) const;

    QFont FFont;
    TAlarmList* FAlarms = nullptr;
    QList<const TAlarm*> FDisplayed;
    int FIdentifierWidth = MinIdentifierWidth;
    int FMessageWidth = MinMessageWidth;
};
