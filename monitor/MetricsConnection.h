#pragma once

#include "HttpRequestHead.h"

#include <QHostAddress>
#include <QObject>

#include <functional>

class QTcpSocket;
class TTimer;

// One client of the metrics server, from its first byte (or TLS handshake)
// to its close. It reads one request head at a time, never more bytes than
// the head may have, and each phase (the head arriving, the answer leaving)
// must end within the deadline; a body is never read. What to answer is for
// the server to say.
class TMetricsConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxHeadSize = 16 * 1024;
    static constexpr int DeadlineMs = 5000;

    // Takes the socket, connected; a TLS socket has started its handshake.
    explicit TMetricsConnection(QTcpSocket* socket, QObject* parent = nullptr);

    // A head is complete, too large or malformed: Reader() says which. The
    // server answers once, now or later.
    std::function<void(TMetricsConnection&)> OnHead;
    // The connection is gone; called once.
    std::function<void(TMetricsConnection&)> OnClosed;

    const THttpHeadReader& Reader() const { return FReader; }
    QHostAddress Peer() const { return FPeer; }
    // Waiting for a request head, or still in its TLS handshake.
    bool AwaitingHead() const { return FPhase == TPhase::AwaitingHead; }
    // A number that grows with the moment the connection began to wait.
    quint64 WaitingSince() const { return FWaitingSince; }

    // Sends the answer to the current head; with keepOpen the next request
    // may follow once it has gone out, otherwise the connection closes.
    void Answer(const QByteArray& response, bool keepOpen);
    // Closes at once, dropping what was not sent.
    void Close();

private:
    enum class TPhase { AwaitingHead, Deciding, Answering, Closing, Closed };

    void AwaitHead();
    void ReadHead();
    void AnswerSent();
    void Closed();
    void StartDeadline();

    QTcpSocket* FSocket;
    TTimer* FDeadline;
    const QHostAddress FPeer;
    THttpHeadReader FReader{MaxHeadSize};
    TPhase FPhase = TPhase::AwaitingHead;
    bool FKeepOpen = false;
    quint64 FWaitingSince = 0;
};
