/*
 * Waits by spinning a local event loop until the timer's callback sets FTimeUp; the timer runs
 * only inside Wait.
 */
#include "Sleeper.h"

#include "Exception.h"
#include "Timer.h"

#include <QEventLoop>

TSleeper::TSleeper(QObject* parent)
    : QObject(parent), FTimer(new TTimer(this))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(100);
    FTimer->SetOnTimer([this] { FTimeUp = true; });
}

int TSleeper::Interval() const
{
    return FTimer->Interval();
}

void TSleeper::SetInterval(int ms)
{
    Assert(ms > 0, "Sleeper interval must be above 0", "agent/Sleeper");
    FTimer->SetInterval(ms);
}

void TSleeper::Sleep(int ms)
{
    SetInterval(ms);
    Wait();
}

void TSleeper::Wait()
{
    // FTimeUp stays true after the previous wait; without this reset the loop would return at
    // once.
    FTimeUp = false;
    FTimer->SetEnabled(true);
    QEventLoop loop;
    while (!FTimeUp)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    FTimer->SetEnabled(false);
}
