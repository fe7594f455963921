#include "ConnectionStates.h"

#include "Framer.h"

#include <utility>

void TDefaultConnectionState::SetActive(bool active)
{
    if (active == GetActive())
        return;
    if (active) {
        FConnection.AttachTransport();
        if (!Transport().GetOpen())
            Transport().SetOpen(true);
    } else {
        // Closing reports ttClosed, which replaces this state.
        if (Transport().GetOpen())
            Transport().SetOpen(false);
        FConnection.DetachTransport();
    }
}

void TInactiveConnectionState::TransportStateChanged(TTransport& sender, TTransportTransition change)
{
    if (&sender != &Transport())
        return;
    if (change == ttOpened) {
        SwitchTo(std::make_shared<TSearchingConnectionState>(FConnection));
        Broadcast(ceSearching);
    } else if (change == ttFailed) {
        // A line that could not be opened (a modem's failed call) is told
        // at once, like one that closed.
        Broadcast(ceClosed, TFramer::NoDeviceClass, 0, sender.CloseReason());
    }
}

void TActiveConnectionState::SetActive(bool active)
{
    if (!active) {
        if (TFramer* framer = CurrentFramer()) {
            framer->SetDeviceClass(TFramer::NoDeviceClass, 0);
            SetFramer(nullptr);
        }
    }
    TDefaultConnectionState::SetActive(active);
}

void TActiveConnectionState::TransportStateChanged(TTransport& sender, TTransportTransition change)
{
    if (&sender != &Transport() || change != ttClosed)
        return;
    SwitchTo(std::make_shared<TInactiveConnectionState>(FConnection));
    Broadcast(ceClosed, TFramer::NoDeviceClass, 0, sender.CloseReason());
}

void TActiveConnectionState::LoseDevice()
{
    // Withdrawing the class counts one more miss, past the threshold.
    if (TFramer* framer = CurrentFramer())
        framer->SetDeviceClass(TFramer::NoDeviceClass, 0);
    SetFramer(nullptr);
    SwitchTo(std::make_shared<TSearchingConnectionState>(FConnection));
    Broadcast(ceDeviceLost);
}

bool TActiveConnectionState::UnfinishedFrameBroke()
{
    TFramer* framer = CurrentFramer();
    return framer && framer->DropUnfinishedFrame();
}

TSearchingConnectionState::TSearchingConnectionState(TConnection& connection)
    : TActiveConnectionState(connection), FProbe(TConnection::ProbeMessages().empty() ? -1 : 0)
{
    // A search starts with no framer adopted: one kept from a line that
    // closed would take the head's frames without ever reporting it found.
    if (TFramer* framer = CurrentFramer()) {
        framer->SetDeviceClass(TFramer::NoDeviceClass, 0);
        SetFramer(nullptr);
    }
    Bind(FProbeTimer, ProbeIntervalMs, &TSearchingConnectionState::ProbeTick);
}

void TSearchingConnectionState::ProbeTick()
{
    const auto& probes = TConnection::ProbeMessages();
    if (probes.empty())
        return;
    const int count = static_cast<int>(probes.size());
    if (FProbe >= 0 && FProbe < count - 1) {
        ++FProbe;
    } else {
        FProbe = 0;
        FFramerIndex = (FFramerIndex + 1) % 3;
    }
    // Already framed: in this state Send writes the bytes as they are.
    FConnection.Send(TCommMessage(Framer(FFramerIndex).Frame(*probes[FProbe])));
}

void TSearchingConnectionState::Send(const TCommMessage& message)
{
    if (!CurrentFramer())
        Transport().SendBytes(message.Data);
}

void TSearchingConnectionState::FrameReceived(TFramer&)
{
    BroadcastMessagesWaiting();
}

void TSearchingConnectionState::DeviceClassChanged(TFramer& framer)
{
    const qint32 deviceClass = framer.DeviceClass();
    const qint32 deviceSubclass = framer.DeviceSubclass();
    std::shared_ptr<TDefaultConnectionState> next;
    if (deviceClass == 1) {
        next = std::make_shared<TListeningConnectionState>(FConnection);
    } else if (deviceClass == 0 || (deviceClass >= 2 && deviceClass <= 8)) {
        const auto& probes = TConnection::ProbeMessages();
        auto poll = FProbe >= 0 && FProbe < static_cast<int>(probes.size())
                        ? std::make_unique<TCommMessage>(*probes[FProbe])
                        : nullptr;
        next = std::make_shared<TPollingConnectionState>(FConnection, std::move(poll));
    } else {
        return;
    }
    SwitchTo(next);
    Broadcast(ceDeviceFound, deviceClass, deviceSubclass);
    // Only now: during the broadcast the connection has no current framer.
    // A listener may have closed the connection meanwhile.
    if (IsCurrent(next.get()))
        SetFramer(&framer);
}

