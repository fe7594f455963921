/*
 * Runs the 155 model's request and reply protocol. Each operation takes a cycle from NewCycle,
 * adds steps to it with Step (a hex request and the hex prefix of its reply), then activates it.
 * NewCycle makes that cycle current: it queues behind a running cycle, or replaces an idle one,
 * which is deleted. Mode commands pick their steps from the current test mode and loopback, and
 * StartCommand ends them with the status steps and a failure callback.
 */
#include "LinkHead155.h"

#include "HexBin.h"
#include "MessageCycle.h"
#include "MessageInterpreters.h"

namespace {

// A step written as hex: request, then the prefix its reply starts with.
void Step(TMessageCycle& cycle, const char* request, const char* reply)
{
    cycle.Add(THexBin::HexToBin(QString::fromLatin1(request)), THexBin::HexToBin(QString::fromLatin1(reply)));
}

} // namespace

T155LinkHeadState::T155LinkHeadState(TLinkHead& linkHead) : TLinkHeadState(linkHead)
{
    // Identify's cycle is still active when ReadVersions asks for one, so the version reads queue
    // behind it.
    SignalsUnknown();
    Identify();
    ReadVersions();
    GetTemperature().SetRange(-50, 80);
}

bool T155LinkHeadState::IsLinkUp()
{
    // Idle, unknown, no signal and not available all count as down.
    return GetFreeSpaceReceive().Is(TSignalStatus::DataSignal) || GetFreeSpaceReceive().Is(TSignalStatus::TestSignal);
}

bool T155LinkHeadState::SetLoopback(const TLoopbackStatus& requested)
{
    const TLoopbackStatus& loopback = GetLoopback();
    if (GetTestMode().Is(TTestModeStatus::TestMode) || loopback.Is(TLoopbackStatus::LoopbackTransition))
        return false;
    const bool toLocal = requested.Is(TLoopbackStatus::LocalLoopback);
    const bool toRemote = requested.Is(TLoopbackStatus::RemoteLoopback);
    const bool toData = requested.Is(TLoopbackStatus::DataPassthrough);
    // From data passthrough, only local or remote loopback may be asked for.
    if (loopback.Is(TLoopbackStatus::DataPassthrough) && !toLocal && !toRemote)
        return false;
    // AddRemoteOn later sets 9 retries and 1000 ms for the whole cycle.
    TMessageCycle& cycle = NewCycle(3, 2000);
    if (loopback.Is(TLoopbackStatus::DataPassthrough)) {
        if (toLocal)
            Step(cycle, "02 02 02", "82 02 02");
        else
            AddRemoteOn(cycle);
    } else if (loopback.Is(TLoopbackStatus::LocalLoopback) && (toData || toRemote)) {
        // Example, local to remote: this step, then the two remote-on steps, then the status
        // steps.
        Step(cycle, "02 02 03", "82 02 03");
        if (toRemote)
            AddRemoteOn(cycle);
    } else if (loopback.Is(TLoopbackStatus::RemoteLoopback) && (toData || toLocal)) {
        AddRemoteOff(cycle);
        if (toLocal)
            Step(cycle, "02 02 02", "82 02 02");
    }
    // A request equal to the current loopback matches no branch, so the cycle only reads the
    // statuses, and true is still returned.
    StartCommand(cycle);
    return true;
}

