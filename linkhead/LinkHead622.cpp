#include "LinkHead622.h"

#include "MessageCycle.h"
#include "MessageInterpreters.h"

#include <QPointer>
#include <QScopeGuard>

T622LinkHeadState::T622LinkHeadState(TLinkHead& linkHead) : TLinkHeadState(linkHead)
{
    SignalsUnknown();
    GetInputPower().SetRange(0, 148);
    // An empty request (the head is not asked anything) answered by any message.
    TMessageCycle* cycle = linkHead.GetCycle();
    cycle->Clear();
    cycle->Add(TCommBytes(), TCommBytes());
    cycle->SetTimeOut(1200);
    cycle->SetRetries(1);
    cycle->SetActive(true);
}

bool T622LinkHeadState::IsLinkUp()
{
    const TSignalStatus& received = GetFreeSpaceReceive();
    return !received.Is(TSignalStatus::NoSignal) && !received.IsNotAvailable();
}

void T622LinkHeadState::CreateInterpreter()
{
    LinkHead().SetInterpreter(std::make_unique<T622MessageInterpreter>(&LinkHead()));
}

void T622LinkHeadState::CycleSucceeded(TMessageCycle& sender)
{
    // A listener's dialog may let a new state replace (and free) the cycle;
    // a listener's failure must not end the listening.
    const QPointer<TMessageCycle> cycle = &sender;
    const auto listenOn = qScopeGuard([&cycle] {
        if (cycle)
            cycle->SetActive(true);
    });
    TLinkHeadState::CycleSucceeded(sender);
}

void T622LinkHeadState::CycleFailed(TMessageCycle& sender)
{
    sender.SetActive(true);
}

bool T20LinkHeadState::IsLinkUp()
{
    return GetTestMode().Is(TTestModeStatus::DataMode) && T622LinkHeadState::IsLinkUp();
}

void T20LinkHeadState::CreateInterpreter()
{
    LinkHead().SetInterpreter(std::make_unique<T20MessageInterpreter>(&LinkHead()));
}
