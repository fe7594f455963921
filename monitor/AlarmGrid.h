#pragma once

#include "AlarmGridRows.h"

#include <QTableWidget>

#include <memory>

// Lists the raised alarms of one alarm list: a header row, then one row per
// alarm in its level's colours, or a grey row when none is raised. What it
// shows is decided by TAlarmGridRows; this widget only draws it.
class TAlarmGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TAlarmGrid(QWidget* parent = nullptr);
    ~TAlarmGrid() override;

    // The list is not owned; detach (none) before it goes.
    void SetAlarms(TAlarmList* alarms);

    const TAlarmGridLook& Look() const { return FRows->Look; }
    void SetLook(const TAlarmGridLook& look);

    const TAlarmGridRows& Rows() const { return *FRows; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void ApplyColumnWidths();

    std::shared_ptr<TAlarmGridRows> FRows;
};
