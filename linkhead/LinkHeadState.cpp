#include "LinkHeadState.h"

#include "Connection.h"
#include "MessageCycle.h"
#include "MessageInterpreters.h"

TLinkHeadState::TLinkHeadState(TLinkHead& linkHead) : FLinkHead(linkHead)
{
    // The new cycle is current before the old one goes, so that nothing can
    // reach the freed one through the link head.
    TMessageCycle* old = linkHead.GetCycle();
    linkHead.HookCycle(new TMessageCycle(&linkHead));
    delete old;
}

void TLinkHeadState::CreateInterpreter()
{
    FLinkHead.SetInterpreter(std::make_unique<TDefaultMessageInterpreter>(&FLinkHead));
}

void TLinkHeadState::CycleSucceeded(TMessageCycle& sender)
{
    FLinkHead.NotifyLinkHeadListeners(TLinkHeadEvent(&FLinkHead, sender.GetAttributes()));
}

void TLinkHeadState::NextMessageReady(TMessageCycle& sender)
{
    if (TConnection* connection = FLinkHead.GetConnection())
        connection->Send(TCommMessage(sender.NextMessage()));
}

void TLinkHeadState::SignalsUnknown()
{
    for (TSignalStatus* signal : {&FFreeSpaceReceive, &FFreeSpaceTransmit, &FFiberReceive, &FFiberTransmit})
        signal->SetValue(TSignalStatus::UnknownSignal);
}
