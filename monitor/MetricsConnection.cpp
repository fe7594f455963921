/*
 * Carries one metrics client through its phases: awaiting a head, deciding, answering, closing and
 * closed. readyRead feeds the head reader only while a head is awaited. Once the reader leaves
 * Incomplete, OnHead hands the connection to the server, and the server's Answer writes the reply.
 * When a keep-open answer has fully gone out, bytesWritten resets the reader for the next head.
 * Every phase change restarts the one deadline timer, whose firing aborts the socket.
 */
#include "MetricsConnection.h"

#include "Timer.h"

#include <QTcpSocket>

namespace {

// A process-wide counter that only grows, so comparing two WaitingSince values tells which
// connection began waiting first.
quint64 NextTurn()
{
    static quint64 turn = 0;
    return ++turn;
}

} // namespace

TMetricsConnection::TMetricsConnection(QTcpSocket* socket, QObject* parent)
    : QObject(parent), FSocket(socket), FDeadline(new TTimer(this)), FPeer(socket->peerAddress())
{
    // The connection becomes the socket's parent, so the socket is deleted along with it.
    FSocket->setParent(this);
    // Qt reads no further ahead than this: what a client sends beyond it
    // waits in the kernel, whose window then stops the client.
    FSocket->setReadBufferSize(MaxHeadSize);
    FDeadline->SetEnabled(false);
    FDeadline->SetInterval(DeadlineMs);
    FDeadline->SetOnTimer([this] { Close(); });
    connect(FSocket, &QIODevice::readyRead, this, &TMetricsConnection::ReadHead);
    connect(FSocket, &QIODevice::bytesWritten, this, &TMetricsConnection::AnswerSent);
    connect(FSocket, &QAbstractSocket::disconnected, this, &TMetricsConnection::Closed);
    // A failed TLS handshake or a reset ends the connection whatever its state.
    connect(FSocket, &QAbstractSocket::errorOccurred, this, [this] { Close(); });
    // Nothing is read yet: the first bytes come with readyRead.
    FWaitingSince = NextTurn();
    StartDeadline();
}

void TMetricsConnection::Answer(const QByteArray& response, bool keepOpen)
{
    // Only the first answer to a head counts; later calls, or calls after close, are ignored.
    if (FPhase != TPhase::Deciding)
        return;
    FPhase = TPhase::Answering;
    FKeepOpen = keepOpen;
    StartDeadline();
    FSocket->write(response);
    if (!keepOpen) {
        FPhase = TPhase::Closing;
        FSocket->disconnectFromHost();
    }
}

void TMetricsConnection::Close()
{
    if (FPhase == TPhase::Closed)
        return;
    // Closed is called directly rather than left to the disconnected signal; its own guard turns a
    // second call into a no-op, so OnClosed still runs once.
    FSocket->abort();
    Closed();
}

void TMetricsConnection::AwaitHead()
{
    FPhase = TPhase::AwaitingHead;
    FWaitingSince = NextTurn();
    StartDeadline();
    FReader.Next();
    // Bytes of the next request may already be buffered: their readyRead came while the phase was
    // not AwaitingHead and was ignored, so they are read now.
    ReadHead();
}

void TMetricsConnection::ReadHead()
{
    if (FPhase != TPhase::AwaitingHead)
        return;
    // Each read is capped at the reader's room, so the reader is never given more than a head may
    // hold.
    while (FReader.State() == THttpHeadReader::TState::Incomplete && FSocket->bytesAvailable() > 0)
        FReader.Feed(FSocket->read(FReader.Room()));
    if (FReader.State() == THttpHeadReader::TState::Incomplete)
        return;
    FPhase = TPhase::Deciding;
    StartDeadline();
    OnHead(*this);
}

void TMetricsConnection::AnswerSent()
{
    if (FPhase == TPhase::Answering && FKeepOpen && FSocket->bytesToWrite() == 0)
        AwaitHead();
}

void TMetricsConnection::Closed()
{
    if (FPhase == TPhase::Closed)
        return;
    FPhase = TPhase::Closed;
    FDeadline->SetEnabled(false);
    if (OnClosed)
        OnClosed(*this);
}

void TMetricsConnection::StartDeadline()
{
    FDeadline->SetEnabled(false);
    FDeadline->SetEnabled(true);
}
