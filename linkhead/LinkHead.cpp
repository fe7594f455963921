/*
 * Implements a link head device whose behaviour comes from a replaceable model state. A connection
 * event naming a found class and subclass picks one of three model states, or a base state when
 * none fits, and the status getters and commands forward to the current state. Each state change
 * builds a new interpreter and hooks the message cycle again; the cycle's callbacks call back into
 * the head, so they reach whichever state is current when the cycle reports. A lost device stops
 * the cycle, and a closed line also marks the signals unknown. Probe registration builds its
 * request with a future-format interpreter.
 */
#include "LinkHead.h"

#include "Connection.h"
#include "LinkHead155.h"
#include "LinkHead622.h"
#include "MessageCycle.h"
#include "MessageInterpreters.h"

#include <algorithm>

namespace {

// Linear search of a short brace list; e.g. OneOf(5, {1, 2, 5, 6}) is true.
bool OneOf(qint32 value, std::initializer_list<qint32> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The model state for a found head; null when no model fits.
std::shared_ptr<TLinkHeadState> CreateModelState(TLinkHead& head, qint32 deviceClass, qint32 subclass)
{
    // Checked in order, and the first match wins: 1/1 and 2/3 give T20LinkHeadState, 1/2 to 1/7
    // give T622LinkHeadState, and class 2 with subclass 1, 2, 5 or 6, or classes 3 to 8 with
    // subclass 2 or 3, give T155LinkHeadState. A pair such as 2/4 or 9/2 fits none.
    if (deviceClass == 1 && subclass == 1)
        return std::make_shared<T20LinkHeadState>(head);
    if (deviceClass == 1 && subclass >= 2 && subclass <= 7)
        return std::make_shared<T622LinkHeadState>(head);
    if (deviceClass == 2 && OneOf(subclass, {1, 2, 5, 6}))
        return std::make_shared<T155LinkHeadState>(head);
    if (deviceClass == 2 && subclass == 3)
        return std::make_shared<T20LinkHeadState>(head);
    if (deviceClass >= 3 && deviceClass <= 8 && OneOf(subclass, {2, 3}))
        return std::make_shared<T155LinkHeadState>(head);
    return nullptr;
}

} // namespace

TLinkHead::TLinkHead(QObject* owner) : TDevice(owner)
{
    // The raw pointer is taken before the move, since headClass is empty afterwards.
    auto headClass = std::make_unique<TLinkheadClassStatus>(GetDeviceClass());
    FHeadClass = headClass.get();
    SetSubclassStatus(std::move(headClass));
    // Starts in the base state, so FState is set and the getters work before any head is found.
    SetState(nullptr);
}

TLinkHead::~TLinkHead()
{
    // Switches off the connection the head was using, if any, before the head goes.
    if (TConnection* connection = GetConnection())
        connection->SetActive(false);
}

TSignalStatus& TLinkHead::GetFreeSpaceReceive()
{
    // This getter and those below read straight from the current state object, which a later
    // connection event may replace.
    return FState->GetFreeSpaceReceive();
}

TSignalStatus& TLinkHead::GetFreeSpaceTransmit()
{
    return FState->GetFreeSpaceTransmit();
}

TSignalStatus& TLinkHead::GetFiberReceive()
{
    return FState->GetFiberReceive();
}

TSignalStatus& TLinkHead::GetFiberTransmit()
{
    return FState->GetFiberTransmit();
}

TIntegerStatus& TLinkHead::GetTemperature()
{
    return FState->GetTemperature();
}

TSwitchStatus& TLinkHead::GetHeater()
{
    return FState->GetHeater();
}

TTestModeStatus& TLinkHead::GetTestMode()
{
    return FState->GetTestMode();
}

TTestResultStatus& TLinkHead::GetCableTestResult()
{
    return FState->GetCableTestResult();
}

TTestResultStatus& TLinkHead::GetActiveSystemTestResult()
{
    return FState->GetActiveSystemTestResult();
}

TLoopbackStatus& TLinkHead::GetLoopback()
{
    return FState->GetLoopback();
}

TOutputPowerStatus& TLinkHead::GetOutputPower()
{
    return FState->GetOutputPower();
}

TInputPowerStatus& TLinkHead::GetInputPower()
{
    return FState->GetInputPower();
}

TSwitchStatus& TLinkHead::GetAuxiliarySwitch()
{
    return FState->GetAuxiliarySwitch();
}

TStringStatus& TLinkHead::GetFirmwareVersion()
{
    return FState->GetFirmwareVersion();
}

TStringStatus& TLinkHead::GetAuxiliaryText()
{
    return FState->GetAuxiliaryText();
}

TStringStatus& TLinkHead::GetBuildString()
{
    return FState->GetBuildString();
}

TStringStatus& TLinkHead::GetFlashRevision()
{
    return FState->GetFlashRevision();
}

bool TLinkHead::IsLinkUp()
{
    return State()->IsLinkUp();
}

bool TLinkHead::SetTestMode(const TTestModeStatus& requested)
{
    return State()->SetTestMode(requested);
}

bool TLinkHead::SetLoopback(const TLoopbackStatus& requested)
{
    return State()->SetLoopback(requested);
}

bool TLinkHead::IsAllowed(const TStatusType& requested)
{
    return State()->IsAllowed(requested);
}

void TLinkHead::CreateInterpreter()
{
    State()->CreateInterpreter();
}

void TLinkHead::Poll()
{
    State()->Poll();
}

void TLinkHead::CycleSucceeded(TMessageCycle& sender)
{
    State()->CycleSucceeded(sender);
}

void TLinkHead::CycleFailed(TMessageCycle& sender)
{
    State()->CycleFailed(sender);
}

void TLinkHead::NextMessageReady(TMessageCycle& sender)
{
    State()->NextMessageReady(sender);
}

void TLinkHead::ConnectionEvent(const TConnectionEvent& event)
{
    // UnknownProduct means no head is there: the current state is kept, but its message cycle
    // stops.
    if (event.DeviceClass == TDeviceClassStatus::UnknownProduct) {
        StopCycle();
        // Nothing can be known of a head whose line is gone; its last
        // signals would show a link that is not there.
        if (event.Kind == ceClosed)
            FState->SignalsUnknown();
    } else if (auto model = CreateModelState(*this, event.DeviceClass, event.DeviceSubclass)) {
        // A fitting model replaces the state, and Update polls it at once if connected.
        SetState(std::move(model));
        Update();
    } else {
        // A class and subclass that fit no model fall back to the base state, and the cycle stops.
        SetState(nullptr);
        StopCycle();
    }
    // The base device handles the event last, after the state has been matched to it.
    TDevice::ConnectionEvent(event);
}

void TLinkHead::Deactivate()
{
    TDevice::Deactivate();
    StopCycle();
}

void TLinkHead::Update()
{
    // Does nothing while not connected.
    if (IsConnected())
        Poll();
}

void TLinkHead::SetState(std::shared_ptr<TLinkHeadState> state)
{
    // Null selects the base state; the new state then builds its own interpreter, and the existing
    // cycle, if any, is hooked to it again.
    FState = state ? std::move(state) : std::make_shared<TLinkHeadState>(*this);
    CreateInterpreter();
    HookCycle(FCycle);
}

void TLinkHead::HookCycle(TMessageCycle* cycle)
{
    // Null leaves FCycle and its hooks as they were; because SetState passes FCycle, nothing
    // happens here until a cycle has been set.
    if (!cycle)
        return;
    FCycle = cycle;
    // Each goes to the state current when the cycle reports.
    cycle->onFailure = [this](TMessageCycle& sender) { CycleFailed(sender); };
    cycle->onSuccess = [this](TMessageCycle& sender) { CycleSucceeded(sender); };
    cycle->onNextMessageReady = [this](TMessageCycle& sender) { NextMessageReady(sender); };
}

void TLinkHead::AddLinkHeadListener(const std::shared_ptr<ILinkHeadListener>& listener)
{
    Listeners().Add(ILinkHeadListener::IID, listener);
}

void TLinkHead::RemoveLinkHeadListener(const ILinkHeadListener* listener)
{
    Listeners().Remove(ILinkHeadListener::IID, listener);
}

void TLinkHead::NotifyLinkHeadListeners(const TLinkHeadEvent& event) const
{
    Listeners().Broadcast<ILinkHeadListener>([&](ILinkHeadListener& listener) { listener.LinkHeadEvent(event); });
}

void TLinkHead::StopCycle()
{
    // Does nothing when no cycle has been hooked.
    if (FCycle)
        FCycle->SetActive(false);
}

void RegisterLinkHeadProbe()
{
    // The interpreter is built with a null argument only to make the request; request 4 becomes
    // the probe only when BuildRequest returns one.
    const TFutureMessageInterpreter builder(nullptr);
    if (const std::optional<TCommMessage> probe = builder.BuildRequest(4))
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(*probe));
}
