/*
 * Connects the simulated agent to the configurator through two faulty network paths.
 * TSimRemoteAgent passes each incoming message through its inbound path to the agent, then sends
 * the immediate answer and any later answers through its outbound path to a send function.
 * TSimLateSender's 1 ms timer collects the later answers and runs only while some are waiting.
 * TSimSerialLine rebuilds frames from the bytes it is fed and writes framed answers through Write.
 * TSimUdpLine sends each answer to the sender of the most recent datagram.
 */
#include "SimLines.h"

#include "SimAgent.h"
#include "TimeSource.h"
#include "Timer.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstdio>

namespace {

constexpr int MessageTimeoutMs = 500;
constexpr int MaxFramePayload = 254;

} // namespace

TSimLateSender::TSimLateSender(TSimAgent& agent, std::function<void(const QByteArray& answer)> send)
    : FAgent(agent), FSend(std::move(send)), FTimer(std::make_unique<TTimer>())
{
    // The timer starts off. Watch switches it on while the agent holds late answers, and each tick
    // switches it off again once none are left.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(1);
    FTimer->SetOnTimer([this] {
        for (const QByteArray& answer : FAgent.TakeDueAnswers())
            FSend(answer);
        FTimer->SetEnabled(FAgent.LateAnswersWait());
    });
}

TSimLateSender::~TSimLateSender() = default;

void TSimLateSender::Watch()
{
    if (FAgent.LateAnswersWait() && !FTimer->Enabled())
        FTimer->SetEnabled(true);
}

TSimRemoteAgent::TSimRemoteAgent(TSimAgent& agent, const TSimFates& fates,
                                 std::function<void(const QByteArray& answer)> send)
    : FAgent(agent), FIn(fates.In), FOut(fates.Out), FLate(agent, [this](const QByteArray& answer) { FOut.Pass(answer); })
{
    FIn.Deliver = [this](const QByteArray& message) {
        // An empty answer means the agent has nothing to say yet. Watch still runs, so an answer
        // the agent deferred is picked up later.
        if (const QByteArray answer = FAgent.Answer(message); !answer.isEmpty())
            FOut.Pass(answer);
        FLate.Watch();
    };
    FOut.Deliver = std::move(send);
}

void TSimRemoteAgent::Receive(const QByteArray& message)
{
    FIn.Pass(message);
}

TSimSerialLine::TSimSerialLine(TSimAgent& agent, const TSimFaultOptions& faults)
    : FAgent(agent, TSimFates::Drawn(faults), [this](const QByteArray& answer) { Send(answer); })
{
}

void TSimSerialLine::Feed(const QByteArray& bytes)
{
    const QDateTime now = TTimeSource::Current().Now();
    // A frame that paused too long is dropped, as the configurator does.
    if (FLastByte.isValid() && FLastByte.msecsTo(now) >= MessageTimeoutMs)
        FReceiver.Reset();
    FLastByte = now;
    for (const char byte : bytes) {
        if (FReceiver.Feed(static_cast<quint8>(byte)) == frComplete)
            FAgent.Receive(FReceiver.TakePayload());
    }
}

void TSimSerialLine::Send(const QByteArray& answer)
{
    // A payload of 255 bytes or more is only reported on stderr. Answers are also dropped when no
    // Write function has been set.
    if (answer.size() > MaxFramePayload)
        std::fprintf(stderr, "answer of %lld bytes does not fit a frame; not sent\n", static_cast<long long>(answer.size()));
    else if (Write)
        Write(BuildFrame(f68LLLL68LL_BS16, answer));
}

TSimUdpLine::TSimUdpLine(TSimAgent& agent, const TSimFaultOptions& faults, QObject* parent)
    : QObject(parent), FSocket(new QUdpSocket(this)),
      FAgent(agent, TSimFates::Drawn(faults), [this](const QByteArray& answer) { FSocket->writeDatagram(answer, FPeer, FPeerPort); })
{
    connect(FSocket, &QUdpSocket::readyRead, this, &TSimUdpLine::ReadDatagrams);
}

bool TSimUdpLine::Bind(const QHostAddress& address, quint16 port)
{
    return FSocket->bind(address, port, QUdpSocket::DontShareAddress);
}

QString TSimUdpLine::ErrorText() const
{
    return FSocket->errorString();
}

void TSimUdpLine::ReadDatagrams()
{
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        // The peer is overwritten for every datagram, so in a burst from several senders only the
        // last one is kept.
        FPeer = datagram.senderAddress();
        FPeerPort = static_cast<quint16>(datagram.senderPort());
        FAgent.Receive(datagram.data());
    }
}
