/*
 * Records a TConnection's events for tests. AttachTo files one recorder as both connection and
 * message listener. ConnectionEvent logs each event and can add the connection's state at that
 * moment, and MessageEvent drains the connection's waiting messages into a list. The optional hook
 * lets a test act from inside a broadcast.
 */
#pragma once

#include "Connection.h"
#include "Framer.h"

#include <QStringList>

#include <functional>

// Listens to a connection and writes down each event with what the
// connection looked like at that moment.
class TConnectionRecorder : public IConnectionListener, public IMessageListener {
public:
    explicit TConnectionRecorder(TConnection& connection) : FConnection(connection) {}

    static std::shared_ptr<TConnectionRecorder> AttachTo(TConnection& connection)
    {
        auto recorder = std::make_shared<TConnectionRecorder>(connection);
        connection.AddConnectionListener(recorder);
        connection.AddMessageListener(recorder);
        return recorder;
    }

    void ConnectionEvent(const TConnectionEvent& event) override
    {
        // Indexed by Kind, so the order follows the kind values: found 0, lost 1, searching 2,
        // closed 3.
        static const char* const names[] = {"found", "lost", "searching", "closed"};
        QString entry = QString::fromLatin1(names[event.Kind]);
        if (event.Kind == ceDeviceFound)
            entry += QStringLiteral(" %1/%2").arg(event.DeviceClass).arg(event.DeviceSubclass);
        // Read during the broadcast, so the entry shows the state when the connection reported,
        // for example framer=none while a find is still being announced.
        if (detailed)
            entry += QStringLiteral(" active=%1 open=%2 framer=%3")
                         .arg(FConnection.GetActive())
                         .arg(FConnection.GetOpen())
                         .arg(FConnection.CurrentFramer() ? QStringLiteral("set") : QStringLiteral("none"));
        log << entry;
        if (onConnectionEvent)
            onConnectionEvent(event);
    }

    // Takes every waiting message, as a device does.
    void MessageEvent(const TMessageEvent&) override
    {
        // Takes every waiting message rather than just one, so a burst that arrives in one
        // delivery is recorded whole.
        while (FConnection.HasMessage())
            messages << FConnection.NextMessage()->Data;
    }

    QStringList log;
    QList<TCommBytes> messages;
    bool detailed = false;
    std::function<void(const TConnectionEvent&)> onConnectionEvent;

private:
    // Referenced, not owned; it is read only from the event callbacks.
    TConnection& FConnection;
};
