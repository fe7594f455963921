#pragma once

#include "FrameFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

class QUdpSocket;
class TSimAgent;
class TTimer;

// Hands the agent's late answers to a line when their time comes.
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

// The simulated agent on a serial line: type 0 frames both ways. Bytes come
// in through Feed; framed answers leave through Write.
class TSimSerialLine {
public:
    explicit TSimSerialLine(TSimAgent& agent);

    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray& bytes)> Write;

private:
    void Send(const QByteArray& answer);

    TSimAgent& FAgent;
    TSimLateSender FLate;
    TFrameReceiver FReceiver;
    QDateTime FLastByte;
};

// The simulated agent on UDP: answers every datagram to its sender.
class TSimUdpLine : public QObject {
    Q_OBJECT
public:
    TSimUdpLine(TSimAgent& agent, QObject* parent = nullptr);

    // Not shared: the configurator on the same machine listens on another
    // loopback address.
    bool Bind(const QHostAddress& address, quint16 port);
    QString ErrorText() const;

private:
    void ReadDatagrams();

    TSimAgent& FAgent;
    QUdpSocket* FSocket;
    QHostAddress FPeer; // the sender of the last datagram: late answers go there
    quint16 FPeerPort = 0;
    TSimLateSender FLate;
};