bool T155LinkHeadState::SetTestMode(const TTestModeStatus& requested)
{
    const TTestModeStatus& testMode = GetTestMode();
    const TLoopbackStatus& loopback = GetLoopback();
    if (requested.Equals(testMode) || loopback.Is(TLoopbackStatus::LoopbackTransition))
        return false;
    const bool inTest = testMode.Is(TTestModeStatus::TestMode);
    const bool inCableTest = testMode.Is(TTestModeStatus::CableTestMode);
    const bool inSystemTest = testMode.Is(TTestModeStatus::ActiveSystemTestMode);
    const bool local = loopback.Is(TLoopbackStatus::LocalLoopback);
    const bool remote = loopback.Is(TLoopbackStatus::RemoteLoopback);
    const bool passthrough = loopback.Is(TLoopbackStatus::DataPassthrough);
    // Remote-on or remote-off steps raise these values for the whole cycle.
    TMessageCycle& cycle = NewCycle(2, 400);
    // Command 03 switches the test pattern: 02 on, 03 off.
    switch (requested.GetValue()) {
    // Example from data mode in passthrough: the remote-on steps, then pattern on, then the status
    // steps, at 9 retries and 1000 ms.
    case TTestModeStatus::ActiveSystemTestMode:
        if (inTest || inCableTest)
            Step(cycle, "03 03", "83 03");
        if (local)
            Step(cycle, "02 02 03", "82 02 03");
        if (local || passthrough || inTest)
            AddRemoteOn(cycle);
        Step(cycle, "03 02", "83 02");
        break;
    case TTestModeStatus::CableTestMode:
        if (inTest || inSystemTest)
            Step(cycle, "03 03", "83 03");
        if (remote)
            AddRemoteOff(cycle);
        // Cable test adds the passthrough-to-local step when leaving a test pattern, remote
        // loopback or passthrough.
        if (inTest || remote || passthrough)
            Step(cycle, "02 02 02", "82 02 02");
        Step(cycle, "03 02", "83 02");
        break;
    case TTestModeStatus::TestMode:
    case TTestModeStatus::DataMode:
        if (inCableTest || inSystemTest)
            Step(cycle, "03 03", "83 03");
        if (local)
            Step(cycle, "02 02 03", "82 02 03");
        else if (remote)
            AddRemoteOff(cycle);
        if (requested.Is(TTestModeStatus::TestMode))
            Step(cycle, "03 02", "83 02");
        else
            Step(cycle, "03 03", "83 03");
        break;
    default:
        // Test transition and not available add no mode steps, yet the cycle still starts and true
        // is returned.
        break;
    }
    StartCommand(cycle);
    return true;
}

bool T155LinkHeadState::IsAllowed(const TStatusType& requested)
{
    const bool oldFirmware = HasOldFirmware();
    // Asked with the state's own statuses: may the mode be changed at all?
    if (&requested == &GetLoopback())
        return !oldFirmware;
    if (&requested == &GetTestMode())
        return true;
    // The identity checks come first, so they are answered even during a loopback change.
    if (GetLoopback().Is(TLoopbackStatus::LoopbackTransition) || GetLoopback().Is(TLoopbackStatus::LocalAirLoopback))
        return false;
    if (const auto* loopback = dynamic_cast<const TLoopbackStatus*>(&requested)) {
        if (loopback->IsNotAvailable() || loopback->Is(TLoopbackStatus::LocalAirLoopback))
            return false;
        // Old firmware allows any remaining loopback except remote; newer firmware allows local or
        // remote only from data mode.
        if (oldFirmware)
            return !loopback->Is(TLoopbackStatus::RemoteLoopback);
        if (loopback->Is(TLoopbackStatus::LocalLoopback) || loopback->Is(TLoopbackStatus::RemoteLoopback))
            return GetTestMode().Is(TTestModeStatus::DataMode);
        return true;
    }
    if (const auto* testMode = dynamic_cast<const TTestModeStatus*>(&requested)) {
        if (testMode->IsNotAvailable())
            return false;
        if (testMode->Is(TTestModeStatus::CableTestMode)) {
            const TStringStatus& serialNumber = LinkHead().GetSerialNumberStatus();
            const QString& text = serialNumber.GetString();
            // Index 6 is the seventh character; a missing or shorter serial number allows the
            // cable test.
            return serialNumber.IsNotAvailable() || text.size() < 7 || text[6] != QLatin1Char('S');
        }
        return !(testMode->Is(TTestModeStatus::ActiveSystemTestMode) && oldFirmware);
    }
    return true;
}

void T155LinkHeadState::CreateInterpreter()
{
    LinkHead().SetInterpreter(std::make_unique<TFutureMessageInterpreter>(&LinkHead()));
}

void T155LinkHeadState::Poll()
{
    const TMessageCycle* current = LinkHead().GetCycle();
    // With an update interval of zero the poll is never skipped, and it queues behind the running
    // cycle.
    if (current && current->GetActive() && LinkHead().GetUpdateInterval() != 0)
        return;
    // A head found again by a status reply has not told its serial number,
    // and the connection's own identity poll goes out only on an idle line.
    if (!FIdentityTold)
        AskIdentity();
    TMessageCycle& cycle = NewCycle(2, 400);
    AddStatusSteps(cycle);
    cycle.SetActive(true);
}

