#include "DemoTransport.h"

#include "BasicFramer.h"
#include "Translation.h"

#include <QRandomGenerator>

TDemoTransport::TDemoTransport(QObject* parent)
    : TTransport(parent), FFramer(new TBasicFramer(this))
{
    FTimer.SetInterval(TickMs);
    FTimer.SetOnTimer([this] { Tick(); });
}

TDemoTransport::~TDemoTransport()
{
    Shutdown();
}

void TDemoTransport::SetOpen(bool open)
{
    // Report first: the timer must already run while a listener holds the
    // report in a modal dialog until the head is found.
    FLineState = open ? tsOpen : tsClosed;
    DoStateChange(open ? ttOpened : ttClosed);
    // The listener may have closed the line meanwhile.
    FTimer.SetEnabled(FLineState == tsOpen);
}

QString TDemoTransport::GetDisplayName() const
{
    return Tr("622 Mbps Link Head Demo");
}

void TDemoTransport::Tick()
{
    AddReceived(FFramer->Frame(TCommMessage(FHead.Tick(QRandomGenerator::global()->generateDouble()))));
    DoData();
}
