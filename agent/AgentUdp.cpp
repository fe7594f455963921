#include "AgentUdp.h"

#include "AgentLog.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

bool NamesAnyHost(const QHostAddress& address)
{
    if (address.isBroadcast() || address.isMulticast() || address == QHostAddress::AnyIPv4)
        return true;
    const quint32 ip = address.toIPv4Address();
    // Without the agent's netmask, a last octet of 0 or 255 counts as a
    // network or broadcast address.
    if ((ip & 0xFF) == 0 || (ip & 0xFF) == 0xFF)
        return true;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() >= 31)
                continue;
            const quint32 mask = entry.netmask().toIPv4Address();
            const quint32 network = entry.ip().toIPv4Address() & mask;
            if (ip == network || ip == (network | ~mask))
                return true;
        }
    }
    return false;
}

TAgentUdp::TAgentUdp(QObject* parent) : QObject(parent), FSocket(new QUdpSocket(this))
{
    connect(FSocket, &QUdpSocket::readyRead, this, &TAgentUdp::ReadDatagrams);
}

bool TAgentUdp::Listen(QString& errorText)
{
    Close();
    if (FSocket->bind(QHostAddress::AnyIPv4, LocalPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return true;
    errorText = FSocket->errorString();
    qCWarning(lcAgent) << "cannot listen on UDP port" << LocalPort << ":" << errorText;
    return false;
}

void TAgentUdp::Close()
{
    FSocket->close();
}

bool TAgentUdp::Listening() const
{
    return FSocket->state() == QAbstractSocket::BoundState;
}

bool TAgentUdp::Send(const QByteArray& bytes)
{
    const QHostAddress host(RemoteHost);
    if (bytes.isEmpty() || host.isNull())
        return false;
    const QByteArray datagram = bytes.left(MaxDatagram);
    qCDebug(lcAgent) << "to" << RemoteHost << datagram.toHex(' ');
    return FSocket->writeDatagram(datagram, host, RemotePort) == datagram.size();
}

void TAgentUdp::ReadDatagrams()
{
    const QHostAddress agent(RemoteHost);
    // An address that does not parse names no agent: nothing was sent to it.
    const bool anyHost = !agent.isNull() && NamesAnyHost(agent);
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        const QHostAddress sender(datagram.senderAddress().toIPv4Address());
        if (!anyHost && sender != agent) {
            ++FDropped;
            qCWarning(lcAgent) << "dropped datagram" << FDropped << "from" << datagram.senderAddress().toString()
                               << "(the agent is" << RemoteHost << ")";
            continue;
        }
        qCDebug(lcAgent) << "from" << datagram.senderAddress().toString() << datagram.data().toHex(' ');
        if (OnDataReceived)
            OnDataReceived(datagram.data());
    }
}
