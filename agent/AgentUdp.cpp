/*
 * Works out which hosts a configured agent address stands for, filters received datagrams by
 * sender, and wraps the UDP socket that sends requests and delivers answers. Listen rebuilds the
 * filter only when RemoteHost has changed, so a host already found on a network stays the agent.
 * It then binds LocalPort on the local address whose route leads there. ReadDatagrams hands each
 * datagram the filter takes to OnDataReceived, and counts and reports every other one through
 * OnDropped.
 */
#include "AgentUdp.h"

#include "AgentLog.h"
#include "Translation.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

constexpr int AssumedPrefix = 24;

quint32 Mask(int prefixLength)
{
    // Prefix 24 gives 0xFFFFFF00; a prefix of 0 or less gives 0, because shifting a 32-bit value
    // by 32 is undefined.
    return prefixLength <= 0 ? 0 : ~quint32{0} << (32 - prefixLength);
}

// The prefix of the local network whose network or broadcast address this
// is; nothing for other addresses.
std::optional<int> LocalNetworkPrefix(quint32 ip)
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            // Prefixes of 31 and 32 have no separate network and broadcast addresses, so they are
            // skipped.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() >= 31)
                continue;
            const quint32 mask = Mask(entry.prefixLength());
            const quint32 network = entry.ip().toIPv4Address() & mask;
            if (ip == network || ip == (network | ~mask))
                return entry.prefixLength();
        }
    }
    return std::nullopt;
}

// The local address whose route leads to the host, as the system chooses
// it; any address when it names no single place or has no route.
QHostAddress LocalAddressTowards(const TAgentNetwork& agent, quint16 port)
{
    // Prefix 0 or -1 names no single place, so any local address is used.
    if (agent.PrefixLength <= 0)
        return QHostAddress::AnyIPv4;
    // Connecting a UDP socket sends nothing; it lets the system pick the route, and the local
    // address it chose is read back.
    QUdpSocket probe;
    probe.connectToHost(agent.Address, port);
    const QHostAddress local = probe.waitForConnected(0) ? probe.localAddress() : QHostAddress();
    return local.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : local;
}

} // namespace

TAgentNetwork TAgentNetwork::Named(const QString& configured)
{
    const QHostAddress address(configured);
    // Unparsable and non-IPv4 addresses name no host, prefix -1.
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    const quint32 ip = address.toIPv4Address();
    // Prefix 0 gives a mask of 0, which Contains matches against every host.
    if (address == QHostAddress::AnyIPv4 || address.isBroadcast() || address.isMulticast())
        return {address, 0};
    if (const auto prefix = LocalNetworkPrefix(ip))
        return {address, *prefix};
    if ((ip & 0xFF) == 0 || (ip & 0xFF) == 0xFF)
        return {address, AssumedPrefix};
    return {address, 32};
}

bool TAgentNetwork::Contains(const QHostAddress& host) const
{
    // Nothing is contained for an address that names none, or for a null sender.
    if (PrefixLength < 0 || host.isNull())
        return false;
    const quint32 mask = Mask(PrefixLength);
    return (host.toIPv4Address() & mask) == (Address.toIPv4Address() & mask);
}

TSenderFilter::TSenderFilter(const TAgentNetwork& network)
    : FNetwork(network), FAgent(network.SingleHost() ? network.Address : QHostAddress())
{
}

bool TSenderFilter::Take(const QHostAddress& sender)
{
    if (!FAgent.isNull())
        return sender == FAgent;
    if (!FNetwork.Contains(sender))
        return false;
    // The first sender from the network becomes the agent, and from then on only its datagrams
    // pass.
    FAgent = sender;
    return true;
}

TAgentUdp::TAgentUdp(QObject* parent) : QObject(parent), FSocket(new QUdpSocket(this))
{
    connect(FSocket, &QUdpSocket::readyRead, this, &TAgentUdp::ReadDatagrams);
}

bool TAgentUdp::Listen()
{
    Close();
    // Keeping the filter while RemoteHost is unchanged keeps the agent already found on a network.
    if (RemoteHost != FFilterHost) {
        FFilter = TSenderFilter(TAgentNetwork::Named(RemoteHost));
        FFilterHost = RemoteHost;
    }
    // Not shared: nobody else on this machine may read the agent's answers.
    if (FSocket->bind(LocalAddressTowards(FFilter.Network(), RemotePort), LocalPort, QUdpSocket::DontShareAddress))
        return true;
    qCWarning(lcAgent) << "cannot listen on UDP port" << LocalPort << ":" << ErrorText();
    return false;
}

QString TAgentUdp::ErrorText() const
{
    return FSocket->errorString();
}

bool TAgentUdp::PortTaken() const
{
    return FSocket->error() == QAbstractSocket::AddressInUseError;
}

void TAgentUdp::Close()
{
    FSocket->close();
}

bool TAgentUdp::Listening() const
{
    return FSocket->state() == QAbstractSocket::BoundState;
}

QHostAddress TAgentUdp::LocalAddress() const
{
    return FSocket->localAddress();
}

bool TAgentUdp::Send(const QByteArray& bytes)
{
    const QHostAddress host(RemoteHost);
    if (bytes.isEmpty() || host.isNull())
        return false;
    // Longer messages are cut to MaxDatagram bytes; the result is true only when the whole cut
    // datagram was written.
    const QByteArray datagram = bytes.left(MaxDatagram);
    qCDebug(lcAgent) << "to" << RemoteHost << datagram.toHex(' ');
    return FSocket->writeDatagram(datagram, host, RemotePort) == datagram.size();
}

void TAgentUdp::ReadDatagrams()
{
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        // Rebuilt from the IPv4 value, so an IPv4-mapped sender compares equal to the filter's
        // IPv4 address.
        const QHostAddress sender(datagram.senderAddress().toIPv4Address());
        if (!FFilter.Take(sender)) {
            ++FDropped;
            const QString note = Tr("Dropped datagram %1 from %2: not the agent (%3).")
                                     .arg(FDropped)
                                     .arg(sender.toString(), FFilter.Agent().isNull() ? RemoteHost : FFilter.Agent().toString());
            qCWarning(lcAgent).noquote() << note;
            if (OnDropped)
                OnDropped(note);
            continue;
        }
        qCDebug(lcAgent) << "from" << sender.toString() << datagram.data().toHex(' ');
        if (OnDataReceived)
            OnDataReceived(datagram.data());
    }
}
