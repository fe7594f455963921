#pragma once

#include "CommMessage.h"

#include <QObject>

#include <functional>

enum TTransportState { tsInitializing, tsOpen, tsClosed, tsClosing };
enum TTransportTransition { ttInitializing = 0, ttOpened = 1, ttFailed = 2, ttClosed = 3 };

// Moves raw bytes between us and one link head and says whether the line is
// usable. It knows nothing of frames: received bytes wait in its queue until
// the connection reads them.
class TTransport : public QObject {
    Q_OBJECT
public:
    explicit TTransport(QObject* parent = nullptr) : QObject(parent) {}

    // Bytes were added to the receive queue.
    std::function<void(TTransport& sender)> onData;
    // A line error occurred.
    std::function<void(TTransport& sender)> onError;
    // The line changed condition.
    std::function<void(TTransport& sender, TTransportTransition change)> onStateChange;

    virtual TTransportState GetState() const = 0;
    bool GetOpen() const { return GetState() == tsOpen; }
    virtual void SetOpen(bool open) = 0;
    virtual void SendBytes(const TCommBytes& bytes) = 0;
    virtual QString GetDisplayName() const = 0;

    // Why the line last closed or failed to open by itself, for the
    // operator; empty when it was closed on purpose or nobody knows.
    const QString& CloseReason() const { return FCloseReason; }

    // All bytes received so far, oldest first; empties the queue.
    TCommBytes ReadData() { return FReceived.PopAll(); }
    void ClearReceived() { FReceived.Clear(); }

protected:
    virtual void DoData();
    virtual void DoError();
    virtual void DoStateChange(TTransportTransition change);

    void AddReceived(const TCommBytes& bytes) { FReceived.PushBytes(bytes); }
    // Set before the ttClosed or ttFailed it explains; cleared on opening.
    void SetCloseReason(QString reason) { FCloseReason = std::move(reason); }
    // For the destructors of concrete transports: closes the line without
    // telling anybody, as nobody may hear from an object being destroyed.
    void Shutdown();

private:
    TByteQueue FReceived;
    QString FCloseReason;
};
