#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <functional>

class QUdpSocket;

// The hosts a configured agent address names: one host, or every host of a
// network when it is a network or broadcast address (a local network's, else
// one with a last octet of 0 or 255 taken as a /24 network), or every host
// at all for 0.0.0.0, 255.255.255.255 and multicast addresses. An address
// that does not parse names none.
struct TAgentNetwork {
    QHostAddress Address;
    int PrefixLength = -1; // 32 for one host, -1 for none

    static TAgentNetwork Named(const QString& configured);
    bool SingleHost() const { return PrefixLength == 32; }
    bool Contains(const QHostAddress& host) const;
};

// Decides which senders' datagrams are the agent's answers: the configured
// host's, or, when the address names a network, those of the first host of
// that network that answers. Everything else is dropped.
class TSenderFilter {
public:
    explicit TSenderFilter(const TAgentNetwork& network = {});

    bool Take(const QHostAddress& sender);
    // The agent's address; null while a network waits for its first answer.
    const QHostAddress& Agent() const { return FAgent; }
    const TAgentNetwork& Network() const { return FNetwork; }

private:
    TAgentNetwork FNetwork;
    QHostAddress FAgent;
};

// The agent link's UDP socket. It listens on LocalPort of the local address
// that leads to RemoteHost, sharing the port with nobody, and takes answers
// only as TSenderFilter decides.
class TAgentUdp : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 AgentPort = 65365;
    static constexpr int MaxDatagram = 300;

    explicit TAgentUdp(QObject* parent = nullptr);

    QString RemoteHost = QStringLiteral("0.0.0.0");
    quint16 RemotePort = AgentPort;
    quint16 LocalPort = AgentPort;

    // Starts listening on LocalPort for answers from RemoteHost; false when
    // the port cannot be bound, see ErrorText and PortTaken. The agent found
    // on a network stays the agent while RemoteHost stays the same.
    bool Listen();
    QString ErrorText() const;
    // Another program holds the port.
    bool PortTaken() const;
    void Close();
    bool Listening() const;
    QHostAddress LocalAddress() const;
    // Sends at most the first MaxDatagram bytes to RemoteHost; false when
    // nothing could be sent.
    bool Send(const QByteArray& bytes);
    // Datagrams from other senders dropped so far.
    int Dropped() const { return FDropped; }

    std::function<void(const QByteArray& datagram)> OnDataReceived;
    // A datagram from another sender was dropped; the text says from whom.
    std::function<void(const QString& note)> OnDropped;

private:
    void ReadDatagrams();

    QUdpSocket* FSocket;
    TSenderFilter FFilter;
    QString FFilterHost;
    int FDropped = 0;
};
