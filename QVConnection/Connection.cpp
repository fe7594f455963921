/*
 * Holds one transport and three framers and passes each event to a replaceable state object.
 * Transport data goes to the adopted framer, or to all three while none is adopted. Framer and
 * transport callbacks arrive in FrameReceived, BadFrame, DeviceClassChanged and
 * TransportStateChanged, which copy the shared state pointer first, so a state that replaces
 * itself stays alive until its call returns. States act back through the private helpers
 * SetFramer, SwitchState and Broadcast as a friend. The probe list is one process-wide list read
 * by every connection.
 */
#include "Connection.h"

#include "ConnectionLog.h"
#include "ConnectionStates.h"
#include "Framer.h"
#include "Translation.h"

#include <QScopeGuard>

namespace {

// A function-local static, built on first use and shared by every connection.
std::vector<std::unique_ptr<TCommMessage>>& ProbeList()
{
    static std::vector<std::unique_ptr<TCommMessage>> probes;
    return probes;
}

} // namespace

bool TGivenTransport::Choose(TConnection& connection)
{
    // After the first call the transport has been handed over, so a second call reports a cancel.
    if (!FTransport)
        return false;
    connection.SetTransport(std::move(FTransport));
    return true;
}

TConnection::TConnection(TTransportChooser& chooser, QObject* owner)
    : QObject(owner), FState(std::make_shared<TInactiveConnectionState>(*this))
{
    // One framer per kind, stored by kind, so the kinds from fkStandard to fkFuture must fill the
    // three slots.
    for (int kind = fkStandard; kind <= fkFuture; ++kind)
        FFramers[kind] = TFramerFactory::CreateFramer(this, kind);
    SetFramer(nullptr);
    // The second test catches a chooser that returns true without giving a transport.
    if (!chooser.Choose(*this) || !FTransport)
        throw EConnectionError(Tr("User cancelled connection initialization."));
}

TConnection::~TConnection()
{
    try {
        SetActive(false);
    } catch (const std::exception& e) {
        // A listener failed on ceClosed; the connection goes all the same.
        qCWarning(lcConnection) << "closing the connection:" << e.what();
    }
}

bool TConnection::GetActive() const
{
    return FState->GetActive();
}

void TConnection::SetActive(bool active)
{
    // The copy keeps the state alive if SetActive replaces it, as closing does by switching to the
    // inactive state.
    const auto state = FState;
    state->SetActive(active);
}

bool TConnection::GetOpen() const
{
    return FState->GetOpen();
}

void TConnection::Send(const TCommMessage& message)
{
    const auto state = FState;
    state->Send(message);
}

bool TConnection::HasMessage() const
{
    // Only the adopted framer's queue is read; while searching there is none, so nothing is
    // waiting here.
    return FCurrentFramer && FCurrentFramer->HasMessage();
}

std::unique_ptr<TCommMessage> TConnection::NextMessage()
{
    return FCurrentFramer ? FCurrentFramer->NextMessage() : nullptr;
}

void TConnection::AddConnectionListener(const std::shared_ptr<IConnectionListener>& listener)
{
    FListeners.Add(IConnectionListener::IID, listener);
}

void TConnection::RemoveConnectionListener(const IConnectionListener* listener)
{
    FListeners.Remove(IConnectionListener::IID, listener);
}

void TConnection::AddMessageListener(const std::shared_ptr<IMessageListener>& listener)
{
    FListeners.Add(IMessageListener::IID, listener);
}

void TConnection::RemoveMessageListener(const IMessageListener* listener)
{
    FListeners.Remove(IMessageListener::IID, listener);
}

void TConnection::SetTransport(std::unique_ptr<TTransport> transport)
{
    if (FTransport || !transport)
        return;
    FTransport = std::move(transport);
    FTransport->setParent(nullptr); // owned here, not by a QObject parent
}

void TConnection::RegisterProbeMessage(std::unique_ptr<TCommMessage> message)
{
    if (message)
        ProbeList().push_back(std::move(message));
}

