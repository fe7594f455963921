#pragma once

#include "Connection.h"
#include "LinkHead.h"

#include <QPointer>

#include <functional>
#include <memory>

class TLinkHeadLogger;
class TLinkMetrics;

// A text handler that calls method of owner for as long as owner lives:
// the logger and the reopener that hold it may outlive their owner.
template <class Owner, class Method>
std::function<void(const QString&)> WhileAlive(const std::shared_ptr<Owner>& owner, Method method)
{
    return [weak = std::weak_ptr<Owner>(owner), method](const QString& text) {
        if (const auto self = weak.lock())
            std::invoke(method, *self, text);
    };
}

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

    // Told once when the head's data file cannot be written (the text names
    // the path and the system's reason), and once when logging works again;
    // and how many readings were lost when some could never be written.
    std::function<void(const QString& problem)> onLogFailure;
    std::function<void(const QString& notice)> onLogRecovery;

    // The link's metrics, told of the head and its logger when the head is made.
    void SetMetrics(std::shared_ptr<TLinkMetrics> metrics) { FMetrics = std::move(metrics); }

    // Follows a found device. A link head class (1 to 8) makes the head once:
    // attached to the connection, followed by follower, told the event so it
    // takes its model, then given a logger, added to the device set and
    // polled every second. The follower hears each status before the logger
    // writes it, so a record carries the alarms the follower raised for it.
    // True when the head was made by this call.
    bool DeviceFound(const TConnectionEvent& event, const std::shared_ptr<ILinkHeadListener>& follower);

    // Moves the logger behind the head's listeners added since, so that each
    // record carries what they made of the same status (the alarms above all).
    void LogBehindListeners();

    // Stops the head, detaches and frees it (its logger writes what waits or
    // tells how much is lost, and closes its data file), then frees the
    // connection. Safe to call twice; not from within one of the
    // connection's broadcasts.
    void Release();

private:
    QPointer<TConnection> FConnection;
    QPointer<TLinkHead> FHead;
    std::shared_ptr<TLinkHeadLogger> FLogger;
    std::shared_ptr<TLinkMetrics> FMetrics;
};
