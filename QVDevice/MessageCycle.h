#pragma once

#include "Bits.h"
#include "CommMessage.h"

#include <QObject>

#include <functional>
#include <vector>

class TTimer;

// A timetable of request/reply exchanges with a device: each step is a
// request and the prefix its reply must start with. The cycle does not talk
// to the line itself. It raises onNextMessageReady whenever the current
// request is to go out (first time and every retry); its owner sends
// NextMessage() and hands every decoded reply, with the attributes the
// decoding changed, to HandleReply. A step that times out more often than
// the retries allow fails the cycle; the reply to the last step ends it with
// success. The attributes of the matching replies are collected so that the
// owner can announce one run's changes at once.
//
// The cycle raises each notification as the last thing it does and calls a
// copy of the handler, so a handler may replace itself, stop or restart the
// cycle, or free it.
class TMessageCycle : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TMessageCycle& sender)>;

    // Inactive and empty, retries 1, time-out 1000 ms.
    explicit TMessageCycle(QObject* owner = nullptr);
    ~TMessageCycle() override;

    // A step ran out of retries; the cycle has already stopped.
    TNotifyEvent onFailure;
    // The last step was answered; the cycle has already stopped and
    // GetAttributes still holds the run's attributes.
    TNotifyEvent onSuccess;
    // NextMessage() is to be sent now.
    TNotifyEvent onNextMessageReady;

    // The request of the current step; empty before the first.
    TCommBytes NextMessage() const;
    // A copy of the attributes collected in the current or last run.
    TBits GetAttributes() const { return FAttributes; }

    // Reply time-out of every step. A value <= 0 only stops the running
    // timer for the current step; the interval stays and the next step
    // starts the timer with it again.
    virtual void SetTimeOut(int ms);
    virtual int GetTimeOut() const;
    // Resends allowed per step; negative values count as 0.
    virtual void SetRetries(int retries);
    virtual int GetRetries() const;
    // true starts an inactive cycle that has steps at its first step, with
    // the attributes cleared, and sends the first request; it does nothing
    // otherwise. false stops the cycle without raising anything.
    virtual void SetActive(bool active);
    virtual bool GetActive() const;

    // A decoded reply: it counts when it starts with the current step's
    // prefix (an empty prefix matches anything). Other replies, and any
    // reply while inactive, are ignored and the time-out keeps running.
    virtual void HandleReply(const TCommBytes& data, const TBits& attributes);
    // Stops the cycle and drops every step.
    virtual void Clear();
    // Appends a step; while running, the timetable grows.
    virtual void Add(const TCommBytes& request, const TCommBytes& reply);

protected:
    virtual void Fail();
    virtual void Succeed();
    virtual void DoNextMessageReady();
    virtual void TimerTick();

    // Marks a run as begun before its first request goes out.
    void PrepareRun();
    // Active, but the first request of the run has not gone out yet.
    bool RunPending() const { return FActive && FIndex == -1; }

private:
    struct TStep {
        TCommBytes request;
        TCommBytes reply;
    };

    int Count() const { return static_cast<int>(FSteps.size()); }
    void RestartTimer();
    void Raise(const TNotifyEvent& event);

    TTimer* FTimer; // child
    int FRetries = 1;
    int FIndex = -1;
    int FTries = 0;
    bool FActive = false;
    std::vector<TStep> FSteps;
    TBits FAttributes;
};

// A cycle that lets another, already running cycle finish before its own
// steps start. While it waits, replies and SetActive go to the first cycle;
// when that one ends either way, its own handler hears of it as before, it
// is freed, and this cycle, if active, sends its first request.
class TPostponedCycle : public TMessageCycle {
    Q_OBJECT
public:
    explicit TPostponedCycle(QObject* owner = nullptr);

    // Waits for first, which becomes a child of this cycle and reports its
    // end here instead of to its own onFailure and onSuccess. Only the first
    // call counts; a null cycle is ignored.
    void Postpone(TMessageCycle* first);
    // The first cycle's end. Anything else, such as the end of a cycle
    // postponed behind itself, is a programming error.
    void FirstFailed(TMessageCycle& sender);
    void FirstSucceeded(TMessageCycle& sender);

    void SetActive(bool active) override;
    void HandleReply(const TCommBytes& data, const TBits& attributes) override;

private:
    bool Waiting() const { return FFirst && FFirst != this; }
    void FirstEnded(TMessageCycle& sender, const TNotifyEvent& saved, const char* forbidden);

    // Null before Postpone; this cycle itself once the first one is done.
    TMessageCycle* FFirst = nullptr;
    TNotifyEvent FSavedFailure;
    TNotifyEvent FSavedSuccess;
};
