#pragma once

#include "Connection.h"
#include "DeviceEvents.h"
#include "MessageInterpreter.h"
#include "StatusType.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TTimer;

// A managed device attached to one connection. It hears the connection's
// events, hands every arriving message to its interpreter, keeps the class,
// subclass and serial number the link reported, runs an update timer and
// tells its own listeners what changed.
//
// The connection is followed through a small forwarder, not through the
// device itself: a broadcast that reaches the device after it was freed
// (say from a dialog of an earlier listener) then simply goes nowhere.
class TDevice : public QObject {
    Q_OBJECT
public:
    explicit TDevice(QObject* owner = nullptr);
    ~TDevice() override;

    // Timer interval in ms while polling, 0 when stopped. Writing 0 stops the
    // timer, a positive value sets the interval and runs it, a negative one
    // is ignored.
    int GetUpdateInterval() const;
    void SetUpdateInterval(int ms);

    // Detaches from the current connection (freeing it when this device is
    // its owner) and attaches to the new one. An open connection is reported
    // to this device's listeners as a found device of class 0, subclass 0.
    // The connection already attached is left as it is.
    virtual void SetConnection(TConnection* connection);
    TConnection* GetConnection() const { return FConnection; }
    // A connection is attached and has found its head.
    bool IsConnected() const;

    virtual QString GetSerialNumber() const;
    virtual void SetSerialNumber(const QString& text);
    const TStringStatus& GetSerialNumberStatus() const { return FSerialNumber; }
    const TDeviceClassStatus& GetDeviceClass() const { return FDeviceClass; }
    const TDeviceSubclassStatus& GetSubclass() const { return *FSubclass; }

    // Installs the interpreter of the device's protocol family.
    virtual void CreateInterpreter() = 0;
    // Frees the interpreter held and takes the new one.
    virtual void SetInterpreter(std::unique_ptr<TMessageInterpreter> interpreter);
    TMessageInterpreter* GetInterpreter() const { return FInterpreter.get(); }

    // Decodes every waiting message of the device's own connection, in
    // arrival order. Without an interpreter they are taken and dropped.
    virtual void MessageEvent(const TMessageEvent& event);
    // Takes class, subclass and a reset serial number from a found device,
    // passes the event on to the connection listeners and announces the
    // connection attribute (and the identity, when found).
    virtual void ConnectionEvent(const TConnectionEvent& event);

    virtual void Activate();
    virtual void Deactivate();
    // Each tick of the update timer.
    virtual void Update() = 0;

    // Time stamp of the last interpreted message; zero before the first.
    TTimeStamp GetLastUpdate() const { return FLastUpdate; }
    void SetLastUpdate(const TTimeStamp& stamp) { FLastUpdate = stamp; }

    void AddAttributeListener(const std::shared_ptr<IAttributeListener>& listener);
    void RemoveAttributeListener(const IAttributeListener* listener);
    void NotifyAttributeListeners(const TAttributeEvent& event) const;
    void AddConnectionListener(const std::shared_ptr<IConnectionListener>& listener);
    void RemoveConnectionListener(const IConnectionListener* listener);
    void NotifyConnectionListeners(const TConnectionEvent& event) const;

protected:
    // For descendants whose subclass rules depend on more than the base's.
    void SetSubclassStatus(std::unique_ptr<TDeviceSubclassStatus> subclass) { FSubclass = std::move(subclass); }
    // The one listener list of the device, for descendants' own listeners.
    TEventListenerList& Listeners() { return FListeners; }
    const TEventListenerList& Listeners() const { return FListeners; }

private:
    class TConnectionLink;

    TEventListenerList FListeners;
    QPointer<TConnection> FConnection;
    std::shared_ptr<TConnectionLink> FLink;
    // Shared so that a message being decoded keeps its interpreter even if
    // a listener installs another one meanwhile.
    std::shared_ptr<TMessageInterpreter> FInterpreter;
    TTimeStamp FLastUpdate;
    TStringStatus FSerialNumber;
    TDeviceClassStatus FDeviceClass;
    TTimer* FUpdateTimer; // child
    std::unique_ptr<TDeviceSubclassStatus> FSubclass;
};
