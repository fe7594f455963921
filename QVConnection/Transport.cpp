/*
 * Fires each callback only when one is set.
 */
#include "Transport.h"

void TTransport::DoData()
{
    if (onData)
        onData(*this);
}

void TTransport::DoError()
{
    if (onError)
        onError(*this);
}

void TTransport::DoStateChange(TTransportTransition change)
{
    if (onStateChange)
        onStateChange(*this, change);
}

void TTransport::Shutdown()
{
    // Cleared first so that SetOpen(false) reports the closing to nobody.
    onData = nullptr;
    onError = nullptr;
    onStateChange = nullptr;
    SetOpen(false);
    ClearReceived();
}
