/*
 * Accepts metrics connections, keeps them in a map keyed by id, and answers each finished request
 * head. Oversized, malformed or body-carrying heads are refused first. Then TMetricsAccess gives a
 * verdict, possibly later, and Serve answers with a refusal or the rendered samples. Callbacks
 * capture the id rather than the connection, so a verdict that comes after its connection closed
 * finds nothing. ServeMetrics creates the server and starts listening; ReloadWebConfig installs a
 * new file only if it passes the same exposure check used at start-up.
 */
#include "MetricsServer.h"

#include "LinkMetrics.h"
#include "MetricsConnection.h"
#include "MonitorOptions.h"
#include "Translation.h"
#include "WebConfig.h"

#include <QSslSocket>

namespace {

// A whole answer: status line, fields, length and body. An answer that
// closes says so, so the client does not send another request.
QByteArray Response(QByteArrayView status, const QList<QByteArray>& fields, const QByteArray& body, bool closes)
{
    // For example, status "404 Not Found" gives the line "HTTP/1.1 404 Not Found".
    QByteArray response = "HTTP/1.1 " + status.toByteArray() + "\r\n";
    for (const QByteArray& field : fields)
        response += field + "\r\n";
    // Content-Length is always sent, 0 for an empty body, so a client kept alive knows where one
    // answer ends.
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (closes)
        response += "Connection: close\r\n";
    return response + "\r\n" + body;
}

QByteArray Refusal(QByteArrayView status, const QList<QByteArray>& fields = {})
{
    // Every refusal has an empty body and announces that the connection closes.
    return Response(status, fields, {}, true);
}

} // namespace

TMetricsServer::TMetricsServer(TSampler sampler, QByteArray token, QObject* parent)
    : QTcpServer(parent), FSampler(std::move(sampler))
{
    FAccess.SetToken(std::move(token));
}

TMetricsServer::~TMetricsServer()
{
    // OnClosed is cleared before each delete, so nothing that runs while a connection is destroyed
    // can reach back into the map being walked.
    for (const auto& [id, connection] : FConnections) {
        connection->OnClosed = nullptr;
        delete connection;
    }
}

void TMetricsServer::SetWebConfig(const TWebConfig& config)
{
    FTls = config.tls;
    FAccess.SetUsers(config.users);
}

void TMetricsServer::incomingConnection(qintptr descriptor)
{
    // FTls is read for each new connection, so SetWebConfig changes only connections accepted
    // after it.
    QTcpSocket* socket = FTls ? new QSslSocket : new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connections busy with a request are left alone; only a stranger that
    // has not said what it wants is closed to make room.
    if (Connections() >= MaxConnections && !CloseLongestWaiting()) {
        socket->abort();
        delete socket;
        return;
    }
    auto* connection = new TMetricsConnection(socket, this);
    // Ids start at 1, only grow and are never reused.
    const quint64 id = FNextId++;
    FConnections[id] = connection;
    connection->OnHead = [this, id](TMetricsConnection& head) { Decide(id, head); };
    connection->OnClosed = [this, id](TMetricsConnection& closed) {
        FConnections.erase(id);
        // deleteLater, not delete, because this runs inside the connection's own call chain.
        closed.deleteLater();
    };
    // The handshake counts as waiting for the head, so a TLS client that
    // never finishes it is bounded like one that never sends a request.
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        tls->setSslConfiguration(*FTls);
        tls->startServerEncryption();
    }
}

bool TMetricsServer::CloseLongestWaiting()
{
    TMetricsConnection* longest = nullptr;
    for (const auto& [id, connection] : FConnections)
        if (connection->AwaitingHead() && (!longest || connection->WaitingSince() < longest->WaitingSince()))
            longest = connection;
    if (!longest)
        return false;
    longest->Close();
    return true;
}

void TMetricsServer::Decide(quint64 id, TMetricsConnection& connection)
{
    switch (connection.Reader().State()) {
    case THttpHeadReader::TState::TooLarge:
        // Every refusal passes keepOpen false, so the connection closes once the refusal is sent.
        connection.Answer(Refusal("431 Request Header Fields Too Large"), false);
        return;
    case THttpHeadReader::TState::Malformed:
        connection.Answer(Refusal("400 Bad Request"), false);
        return;
    default:
        break;
    }
    // Refused before anything is checked: a body costs no hash either.
    if (connection.Reader().Head().AnnouncesBody()) {
        connection.Answer(Refusal("413 Content Too Large"), false);
        return;
    }
    // Only the id goes into the verdict callback; Serve looks it up again, because the connection
    // may close before a hashed password is checked.
    FAccess.Decide(connection.Reader().Head().Field("authorization"), connection.Peer(),
                   [this, id](TVerdict verdict) { Serve(id, verdict); });
}

void TMetricsServer::Serve(quint64 id, TVerdict verdict)
{
    const auto found = FConnections.find(id);
    if (found == FConnections.end())
        return; // gone while its password was checked
    TMetricsConnection& connection = *found->second;
    const THttpRequestHead& head = connection.Reader().Head();
    switch (verdict) {
    case TVerdict::Denied: {
        QList<QByteArray> challenges;
        for (const QByteArray& challenge : FAccess.Challenges())
            challenges.append("WWW-Authenticate: " + challenge);
        connection.Answer(Refusal("401 Unauthorized", challenges), false);
        return;
    }
    case TVerdict::Throttled:
        connection.Answer(Refusal("429 Too Many Requests", {"Retry-After: 60"}), false);
        return;
    case TVerdict::Busy:
        connection.Answer(Refusal("503 Service Unavailable", {"Retry-After: 1"}), false);
        return;
    case TVerdict::Allowed:
        break;
    }
    // Method and path are checked only after an Allowed verdict, so a denied request gets 401
    // whatever it asks for.
    if (head.method != "GET")
        connection.Answer(Refusal("405 Method Not Allowed", {"Allow: GET"}), false);
    else if (head.Path() != "/metrics")
        connection.Answer(Refusal("404 Not Found"), false);
    else
        connection.Answer(Response("200 OK", {"Content-Type: " + QByteArray(MetricsExposition::ContentType)},
                                   MetricsExposition::Render(FSampler()), !head.KeepsAlive()),
                          head.KeepsAlive());
}

std::unique_ptr<TMetricsServer> ServeMetrics(const TMetricsOptions& options, const TLinkMetricsList& links,
                                             QString& error)
{
    // The sampler holds links by reference, so links must outlive the server.
    auto server = std::make_unique<TMetricsServer>([&links] { return links.Samples(); }, options.token);
    server->SetWebConfig(options.webConfig);
    if (!server->listen(options.address, options.port)) {
        error = Tr("The metrics cannot be served on %1 port %2: the port is taken or not allowed.")
                    .arg(options.address.toString())
                    .arg(options.port);
        return nullptr;
    }
    return server;
}

QString ReloadWebConfig(TMetricsServer& server, TMetricsOptions& options)
{
    QString error;
    std::optional<TWebConfig> config = TWebConfig::Load(options.webConfigFile, error);
    if (config) {
        // The check runs on a copy, so options change only when the new configuration is accepted.
        TMetricsOptions candidate = options;
        candidate.webConfig = *config;
        error = candidate.ExposureRefusal();
    }
    if (!error.isEmpty())
        return Tr("%1; the metrics keep the web configuration they had").arg(error);
    options.webConfig = *config;
    server.SetWebConfig(options.webConfig);
    return Tr("the web configuration %1 was read again").arg(options.webConfigFile);
}
