#pragma once

#include "FrameFormat.h"
#include "SimFaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

class QUdpSocket;
class TSimAgent;
class TTimer;

// Hands the agent's late answers on when their time comes.
class TSimLateSender {
public:
    TSimLateSender(TSimAgent& agent, std::function<void(const QByteArray& answer)> send);
    ~TSimLateSender();
    // After every answer: watches for late ones.
    void Watch();

private:
    TSimAgent& FAgent;
    std::function<void(const QByteArray& answer)> FSend;
    std::unique_ptr<TTimer> FTimer;
};

// The agent as the configurator reaches it, across a network with faults:
// every message passes them on its way to the agent, every answer (late
// ones too) on its way back to Send. Without faults all goes through at once.
class TSimRemoteAgent {
public:
    TSimRemoteAgent(TSimAgent& agent, const TSimFates& fates, std::function<void(const QByteArray& answer)> send);

    void Receive(const QByteArray& message);

private:
    TSimAgent& FAgent;
    TSimFaultyPath FIn;
    TSimFaultyPath FOut;
    TSimLateSender FLate;
};

// The simulated agent on a serial line: type 0 frames both ways. Bytes come
// in through Feed; framed answers leave through Write.
class TSimSerialLine {
public:
    explicit TSimSerialLine(TSimAgent& agent, const TSimFaultOptions& faults = {});

    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray& bytes)> Write;

private:
    void Send(const QByteArray& answer);

    TSimRemoteAgent FAgent;
    TFrameReceiver FReceiver;
    QDateTime FLastByte;
};

// The simulated agent on UDP: answers every datagram to its sender.
class TSimUdpLine : public QObject {
    Q_OBJECT
public:
    explicit TSimUdpLine(TSimAgent& agent, const TSimFaultOptions& faults = {}, QObject* parent = nullptr);

    // Not shared: the configurator on the same machine listens on another
    // loopback address.
    bool Bind(const QHostAddress& address, quint16 port);
    QString ErrorText() const;

private:
    void ReadDatagrams();

    QUdpSocket* FSocket;
    QHostAddress FPeer; // the sender of the last datagram: answers go there
    quint16 FPeerPort = 0;
    TSimRemoteAgent FAgent;
};
