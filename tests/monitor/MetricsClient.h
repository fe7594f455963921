#pragma once

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>

#include <memory>
#include <optional>

// A client of the metrics server for tests, plain or over TLS, that trusts
// the given authority and shows a client certificate when given one.
namespace MetricsClient {

struct TAnswer {
    int status = -1; // -1: no answer in time, or the connection failed
    QByteArray head;
    QByteArray body;
    bool closed = false; // the server closed the connection after it
    QSslCertificate certificate; // the server's, over TLS
};

inline QSslConfiguration Trusting(const QString& caFile, const QString& certFile = {}, const QString& keyFile = {})
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(caFile));
    if (!certFile.isEmpty()) {
        tls.setLocalCertificateChain(QSslCertificate::fromPath(certFile));
        QFile key(keyFile);
        if (key.open(QIODevice::ReadOnly))
            tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    }
    return tls;
}

// A socket connecting to the server on loopback, its TLS handshake begun.
inline std::unique_ptr<QTcpSocket> Connect(quint16 port, const std::optional<QSslConfiguration>& tls)
{
    if (!tls) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        return socket;
    }
    auto socket = std::make_unique<QSslSocket>();
    socket->setSslConfiguration(*tls);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, QStringLiteral("localhost"));
    return socket;
}

// Reads one answer off socket within ms of real time; none when the
// connection ends first.
inline TAnswer Read(QTcpSocket& socket, int ms)
{
    TAnswer answer;
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    qsizetype end = -1;
    qsizetype length = -1;
    const auto complete = [&] {
        bytes += socket.readAll();
        if (end < 0 && (end = bytes.indexOf("\r\n\r\n")) >= 0) {
            answer.head = bytes.first(end + 4);
            const qsizetype field = answer.head.toLower().indexOf("content-length: ");
            length = field < 0 ? 0 : answer.head.mid(field + 16, answer.head.indexOf('\r', field) - field - 16).toLongLong();
        }
        return end >= 0 && bytes.size() >= end + 4 + length;
    };
    // A refused handshake or a closed connection ends the wait early.
    const auto gone = [&] { return socket.state() == QAbstractSocket::UnconnectedState && socket.bytesAvailable() == 0; };
    if (!QTest::qWaitFor([&] { return complete() || gone(); }, ms) || !complete())
        return answer;
    answer.status = answer.head.mid(9, 3).toInt();
    answer.body = bytes.sliced(end + 4, length);
    if (auto* tls = qobject_cast<QSslSocket*>(&socket))
        answer.certificate = tls->peerCertificate();
    answer.closed = answer.head.contains("Connection: close");
    return answer;
}

// One request on a connection of its own, answered within ms of real time.
inline TAnswer Ask(quint16 port, const QByteArray& request, const std::optional<QSslConfiguration>& tls = {},
                   int ms = 1000)
{
    const auto socket = Connect(port, tls);
    socket->write(request);
    return Read(*socket, ms);
}

inline QByteArray Get(const QByteArray& authorization = {})
{
    QByteArray request = "GET /metrics HTTP/1.1\r\nHost: localhost\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    return request + "\r\n";
}

} // namespace MetricsClient
