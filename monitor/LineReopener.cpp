/*
 * Retries activating a connection on a timer. Each try stops the timer first, and only a failed
 * activation restarts it and passes on the exception's message.
 */
#include "LineReopener.h"

#include "Connection.h"
#include "Exception.h"

TLineReopener::TLineReopener(TConnection& connection) : FConnection(&connection)
{
    FTimer.SetEnabled(false);
    FTimer.SetInterval(DelayMs);
    FTimer.SetOnTimer([this] { TryNow(); });
}

void TLineReopener::Schedule()
{
    // Off and then on again restarts the countdown, so the full delay runs from now.
    FTimer.SetEnabled(false);
    FTimer.SetEnabled(true);
}

void TLineReopener::TryNow()
{
    FTimer.SetEnabled(false);
    if (!FConnection || FConnection->GetActive())
        return;
    try {
        FConnection->SetActive(true);
    } catch (const Exception& e) {
        Schedule();
        if (onFailed)
            onFailed(e.Message());
    }
}
