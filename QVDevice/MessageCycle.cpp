#include "MessageCycle.h"

#include "Exception.h"
#include "Timer.h"

#include <QPointer>

TMessageCycle::TMessageCycle(QObject* owner)
    : QObject(owner), FTimer(new TTimer(this))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(1000);
    FTimer->SetOnTimer([this] { TimerTick(); });
}

TMessageCycle::~TMessageCycle() = default;

TCommBytes TMessageCycle::NextMessage() const
{
    return FIndex >= 0 && FIndex < Count() ? FSteps[FIndex].request : TCommBytes();
}

void TMessageCycle::SetTimeOut(int ms)
{
    if (ms <= 0)
        FTimer->SetEnabled(false);
    else
        FTimer->SetInterval(ms);
}

int TMessageCycle::GetTimeOut() const
{
    return FTimer->Interval();
}

void TMessageCycle::SetRetries(int retries)
{
    FRetries = retries > 0 ? retries : 0;
}

int TMessageCycle::GetRetries() const
{
    return FRetries;
}

void TMessageCycle::SetActive(bool active)
{
    if (!active) {
        FTimer->SetEnabled(false);
        FActive = false;
        return;
    }
    if (FActive || FSteps.empty())
        return;
    PrepareRun();
    HandleReply(TCommBytes(), TBits());
}

bool TMessageCycle::GetActive() const
{
    return FActive;
}

void TMessageCycle::HandleReply(const TCommBytes& data, const TBits& attributes)
{
    if (!FActive)
        return;
    const TCommBytes expected = FIndex >= 0 ? FSteps[FIndex].reply : TCommBytes();
    if (!data.startsWith(expected))
        return;
    FAttributes.Include(attributes);
    if (FIndex == Count() - 1) {
        Succeed();
        return;
    }
    ++FIndex;
    FTries = 0;
    RestartTimer();
    DoNextMessageReady();
}

void TMessageCycle::Clear()
{
    FIndex = -1;
    FTries = 0;
    SetActive(false);
    FSteps.clear();
}

void TMessageCycle::Add(const TCommBytes& request, const TCommBytes& reply)
{
    FSteps.push_back({request, reply});
}

void TMessageCycle::Fail()
{
    SetActive(false);
    Raise(onFailure);
}

void TMessageCycle::Succeed()
{
    SetActive(false);
    Raise(onSuccess);
}

void TMessageCycle::DoNextMessageReady()
{
    Raise(onNextMessageReady);
}

void TMessageCycle::TimerTick()
{
    ++FTries;
    if (FRetries < FTries) {
        Fail();
        return;
    }
    RestartTimer();
    DoNextMessageReady();
}

void TMessageCycle::PrepareRun()
{
    FIndex = -1;
    FTries = 0;
    FAttributes.ClearAll();
    FActive = true;
}

// The time-out runs from the send. It is armed before the request is
// announced, so that a handler that stops the cycle also stops the timer.
void TMessageCycle::RestartTimer()
{
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
}

void TMessageCycle::Raise(const TNotifyEvent& event)
{
    // The handler may assign a new one or free this cycle during the call.
    if (const TNotifyEvent handler = event; handler)
        handler(*this);
}

TPostponedCycle::TPostponedCycle(QObject* owner) : TMessageCycle(owner)
{
}

void TPostponedCycle::Postpone(TMessageCycle* first)
{
    if (FFirst || !first)
        return;
    FFirst = first;
    if (first != this)
        first->setParent(this);
    FSavedFailure = first->onFailure;
    FSavedSuccess = first->onSuccess;
    first->onFailure = [this](TMessageCycle& sender) { FirstFailed(sender); };
    first->onSuccess = [this](TMessageCycle& sender) { FirstSucceeded(sender); };
}

void TPostponedCycle::FirstFailed(TMessageCycle& sender)
{
    FirstEnded(sender, FSavedFailure, "Forbidden postponed cycle failure state.");
}

void TPostponedCycle::FirstSucceeded(TMessageCycle& sender)
{
    FirstEnded(sender, FSavedSuccess, "Forbidden postponed cycle success state.");
}

void TPostponedCycle::FirstEnded(TMessageCycle& sender, const TNotifyEvent& saved, const char* forbidden)
{
    Assert(Waiting(), forbidden, "QVDevice/MessageCycle");
    // Done before the first cycle's own handler runs: whatever that handler
    // does to this cycle (stop, start, free it) meets a plain cycle.
    const QPointer<TMessageCycle> first = FFirst;
    FFirst = this;
    const QPointer<TPostponedCycle> alive = this;
    if (const TNotifyEvent handler = saved; handler)
        handler(sender);
    if (!alive)
        return; // the first cycle went with it, being its child
    delete first.data();
    if (RunPending())
        HandleReply(TCommBytes(), TBits());
}

void TPostponedCycle::SetActive(bool active)
{
    if (!Waiting()) {
        TMessageCycle::SetActive(active);
        return;
    }
    // Own state first: the first cycle may end at once when it starts.
    if (!active)
        TMessageCycle::SetActive(false);
    else if (!GetActive())
        PrepareRun();
    FFirst->SetActive(active);
}

void TPostponedCycle::HandleReply(const TCommBytes& data, const TBits& attributes)
{
    if (Waiting())
        FFirst->HandleReply(data, attributes);
    else
        TMessageCycle::HandleReply(data, attributes);
}
