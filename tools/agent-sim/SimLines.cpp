#include "SimLines.h"

#include "SimAgent.h"
#include "TimeSource.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstdio>

namespace {

constexpr int MessageTimeoutMs = 500;
constexpr int MaxFramePayload = 254;

} // namespace

void TSimSerialLine::Feed(const QByteArray& bytes)
{
    const QDateTime now = TTimeSource::Current().Now();
    // A frame that paused too long is dropped, as the configurator does.
    if (FLastByte.isValid() && FLastByte.msecsTo(now) >= MessageTimeoutMs)
        FReceiver.Reset();
    FLastByte = now;
    for (const char byte : bytes) {
        if (FReceiver.Feed(static_cast<quint8>(byte)) != frComplete)
            continue;
        const QByteArray answer = FAgent.Answer(FReceiver.TakePayload());
        if (answer.size() > MaxFramePayload)
            std::fprintf(stderr, "answer of %lld bytes does not fit a frame; not sent\n",
                         static_cast<long long>(answer.size()));
        else if (!answer.isEmpty() && Write)
            Write(BuildFrame(f68LLLL68LL_BS16, answer));
    }
}

TSimUdpLine::TSimUdpLine(TSimAgent& agent, QObject* parent)
    : QObject(parent), FAgent(agent), FSocket(new QUdpSocket(this))
{
    connect(FSocket, &QUdpSocket::readyRead, this, &TSimUdpLine::ReadDatagrams);
}

bool TSimUdpLine::Bind(const QHostAddress& address, quint16 port)
{
    return FSocket->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

QString TSimUdpLine::ErrorText() const
{
    return FSocket->errorString();
}

void TSimUdpLine::ReadDatagrams()
{
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        const QByteArray answer = FAgent.Answer(datagram.data());
        if (!answer.isEmpty())
            FSocket->writeDatagram(answer, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}
