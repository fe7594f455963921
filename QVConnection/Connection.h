#pragma once

#include "ConnectionEvents.h"
#include "Exception.h"
#include "Transport.h"

#include <QObject>

#include <array>
#include <memory>
#include <vector>

class TConnection;
class TDefaultConnectionState;
class TFramer;

class EConnectionError : public Exception {
public:
    using Exception::Exception;
};

// Chooses how a new connection reaches its link head and gives the
// connection that transport (SetTransport).
class TTransportChooser {
public:
    virtual ~TTransportChooser() = default;
    // False when the operator cancelled.
    virtual bool Choose(TConnection& connection) = 0;
};

// Hands over a transport made beforehand, without asking anybody.
class TGivenTransport : public TTransportChooser {
public:
    explicit TGivenTransport(std::unique_ptr<TTransport> transport) : FTransport(std::move(transport)) {}
    bool Choose(TConnection& connection) override;

private:
    std::unique_ptr<TTransport> FTransport;
};

// Our end of the line to one link head. It searches for a head with the
// registered probes in all three frame formats, then polls a head that
// answers or listens to one that talks by itself, notices when the head falls
// silent and searches again. Connection events report the search, the find
// and the loss; message events say that decoded messages wait.
//
// Everything runs on the main thread. The state switches before every
// broadcast, so listeners (which may run a modal dialog) see the new state.
// A listener must not destroy the connection during a broadcast; use
// deleteLater.
class TConnection : public QObject {
    Q_OBJECT
public:
    // Asks chooser how to reach the head; throws EConnectionError when it
    // gives no transport (the operator cancelled).
    explicit TConnection(TTransportChooser& chooser, QObject* owner = nullptr);
    ~TConnection() override;

    // Active opens the transport and searches; inactive closes it.
    bool GetActive() const;
    void SetActive(bool active);
    // A head has been found and is polled or listened to.
    bool GetOpen() const;

    // Frames the message for the head found; the caller keeps the message.
    void Send(const TCommMessage& message);
    bool HasMessage() const;
    // The oldest decoded message, or null; the caller owns it.
    std::unique_ptr<TCommMessage> NextMessage();

    void AddConnectionListener(const std::shared_ptr<IConnectionListener>& listener);
    void RemoveConnectionListener(const IConnectionListener* listener);
    void AddMessageListener(const std::shared_ptr<IMessageListener>& listener);
    void RemoveMessageListener(const IMessageListener* listener);

    // Adopts the first transport given; later ones are refused.
    void SetTransport(std::unique_ptr<TTransport> transport);
    TTransport* Transport() const { return FTransport.get(); }
    // The framer that found the head; null while searching.
    TFramer* CurrentFramer() const { return FCurrentFramer; }

    // Probes every searching connection sends, in order, in each format.
    static void RegisterProbeMessage(std::unique_ptr<TCommMessage> message);
    static const std::vector<std::unique_ptr<TCommMessage>>& ProbeMessages();
    // For program exit and tests.
    static void ClearProbeMessages();

private:
    friend class TDefaultConnectionState;

    // Forwarded to the current state, which stays alive for the call even
    // if it replaces itself.
    void FrameReceived(TFramer& framer);
    void BadFrame();
    void DeviceClassChanged(TFramer& framer);
    void TransportStateChanged(TTransport& sender, TTransportTransition change);

    void TransportData();
    void SetFramer(TFramer* framer);
    void SwitchState(std::shared_ptr<TDefaultConnectionState> next);
    void Broadcast(quint8 kind, qint32 deviceClass, qint32 deviceSubclass, const QString& reason);
    void BroadcastMessagesWaiting();
    void AttachTransport();
    void DetachTransport();

    TEventListenerList FListeners;
    std::array<TFramer*, 3> FFramers{}; // by kind; children of this object
    TFramer* FCurrentFramer = nullptr;
    std::unique_ptr<TTransport> FTransport;
    std::shared_ptr<TDefaultConnectionState> FState;
    bool FReceiving = false;
};