void TSearchingConnectionState::SetActive(bool active)
{
    if (!active)
        FProbeTimer.SetEnabled(false);
    TActiveConnectionState::SetActive(active);
}

TListeningConnectionState::TListeningConnectionState(TConnection& connection)
    : TActiveConnectionState(connection)
{
    Bind(FSilenceTimer, SilenceMs, &TListeningConnectionState::SilenceElapsed);
}

void TListeningConnectionState::FrameReceived(TFramer&)
{
    FSilenceTimer.SetEnabled(false);
    FMissed = 0;
    BroadcastMessagesWaiting();
    if (IsCurrent(this))
        FSilenceTimer.SetEnabled(true);
}

void TListeningConnectionState::BadFrame()
{
    // Timed from the last good frame, one broken frame between two statuses a
    // second apart would add a silent period as well, and the class it
    // withdrew, restored by the next good frame, the miss that loses the head.
    FSilenceTimer.SetEnabled(false);
    Missed();
    if (IsCurrent(this))
        FSilenceTimer.SetEnabled(true);
}

void TListeningConnectionState::SilenceElapsed()
{
    // A head that talks each second is not amid a frame by now.
    if (!UnfinishedFrameBroke())
        Missed();
}

void TListeningConnectionState::Missed()
{
    // The timer keeps running between misses: four silent periods lose the head.
    if (++FMissed == MaxMissed + 1)
        LoseDevice();
}

void TListeningConnectionState::SetActive(bool active)
{
    if (!active) {
        FSilenceTimer.SetEnabled(false);
        FMissed = MaxMissed - 1;
    }
    TActiveConnectionState::SetActive(active);
}

TPollingConnectionState::TPollingConnectionState(TConnection& connection, std::unique_ptr<TCommMessage> pollMessage)
    : TActiveConnectionState(connection), FPollMessage(std::move(pollMessage))
{
    Bind(FPollTimer, PollMs, &TPollingConnectionState::PollTick);
    FReplyTimer.SetEnabled(false);
    Bind(FReplyTimer, ReplyTimeoutMs, &TPollingConnectionState::ReplyOverdue);
}

void TPollingConnectionState::PollTick()
{
    if (FPollMessage)
        FConnection.Send(*FPollMessage);
}

void TPollingConnectionState::Send(const TCommMessage& message)
{
    TFramer* framer = CurrentFramer();
    if (!framer)
        return;
    const TCommBytes frame = framer->Frame(message);
    if (frame.isEmpty())
        return; // refused: nothing went out, so no reply is awaited
    FPollTimer.SetEnabled(false);
    if (!FAwaitingReply)
        FReplyTimer.SetEnabled(false);
    Transport().SendBytes(frame);
    FPollTimer.SetEnabled(true);
    // The reply time-out runs from the first unanswered request.
    if (!FAwaitingReply)
        FReplyTimer.SetEnabled(true);
    FAwaitingReply = true;
}

void TPollingConnectionState::FrameReceived(TFramer&)
{
    FReplyBegun = false;
    FReplyTimer.SetEnabled(false);
    FMissed = 0;
    BroadcastMessagesWaiting();
    FAwaitingReply = false;
}

void TPollingConnectionState::ReplyOverdue()
{
    // A reply on its way may be late on a slow line; at the timer's next
    // tick it is not on its way any more.
    TFramer* framer = CurrentFramer();
    if (framer && framer->InFrame() && !std::exchange(FReplyBegun, true))
        return;
    if (!UnfinishedFrameBroke())
        BadFrame();
}

void TPollingConnectionState::BadFrame()
{
    FReplyBegun = false;
    FReplyTimer.SetEnabled(false);
    FAwaitingReply = false;
    if (++FMissed == MaxMissed + 1)
        LoseDevice();
}

void TPollingConnectionState::SetActive(bool active)
{
    if (!active) {
        Retire();
        FMissed = MaxMissed - 1;
    }
    TActiveConnectionState::SetActive(active);
}

void TPollingConnectionState::Retire()
{
    FPollTimer.SetEnabled(false);
    FReplyTimer.SetEnabled(false);
}
