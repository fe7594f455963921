/*
 * Drives one simulated head from a one-second timer and from bytes that arrive on the line.
 * Received bytes pass through the model's framer, and each decoded request goes to the head. Each
 * reply or status is framed and filtered by the fault settings before it is written. FSeconds,
 * advanced only by Tick, is the clock that the faults read.
 */
#include "Simulator.h"

#include "RawLine.h"
#include "TimeSource.h"

TLinkHeadSimulator::TLinkHeadSimulator(TRawLine& line, TSimModel model, TSimFaults faults, quint32 seed)
    : FLine(line), FModel(std::move(model)), FFaults(faults), FRandom(seed)
{
    // The destructor clears this callback again, so a line that outlives the simulator never calls
    // into it.
    FLine.OnReceived = [this](const QByteArray& bytes) { Received(bytes); };
    FTimer.SetInterval(1000);
    FTimer.SetOnTimer([this] { Tick(); });
}

TLinkHeadSimulator::~TLinkHeadSimulator()
{
    FLine.OnReceived = nullptr;
}

void TLinkHeadSimulator::Tick()
{
    ++FSeconds;
    // The count is raised before the check, so with hangUpAfter 3 the ticks at seconds 1 and 2
    // still send status and the third tick hangs up.
    if (FFaults.hangUpAfter >= 0 && FSeconds >= FFaults.hangUpAfter) {
        FTimer.SetEnabled(false);
        FLine.HangUp();
        if (OnHungUp)
            OnHungUp();
        return;
    }
    const TCommBytes status = FModel.head->Status();
    if (!status.isEmpty())
        Send(status);
}

void TLinkHeadSimulator::Received(const TCommBytes& bytes)
{
    // Like a real head, start afresh after a pause: our three probe formats
    // would otherwise keep a parser out of step.
    const QDateTime now = TTimeSource::Current().Now();
    if (FLastReceived.isValid() && FLastReceived.msecsTo(now) > ResyncPauseMs)
        FModel.framer->Reset();
    FLastReceived = now;
    FModel.framer->Receive(bytes);
    while (FModel.framer->HasMessage()) {
        const TCommBytes request = FModel.framer->NextMessage()->Data;
        if (OnRequest)
            OnRequest(request);
        const TCommBytes answer = FModel.head->Answer(request);
        if (!answer.isEmpty())
            Send(answer);
    }
}

void TLinkHeadSimulator::Send(const TCommBytes& data)
{
    if (Silent())
        return;
    TCommBytes frame = FModel.framer->Frame(TCommMessage(data));
    // Dropped frames still count, so with dropEvery 3 the third, sixth and ninth built frames go
    // missing; messages held back by silence are never built.
    ++FFramesBuilt;
    if (FFaults.dropEvery > 0 && FFramesBuilt % FFaults.dropEvery == 0)
        return;
    if (FFaults.corruptProbability > 0 && FRandom.generateDouble() < FFaults.corruptProbability) {
        const auto at = static_cast<qsizetype>(FRandom.bounded(static_cast<quint32>(frame.size())));
        // XOR with a value from 1 to 255 always changes the chosen byte.
        frame[at] = static_cast<char>(frame[at] ^ (1 + FRandom.bounded(255)));
    }
    FLine.Write(frame);
    ++FFramesSent;
}

bool TLinkHeadSimulator::Silent() const
{
    if (FFaults.silentAfter < 0 || FSeconds < FFaults.silentAfter)
        return false;
    // The head is silent from silentAfter for silentFor seconds: silent after 5 for 3 means
    // seconds 5, 6 and 7, and it speaks again at 8.
    return FFaults.silentFor < 0 || FSeconds < FFaults.silentAfter + FFaults.silentFor;
}
