#pragma once

#include "SettingsPage.h"

class QAction;
class QMenu;

// The Device page: what the agent says it is. The "Software:" label carries
// a pop-up with the agent's software link information.
class TDevicePage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TDevicePage(TPageContext& context);

    void ShowSettings() override;
    QMenu* PMLink() const { return FLinkMenu; }

private:
    QLabel* AddValue(const QString& name, QString TAgentSettings::*field);

    std::vector<std::pair<QLabel*, QString TAgentSettings::*>> FValues;
    QMenu* FLinkMenu;
    QAction* FLinkEntry;
};
