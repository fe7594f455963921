#pragma once

#include "Connection.h"
#include "Timer.h"

// What a connection does with each event; one class per condition. A state
// replaces itself by handing its successor to the connection.
class IConnectionState {
public:
    virtual ~IConnectionState() = default;
    virtual void FrameReceived(TFramer& framer) = 0;
    // A broken frame, or the state's own time-out.
    virtual void BadFrame() = 0;
    virtual void DeviceClassChanged(TFramer& framer) = 0;
    virtual void TransportStateChanged(TTransport& sender, TTransportTransition change) = 0;
    virtual bool GetActive() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool GetOpen() const = 0;
    virtual void Send(const TCommMessage& message) = 0;
};

// Does nothing with frames; (de)activation hooks the transport up or off.
class TDefaultConnectionState : public IConnectionState, public std::enable_shared_from_this<TDefaultConnectionState> {
public:
    explicit TDefaultConnectionState(TConnection& connection) : FConnection(connection) {}

    void FrameReceived(TFramer&) override {}
    void BadFrame() override {}
    void DeviceClassChanged(TFramer&) override {}
    void TransportStateChanged(TTransport&, TTransportTransition) override {}
    bool GetActive() const override { return false; }
    void SetActive(bool active) override;
    bool GetOpen() const override { return false; }
    void Send(const TCommMessage&) override {}

    // Replaced: its timers must not fire any more.
    virtual void Retire() {}

protected:
    TTransport& Transport() const { return *FConnection.FTransport; }
    TFramer* CurrentFramer() const { return FConnection.FCurrentFramer; }
    TFramer& Framer(int kind) const { return *FConnection.FFramers[kind]; }
    void SetFramer(TFramer* framer) { FConnection.SetFramer(framer); }
    void SwitchTo(std::shared_ptr<TDefaultConnectionState> next) { FConnection.SwitchState(std::move(next)); }
    bool IsCurrent(const TDefaultConnectionState* state) const { return FConnection.FState.get() == state; }
    void Broadcast(quint8 kind, qint32 deviceClass = 254, qint32 deviceSubclass = 0, const QString& reason = {})
    {
        FConnection.Broadcast(kind, deviceClass, deviceSubclass, reason);
    }
    void BroadcastMessagesWaiting() { FConnection.BroadcastMessagesWaiting(); }
    // A timer whose handler runs op with this state kept alive.
    template <class State>
    void Bind(TTimer& timer, int intervalMs, void (State::*op)())
    {
        timer.SetInterval(intervalMs);
        timer.SetOnTimer([this, op] {
            const auto keep = shared_from_this();
            (static_cast<State*>(this)->*op)();
        });
    }

    TConnection& FConnection;
};

// Waits for the transport to open.
class TInactiveConnectionState : public TDefaultConnectionState {
public:
    using TDefaultConnectionState::TDefaultConnectionState;
    void TransportStateChanged(TTransport& sender, TTransportTransition change) override;
};

// The transport is open: a closed line ends in the inactive state.
class TActiveConnectionState : public TDefaultConnectionState {
public:
    static constexpr int MaxMissed = 3;

    using TDefaultConnectionState::TDefaultConnectionState;
    bool GetActive() const override { return true; }
    void SetActive(bool active) override;
    void TransportStateChanged(TTransport& sender, TTransportTransition change) override;

protected:
    // The head fell silent: withdraw the framer and search again.
    void LoseDevice();
    // A frame still unfinished when a time-out comes is broken: a spoiled
    // length byte makes it wait for the bytes of the frames after it, and
    // only the next frame would show it. It is dropped now, and its report
    // is the time-out's miss: counted as silence as well, one broken frame
    // would lose a head as two in a row do. True when it was reported.
    bool UnfinishedFrameBroke();
};

// Sends the probes in turn in each format until a framer recognises a head.
class TSearchingConnectionState : public TActiveConnectionState {
public:
    static constexpr int ProbeIntervalMs = 400;

    explicit TSearchingConnectionState(TConnection& connection);
    void FrameReceived(TFramer& framer) override;
    void DeviceClassChanged(TFramer& framer) override;
    void SetActive(bool active) override;
    void Send(const TCommMessage& message) override;
    void Retire() override { FProbeTimer.SetEnabled(false); }

    void ProbeTick();

private:
    TTimer FProbeTimer;
    int FProbe;           // index in the probe list; -1 without probes
    int FFramerIndex = 0; // the format of the next round
};

// A head that sends its status by itself; silence loses it.
class TListeningConnectionState : public TActiveConnectionState {
public:
    static constexpr int SilenceMs = 1500;

    explicit TListeningConnectionState(TConnection& connection);
    void FrameReceived(TFramer& framer) override;
    // A broken frame (or a class change) is a miss, but the head is not
    // silent: the silence is timed anew from it.
    void BadFrame() override;
    void DeviceClassChanged(TFramer&) override { BadFrame(); }
    void SetActive(bool active) override;
    bool GetOpen() const override { return true; }
    void Retire() override { FSilenceTimer.SetEnabled(false); }

private:
    // The silence timer: a period without any frame is a miss.
    void SilenceElapsed();
    void Missed();

    int FMissed = 0;
    TTimer FSilenceTimer;
};

// A head that answers requests: the poll message goes out after a second
// without other requests, and unanswered requests lose the head.
class TPollingConnectionState : public TActiveConnectionState {
public:
    static constexpr int PollMs = 1000;
    static constexpr int ReplyTimeoutMs = 400;

    // Without a poll message only the device's own requests go out.
    TPollingConnectionState(TConnection& connection, std::unique_ptr<TCommMessage> pollMessage);
    void FrameReceived(TFramer& framer) override;
    void BadFrame() override;
    void DeviceClassChanged(TFramer&) override { BadFrame(); }
    void SetActive(bool active) override;
    bool GetOpen() const override { return true; }
    void Send(const TCommMessage& message) override;
    void Retire() override;

    void PollTick();

private:
    // The reply timer: an unanswered request is a miss.
    void ReplyOverdue();

    int FMissed = 0;
    bool FReplyBegun = false; // the reply timer found a reply on its way
    TTimer FPollTimer;
    TTimer FReplyTimer;
    std::unique_ptr<TCommMessage> FPollMessage;
    bool FAwaitingReply = false;
};
