#pragma once

#include "Connection.h"
#include "LinkHead.h"

#include <QPointer>

// The link head found on one connection, with its logger. It is made when
// the connection first identifies a head, kept while the head is lost and
// found again, and released together with the connection. Whoever holds it
// releases it before the connection goes any other way: a head must never
// outlive the connection it polls.
class TConnectedHead {
public:
    explicit TConnectedHead(TConnection& connection) : FConnection(&connection) {}
    TConnectedHead(const TConnectedHead&) = delete;
    TConnectedHead& operator=(const TConnectedHead&) = delete;

    TLinkHead* Head() const { return FHead; }
    TConnection* Connection() const { return FConnection; }

    // Follows a found device. A link head class (1 to 8) makes the head once:
    // attached to the connection, told the event so it takes its model, with
    // a logger, added to the device set and polled every second. True when
    // the head was made by this call.
    bool DeviceFound(const TConnectionEvent& event);

    // Stops the head, detaches and frees it (closing its data file), then
    // frees the connection. Safe to call twice; not from within one of the
    // connection's broadcasts.
    void Release();

private:
    QPointer<TConnection> FConnection;
    QPointer<TLinkHead> FHead;
};
