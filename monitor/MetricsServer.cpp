#include "MetricsServer.h"

#include "LinkMetrics.h"
#include "MonitorOptions.h"
#include "Translation.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace {

// As long whatever the bytes, so a guess learns nothing from the time taken.
bool ConstantTimeEquals(QByteArrayView given, QByteArrayView expected)
{
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i]) ^
                      static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    return difference == 0;
}

QByteArray HeaderValue(const QHttpServerRequest& request, QByteArrayView name)
{
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

TMetricsServer::TMetricsServer(TSampler sampler, QByteArray token, QObject* parent)
    : QAbstractHttpServer(parent), FSampler(std::move(sampler)), FToken(std::move(token))
{
}

bool TMetricsServer::Authorized(QByteArrayView authorization) const
{
    if (FToken.isEmpty())
        return true;
    constexpr QByteArrayView scheme = "Bearer ";
    if (authorization.size() < scheme.size() ||
        authorization.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return false;
    return ConstantTimeEquals(authorization.sliced(scheme.size()).trimmed(), FToken);
}

bool TMetricsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    if (!Authorized(HeaderValue(request, "Authorization")))
        responder.write(QHttpServerResponder::StatusCode::Unauthorized);
    else if (request.method() == QHttpServerRequest::Method::Get && request.url().path() == QLatin1String("/metrics"))
        responder.write(MetricsExposition::Render(FSampler()), QByteArray(MetricsExposition::ContentType));
    else
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    return true;
}

void TMetricsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

std::unique_ptr<TMetricsServer> ServeMetrics(const TMetricsOptions& options, const TLinkMetricsList& links,
                                             QString& error)
{
    auto server = std::make_unique<TMetricsServer>([&links] { return links.Samples(); }, options.token);
    if (server->listen(options.address, options.port) == 0) {
        error = Tr("The metrics cannot be served on %1 port %2: the port is taken or not allowed.")
                    .arg(options.address.toString())
                    .arg(options.port);
        return nullptr;
    }
    return server;
}
