#pragma once

#include "FutureFramer.h"
#include "HeadProbes.h"
#include "RequestReplyHead.h"
#include "ScriptedTransport.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <algorithm>
#include <functional>

// A line whose far end answers every frame the connection writes.
class TAnsweringLine : public TScriptedTransport {
public:
    void SendBytes(const TCommBytes& bytes) override
    {
        TScriptedTransport::SendBytes(bytes);
        if (onSent)
            onSent(bytes);
    }
    std::function<void(const TCommBytes&)> onSent;
};

// A link head on a polling connection in future frames, with a simulated
// 155 head at the far end of the line, all on the virtual clock. Requests
// are read back from the frames written; their answers arrive 10 ms later.
// The trace reads "@400 0E" for a request and "@1210 event 17"
// for a link head event, in virtual milliseconds from the start.
class THeadOnLine {
    TVirtualClock& FClock;
    const QDateTime FStart;

public:
    THeadOnLine(TVirtualClock& clock, const TSimHeadOptions& options)
        : FClock(clock), FStart(clock.Now()), simulated(options), FLog(std::make_shared<TEventLog>())
    {
        answer = [this](const TCommBytes& request) { return simulated.Answer(request); };
        auto line = std::make_unique<TAnsweringLine>();
        FLine = line.get();
        FLine->onSent = [this](const TCommBytes& bytes) { Sent(bytes); };
        TGivenTransport chooser(std::move(line));
        FConnection = std::make_unique<TConnection>(chooser);
        FLog->onEvent = [this](const TLinkHeadEvent&) { Note(QStringLiteral("event ") + FLog->events.last()); };
        FAnswerTimer.SetEnabled(false);
        FAnswerTimer.SetOnTimer([this] { DeliverAnswers(); });
        head.AddLinkHeadListener(FLog);
    }
    ~THeadOnLine() { head.SetConnection(nullptr); }

    // The head answers the probe and is found; the link head, attached to
    // the open connection, is told of it and chooses its model.
    void Find(qint32 deviceClass = 2, qint32 subclass = 1)
    {
        FConnection->SetActive(true);
        FLine->Deliver(FFramer.Frame(TCommMessage(answer(Bytes(QStringLiteral("04"))))));
        head.SetConnection(FConnection.get());
        head.ConnectionEvent(TConnectionEvent(FConnection.get(), ceDeviceFound, deviceClass, subclass));
    }

    void Run(int ms) { FClock.Advance(ms); }

    // The trace lines from fromMs on.
    QStringList TraceFrom(int fromMs) const
    {
        QStringList lines;
        for (const QString& line : trace)
            if (line.mid(1, line.indexOf(QLatin1Char(' ')) - 1).toInt() >= fromMs)
                lines << line;
        return lines;
    }
    // The requests of the trace, without times.
    QStringList Requests(int fromMs = 0) const
    {
        QStringList requests;
        for (const QString& line : TraceFrom(fromMs))
            if (!line.contains(QLatin1String("event")))
                requests << line.section(QLatin1Char(' '), 1);
        return requests;
    }
    int Now() const { return static_cast<int>(FStart.msecsTo(FClock.Now())); }
    TConnection& Connection() { return *FConnection; }

    TLinkHead head;
    TRequestReplyHead simulated;
    // What the far end answers; empty: nothing.
    std::function<TCommBytes(const TCommBytes& request)> answer;
    QStringList trace;

private:
    void Note(const QString& what) { trace << QStringLiteral("@%1 %2").arg(Now()).arg(what); }

    void Sent(const TCommBytes& bytes)
    {
        FRequests.Receive(bytes);
        while (FRequests.HasMessage()) {
            const TCommBytes request = FRequests.NextMessage()->Data;
            Note(THexBin::BinToHex(request));
            const TCommBytes reply = answer(request);
            if (reply.isEmpty())
                continue;
            FAnswers.append({Now() + LatencyMs, FFramer.Frame(TCommMessage(reply))});
            if (!FAnswerTimer.Enabled())
                ArmAnswerTimer();
        }
    }

    // Delivering one answer may send the next request and queue its answer.
    void DeliverAnswers()
    {
        while (!FAnswers.isEmpty() && FAnswers.first().dueMs <= Now())
            FLine->Deliver(FAnswers.takeFirst().frame);
        ArmAnswerTimer();
    }

    void ArmAnswerTimer()
    {
        FAnswerTimer.SetEnabled(false);
        if (FAnswers.isEmpty())
            return;
        FAnswerTimer.SetInterval(std::max(1, FAnswers.first().dueMs - Now()));
        FAnswerTimer.SetEnabled(true);
    }

    std::shared_ptr<TEventLog> FLog;
    TAnsweringLine* FLine = nullptr; // owned by the connection
    std::unique_ptr<TConnection> FConnection;
    TFutureFramer FFramer;   // the far end's frames
    TFutureFramer FRequests; // reads back what the connection wrote
    static constexpr int LatencyMs = 10;
    struct TAnswer {
        int dueMs;
        TCommBytes frame;
    };
    QList<TAnswer> FAnswers; // in the order they are due
    TTimer FAnswerTimer;
};
