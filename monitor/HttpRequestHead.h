#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>
#include <vector>

// The request line and header fields of one HTTP/1.x request.
struct THttpRequestHead {
    QByteArray method;
    QByteArray target;
    QByteArray version; // "HTTP/1.0" or "HTTP/1.1"
    // Names in lower case, in the order they came.
    std::vector<std::pair<QByteArray, QByteArray>> fields;

    // The value of the one field of that name (lower case); empty when absent.
    QByteArray Field(QByteArrayView name) const;
    bool Has(QByteArrayView name) const;
    // The path of the target without its query.
    QByteArrayView Path() const;
    // A body follows the head: the server never reads one.
    bool AnnouncesBody() const;
    // The client wants the connection kept for another request.
    bool KeepsAlive() const;
};

// Collects the bytes of a request head as they arrive, however they are cut,
// and never keeps more than the limit. Knows nothing of sockets.
class THttpHeadReader {
public:
    enum class TState { Incomplete, Complete, TooLarge, Malformed };

    explicit THttpHeadReader(qsizetype limit) : FLimit(limit) {}

    // How many more bytes Feed takes before the head is complete or too large.
    qsizetype Room() const { return FLimit - FBytes.size(); }
    // Takes bytes; at most Room() of them are kept.
    TState Feed(QByteArrayView bytes);
    TState State() const { return FState; }
    // The head once Complete.
    const THttpRequestHead& Head() const { return FHead; }
    // Starts on the next request with the bytes that came after this head.
    void Next();

private:
    TState Parse(qsizetype end, qsizetype endLength);

    const qsizetype FLimit;
    QByteArray FBytes;
    qsizetype FSearchedTo = 0;
    TState FState = TState::Incomplete;
    qsizetype FHeadLength = 0;
    THttpRequestHead FHead;
};