void T155LinkHeadState::AskIdentity()
{
    TMessageCycle& cycle = NewCycle(2, 400);
    Step(cycle, "04", "84");
    // weak_from_this works only while a shared_ptr owns the state, and a freed state is skipped.
    // Only success sets the flag, so a failed read is asked again at the next Poll.
    cycle.onSuccess = [state = weak_from_this()](TMessageCycle&) {
        if (const auto self = state.lock())
            self->FIdentityTold = true;
    };
    cycle.SetActive(true);
}

void T155LinkHeadState::Identify()
{
    TMessageCycle& cycle = NewCycle(2, 400);
    Step(cycle, "0E", "8E 00");
    cycle.SetActive(true);
}

void T155LinkHeadState::ReadVersions()
{
    TMessageCycle& cycle = NewCycle(2, 400);
    Step(cycle, "09", "89");
    Step(cycle, "0A", "8A");
    Step(cycle, "0B", "8B");
    cycle.SetActive(true);
}

void T155LinkHeadState::ModeChangeFailed(TMessageCycle&)
{
    // Only these two bits are set, so ChangesASignalPath is false for this event.
    TBits attributes = TLinkHeadEvent::NewAttributeSet();
    attributes.SetBit(TLinkHeadEvent::atTestMode);
    attributes.SetBit(TLinkHeadEvent::atLoopback);
    LinkHead().NotifyLinkHeadListeners(TLinkHeadEvent(&LinkHead(), std::move(attributes)));
}

TMessageCycle& T155LinkHeadState::NewCycle(int retries, int timeOutMs)
{
    TLinkHead& head = LinkHead();
    TMessageCycle* current = head.GetCycle();
    TMessageCycle* cycle = nullptr;
    // The running cycle is not freed: the postponed cycle takes it over, and the retries and
    // time-out below go to the postponed cycle.
    if (current && current->GetActive()) {
        auto* postponed = new TPostponedCycle(&head);
        postponed->Postpone(current); // which now belongs to it
        head.HookCycle(postponed);
        cycle = postponed;
    } else {
        cycle = new TMessageCycle(&head);
        // The new cycle is hooked before the old one is deleted, so the link head never points to
        // a freed cycle; deleting null does nothing.
        head.HookCycle(cycle);
        delete current;
    }
    cycle->SetRetries(retries);
    cycle->SetTimeOut(timeOutMs);
    return *cycle;
}

void T155LinkHeadState::AddStatusSteps(TMessageCycle& cycle)
{
    Step(cycle, "0D", "8D");
    Step(cycle, "08", "88");
    Step(cycle, "01", "81");
}

void T155LinkHeadState::AddRemoteOn(TMessageCycle& cycle)
{
    Step(cycle, "02 03 02", "82 03 01");
    Step(cycle, "02 03 01", "82 03 02");
    // Whichever helper runs last sets the retries and time-out for the whole cycle.
    cycle.SetRetries(9);
    cycle.SetTimeOut(1000);
}

void T155LinkHeadState::AddRemoteOff(TMessageCycle& cycle)
{
    Step(cycle, "02 03 03", "82 03 01");
    Step(cycle, "02 03 01", "82 03 03");
    cycle.SetRetries(3);
    cycle.SetTimeOut(2000);
}

void T155LinkHeadState::StartCommand(TMessageCycle& cycle)
{
    AddStatusSteps(cycle);
    // Poll cycles get no failure callback, so only a failed command announces the modes again.
    cycle.onFailure = [state = weak_from_this()](TMessageCycle& sender) {
        if (const auto self = state.lock())
            self->ModeChangeFailed(sender);
    };
    cycle.SetActive(true);
}

bool T155LinkHeadState::HasOldFirmware()
{
    // right(6) of a shorter text returns the whole text, so a shorter version never matches.
    return GetFirmwareVersion().GetText().right(6) == QLatin1String("4.16.2");
}
