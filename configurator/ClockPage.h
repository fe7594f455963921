#pragma once

#include "FormPage.h"

class TTimer;

// The Clock page: the agent's date and time, with a continuous display of
// either the agent's clock (read every second) or the computer's, from which
// the agent's clock is then set.
class TClockPage : public TFormPage {
    Q_OBJECT
public:
    explicit TClockPage(TPageContext& context);

    bool AgentClockShown() const;
    // Releases the agent clock display, as leaving the page does.
    void StopAgentClock();
    const TTimer& PCTimer() const { return *FPcTimer; }

private:
    void SBPCClockClick();
    void SBReadClockClick();
    void PCTimerTimer();

    QToolButton* FReadClock;
    QToolButton* FPcClock;
    QLabel* FClockType;
    TTimer* FPcTimer;
};
