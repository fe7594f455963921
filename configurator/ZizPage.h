#pragma once

#include "SettingsPage.h"

class QTableWidget;

// The ZIZ page: connection state and description of every ZIZ interface;
// the description of the selected row is edited below the list.
class TZizPage : public TSettingsPage {
    Q_OBJECT
public:
    enum TColumn { zcNumber, zcSlot, zcPort, zcConnectionState, zcDescription, zcColumns };

    explicit TZizPage(TPageContext& context);

    void ShowSettings() override;
    QTableWidget* LVZiz() const { return FList; }

private:
    int SelectedRow() const;
    void SetCell(int row, TColumn column, const QString& text);
    void LVZizSelectItem();
    void SBZizOkClick();

    QTableWidget* FList;
    QLineEdit* FDescription;
};
