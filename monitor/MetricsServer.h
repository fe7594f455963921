#pragma once

#include "MetricsExposition.h"

#include <QAbstractHttpServer>
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

struct TMetricsOptions;
class TLinkMetricsList;

// Serves GET /metrics and nothing else. With a token every request must
// carry it as a bearer token; any other gets 401 and nothing more. The
// server runs on the program's event loop: requests are read as they come,
// so a slow client never holds up the links, and a scrape only formats what
// sampler gives.
class TMetricsServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using TSampler = std::function<std::vector<TLinkSample>()>;

    // token empty: no authorisation asked.
    TMetricsServer(TSampler sampler, QByteArray token, QObject* parent = nullptr);

    // Whether a request carrying this Authorization header value may read.
    bool Authorized(QByteArrayView authorization) const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    TSampler FSampler;
    const QByteArray FToken;
};

// A server of links' metrics listening as options say, or null with the
// reason in error.
std::unique_ptr<TMetricsServer> ServeMetrics(const TMetricsOptions& options, const TLinkMetricsList& links,
                                             QString& error);
