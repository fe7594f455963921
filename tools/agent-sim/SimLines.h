#pragma once

#include "FrameFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>

class QUdpSocket;
class TSimAgent;

// The simulated agent on a serial line: type 0 frames both ways. Bytes come
// in through Feed; framed answers leave through Write.
class TSimSerialLine {
public:
    explicit TSimSerialLine(TSimAgent& agent) : FAgent(agent) {}

    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray& bytes)> Write;

private:
    TSimAgent& FAgent;
    TFrameReceiver FReceiver;
    QDateTime FLastByte;
};

// The simulated agent on UDP: answers every datagram to its sender.
class TSimUdpLine : public QObject {
    Q_OBJECT
public:
    TSimUdpLine(TSimAgent& agent, QObject* parent = nullptr);

    // Shares the port with the configurator on the same machine.
    bool Bind(const QHostAddress& address, quint16 port);
    QString ErrorText() const;

private:
    void ReadDatagrams();

    TSimAgent& FAgent;
    QUdpSocket* FSocket;
};