const std::vector<std::unique_ptr<TCommMessage>>& TConnection::ProbeMessages()
{
    return ProbeList();
}

void TConnection::ClearProbeMessages()
{
    ProbeList().clear();
}

void TConnection::FrameReceived(TFramer& framer)
{
    const auto state = FState;
    state->FrameReceived(framer);
}

void TConnection::BadFrame()
{
    const auto state = FState;
    state->BadFrame();
}

void TConnection::DeviceClassChanged(TFramer& framer)
{
    const auto state = FState;
    state->DeviceClassChanged(framer);
}

void TConnection::TransportStateChanged(TTransport& sender, TTransportTransition change)
{
    qCDebug(lcConnection) << "transport" << sender.GetDisplayName() << "change" << change;
    const auto state = FState;
    state->TransportStateChanged(sender, change);
}

void TConnection::TransportData()
{
    // A listener's modal dialog may let more data arrive while the framers
    // still work on earlier bytes; the running call takes it next, in order.
    if (FReceiving)
        return;
    FReceiving = true;
    const auto done = qScopeGuard([this] { FReceiving = false; });
    // Drains the transport until ReadData gives an empty batch; each batch goes to every framer
    // while none is adopted, so any format can recognise the head.
    for (TCommBytes bytes = FTransport->ReadData(); !bytes.isEmpty(); bytes = FTransport->ReadData()) {
        if (FCurrentFramer) {
            FCurrentFramer->Receive(bytes);
        } else {
            for (TFramer* framer : FFramers)
                framer->Receive(bytes);
        }
    }
}

void TConnection::SetFramer(TFramer* framer)
{
    FCurrentFramer = framer;
    for (TFramer* each : FFramers) {
        // Each framer but the adopted one is put on standby, which trims its queue; with null, all
        // of them are.
        each->SetStandby(each != framer);
        // Unadopted framers lose their callbacks once one is adopted, so their frames and class
        // changes no longer reach the state.
        if (!framer || each == framer) {
            each->onGoodFrame = [this](TFramer& sender) { FrameReceived(sender); };
            each->onBadFrame = [this](TFramer&) { BadFrame(); };
            each->onDeviceClassChange = [this](TFramer& sender) { DeviceClassChanged(sender); };
        } else {
            each->onGoodFrame = nullptr;
            each->onBadFrame = nullptr;
            each->onDeviceClassChange = nullptr;
        }
    }
}

void TConnection::SwitchState(std::shared_ptr<TDefaultConnectionState> next)
{
    // The old state may still be running the operation that replaced it;
    // whoever called it keeps it alive until then, silenced.
    const auto old = std::exchange(FState, std::move(next));
    old->Retire();
}

void TConnection::Broadcast(quint8 kind, qint32 deviceClass, qint32 deviceSubclass, const QString& reason)
{
    qCDebug(lcConnection) << "connection event" << kind << deviceClass << deviceSubclass << reason;
    const TConnectionEvent event(this, kind, deviceClass, deviceSubclass, reason);
    FListeners.Broadcast<IConnectionListener>([&](IConnectionListener& listener) { listener.ConnectionEvent(event); });
}

void TConnection::BroadcastMessagesWaiting()
{
    // No message rides on the event; listeners fetch the messages with NextMessage.
    const TMessageEvent event(this, nullptr, meMessagesWaiting);
    FListeners.Broadcast<IMessageListener>([&](IMessageListener& listener) { listener.MessageEvent(event); });
}

void TConnection::AttachTransport()
{
    // Set on activation and cleared by DetachTransport on deactivation, so an inactive connection
    // ignores the transport's callbacks.
    FTransport->onData = [this](TTransport&) { TransportData(); };
    FTransport->onStateChange = [this](TTransport& sender, TTransportTransition change) {
        TransportStateChanged(sender, change);
    };
}

void TConnection::DetachTransport()
{
    FTransport->onData = nullptr;
    FTransport->onStateChange = nullptr;
}
