#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <functional>

class QUdpSocket;

// True when an address names no single host (unspecified, broadcast,
// multicast or a network address): then an answer may come from anywhere.
bool NamesAnyHost(const QHostAddress& address);

// The agent link's UDP socket. It listens on LocalPort while open, sharing the
// port so that an agent on another loopback address of this machine can use
// it too, and takes answers only from RemoteHost, unless that names no single
// host.
class TAgentUdp : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 AgentPort = 65365;
    static constexpr int MaxDatagram = 300;

    explicit TAgentUdp(QObject* parent = nullptr);

    QString RemoteHost = QStringLiteral("0.0.0.0");
    quint16 RemotePort = AgentPort;
    quint16 LocalPort = AgentPort;

    // Starts listening on LocalPort; false with the reason in errorText.
    bool Listen(QString& errorText);
    void Close();
    bool Listening() const;
    // Sends at most the first MaxDatagram bytes to RemoteHost; false when
    // nothing could be sent.
    bool Send(const QByteArray& bytes);
    // Datagrams from other hosts dropped so far.
    int Dropped() const { return FDropped; }

    std::function<void(const QByteArray& datagram)> OnDataReceived;

private:
    void ReadDatagrams();

    QUdpSocket* FSocket;
    int FDropped = 0;
};
