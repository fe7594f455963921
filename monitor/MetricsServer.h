#pragma once

#include "MetricsAccess.h"
#include "MetricsExposition.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct TMetricsOptions;
struct TWebConfig;
class TLinkMetricsList;
class TMetricsConnection;

// Serves GET /metrics and nothing else, over plain HTTP or TLS. Every bound
// sits where the bytes arrive: a head of at most 16 KiB that must come within
// a deadline, no body ever read, at most MaxConnections at once (a newcomer
// beyond them closes the one that has waited longest for its head), and the
// right to read decided as soon as the head is complete. It runs on the
// program's event loop and blocks it for nothing: sockets are read as bytes
// come and passwords are hashed on a worker thread.
class TMetricsServer : public QTcpServer {
    Q_OBJECT
public:
    using TSampler = std::function<std::vector<TLinkSample>()>;
    static constexpr int MaxConnections = 64;

    // token empty: no token asked.
    TMetricsServer(TSampler sampler, QByteArray token, QObject* parent = nullptr);
    ~TMetricsServer() override;

    // TLS and users for the connections that come from now on.
    void SetWebConfig(const TWebConfig& config);
    int Connections() const { return static_cast<int>(FConnections.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool CloseLongestWaiting();
    void Decide(quint64 id, TMetricsConnection& connection);
    void Serve(quint64 id, TVerdict verdict);

    TSampler FSampler;
    TMetricsAccess FAccess;
    std::optional<QSslConfiguration> FTls;
    std::map<quint64, TMetricsConnection*> FConnections;
    quint64 FNextId = 1;
};

// A server of links' metrics listening as options say, or null with the
// reason in error.
std::unique_ptr<TMetricsServer> ServeMetrics(const TMetricsOptions& options, const TLinkMetricsList& links,
                                             QString& error);

// Reads the options' web configuration file again and gives it to the server;
// a file that cannot be used leaves the server as it was. Gives the line that
// tells what happened.
QString ReloadWebConfig(TMetricsServer& server, TMetricsOptions& options);
