#pragma once

#include "SettingsPage.h"

class QComboBox;
class QListWidget;

// The Port page: how the agent is reached (none, a COM port or UDP to an IP
// address). Its hidden lists mirror the send queue and the poll queue.
class TPortPage : public TSettingsPage {
    Q_OBJECT
public:
    static constexpr int PortChoices = 22; // none, COM 1 .. COM 20, IP Net

    explicit TPortPage(TPageContext& context);

    void ShowSettings() override;
    // As showing the page does: the address shown for "IP Net" only, and
    // nothing new to store.
    void Refresh();
    void ShowQueues();
    QToolButton* PortOk() const { return FPortOk; }

private:
    bool IpChosen() const;
    void ShowAddressForChoice();
    void CBPortChange();
    void UpdatePortOk();

    QComboBox* FPort;
    QLabel* FAddressLabel;
    QLineEdit* FAddress;
    QToolButton* FPortOk;
    QListWidget* FSendQueue;
    QListWidget* FPollQueue;
};
