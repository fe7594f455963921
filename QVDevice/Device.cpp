/*
 * Ties a device to one connection. A shared forwarder is registered as the connection's listener
 * and passes connection and message events to the device until the destructor cuts it. Message
 * events drain the connection's queue into the interpreter. Connection events update the class,
 * subclass and serial number and are passed on to the device's own listeners, followed by an
 * attribute event. A child timer calls Update at the set interval, and the attribute and
 * connection listeners share one list keyed by interface id.
 */
#include "Device.h"

#include "Connection.h"
#include "Timer.h"

// What the connection holds of a device: it forwards until the device goes.
class TDevice::TConnectionLink : public IConnectionListener, public IMessageListener {
public:
    // Holds a plain pointer. The connection may hold the forwarder's shared pointer longer than
    // the device lives, which is why the destructor nulls it through Cut.
    explicit TConnectionLink(TDevice* device) : FDevice(device) {}
    void Cut() { FDevice = nullptr; }

    void ConnectionEvent(const TConnectionEvent& event) override
    {
        if (FDevice)
            FDevice->ConnectionEvent(event);
    }
    void MessageEvent(const TMessageEvent& event) override
    {
        if (FDevice)
            FDevice->MessageEvent(event);
    }

private:
    TDevice* FDevice;
};

// FDeviceClass is declared before FSubclass, so it is built first and can be handed to the
// subclass status.
TDevice::TDevice(QObject* owner)
    : QObject(owner),
      FLink(std::make_shared<TConnectionLink>(this)),
      FUpdateTimer(new TTimer(this)),
      FSubclass(std::make_unique<TDeviceSubclassStatus>(FDeviceClass))
{
    FUpdateTimer->SetOnTimer([this] { Update(); });
    SetUpdateInterval(0);
}

TDevice::~TDevice()
{
    // Whatever the connection still says from here on goes nowhere.
    FLink->Cut();
    SetConnection(nullptr);
}

int TDevice::GetUpdateInterval() const
{
    // The timer keeps its interval while disabled; this reports 0 for a stopped timer regardless.
    return FUpdateTimer->Enabled() ? FUpdateTimer->Interval() : 0;
}

void TDevice::SetUpdateInterval(int ms)
{
    if (ms < 0)
        return;
    if (ms == 0) {
        FUpdateTimer->SetEnabled(false);
        return;
    }
    FUpdateTimer->SetInterval(ms);
    FUpdateTimer->SetEnabled(true);
}

void TDevice::SetConnection(TConnection* connection)
{
    // Detaching the connection already set would free it when it is ours.
    if (connection && connection == FConnection)
        return;
    // The connection is deactivated while it is still attached, before the forwarder is taken off
    // its lists.
    if (FConnection && FConnection->GetOpen())
        Deactivate();
    if (TConnection* old = FConnection) {
        old->RemoveConnectionListener(FLink.get());
        old->RemoveMessageListener(FLink.get());
        FConnection = nullptr;
        // A connection owned by this device is freed only after the forwarder is off its lists and
        // FConnection no longer points at it.
        if (old->parent() == this)
            delete old;
    }
    FConnection = connection;
    if (!connection) {
        SetUpdateInterval(0);
        return;
    }
    connection->AddConnectionListener(FLink);
    connection->AddMessageListener(FLink);
    // This goes straight to the listeners, not through ConnectionEvent, so the stored class and
    // subclass keep their values.
    if (connection->GetOpen())
        NotifyConnectionListeners(TConnectionEvent(this, ceDeviceFound, 0, 0));
}

bool TDevice::IsConnected() const
{
    return FConnection && FConnection->GetOpen();
}

QString TDevice::GetSerialNumber() const
{
    return FSerialNumber.GetText();
}

void TDevice::SetSerialNumber(const QString& text)
{
    FSerialNumber.SetString(text);
}

void TDevice::SetInterpreter(std::unique_ptr<TMessageInterpreter> interpreter)
{
    FInterpreter = std::move(interpreter);
}

void TDevice::MessageEvent(const TMessageEvent& event)
{
    if (event.Kind != meMessagesWaiting || !FConnection || event.Source != FConnection.data())
        return;
    // A listener told of a decoded change may run a dialog whose loop
    // detaches or frees this device; stop draining then.
    const QPointer<TDevice> alive = this;
    const QPointer<TConnection> connection = FConnection;
    // Checked again each round because Interpret may free the device, free the connection or
    // attach another one; the loop stops in any of those cases.
    while (alive && connection && connection == FConnection && connection->HasMessage()) {
        const std::unique_ptr<TCommMessage> message = connection->NextMessage();
        if (const std::shared_ptr<TMessageInterpreter> interpreter = FInterpreter)
            interpreter->Interpret(*message);
    }
}

void TDevice::ConnectionEvent(const TConnectionEvent& event)
{
    // Every event marks the connection attribute; only a found device also marks the identity.
    TBits attributes = TAttributeEvent::NewAttributeSet();
    attributes.SetBit(TAttributeEvent::atConnection);
    if (event.Kind == ceDeviceFound) {
        // The subclass rules depend on the class, so the class goes first.
        FDeviceClass.SetValue(event.DeviceClass);
        FSubclass->SetValue(event.DeviceSubclass);
        FSerialNumber.SetString(QString());
        attributes.SetBit(TAttributeEvent::atIdentity);
    }
    // Connection listeners hear the event before attribute listeners hear of the changed
    // attributes.
    NotifyConnectionListeners(event);
    NotifyAttributeListeners(TAttributeEvent(this, std::move(attributes)));
}

void TDevice::Activate()
{
    if (FConnection)
        FConnection->SetActive(true);
}

void TDevice::Deactivate()
{
    if (FConnection)
        FConnection->SetActive(false);
}

void TDevice::AddAttributeListener(const std::shared_ptr<IAttributeListener>& listener)
{
    FListeners.Add(IAttributeListener::IID, listener);
}

void TDevice::RemoveAttributeListener(const IAttributeListener* listener)
{
    FListeners.Remove(IAttributeListener::IID, listener);
}

void TDevice::NotifyAttributeListeners(const TAttributeEvent& event) const
{
    FListeners.Broadcast<IAttributeListener>([&](IAttributeListener& listener) { listener.AttributeEvent(event); });
}

void TDevice::AddConnectionListener(const std::shared_ptr<IConnectionListener>& listener)
{
    FListeners.Add(IConnectionListener::IID, listener);
}

void TDevice::RemoveConnectionListener(const IConnectionListener* listener)
{
    FListeners.Remove(IConnectionListener::IID, listener);
}

void TDevice::NotifyConnectionListeners(const TConnectionEvent& event) const
{
    FListeners.Broadcast<IConnectionListener>([&](IConnectionListener& listener) { listener.ConnectionEvent(event); });
}
