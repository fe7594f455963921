#pragma once

#include "SettingsPage.h"

class QListWidget;
class QMenu;

// The Traps page: up to ten trap destinations edited in a list, the two
// trap switches and the authentication address.
class TTrapsPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TTrapsPage(TPageContext& context);

    void ShowSettings() override;
    QMenu* TrapIpMenu() const { return FMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> SelectedRows() const;
    void TakeList();
    void LBTrapAddressesClick();
    void UpdateStoreTrap();
    void SBStoreTrapClick();
    void SBEditTrapClick();
    void SBEraseTrapClick();

    QListWidget* FList;
    QLineEdit* FEdit;
    QToolButton* FStoreTrap;
    QToolButton* FEditTrap;
    QToolButton* FEraseTrap;
    QMenu* FMenu;
};
