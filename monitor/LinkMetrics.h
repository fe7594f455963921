#pragma once

#include "ConnectionEvents.h"
#include "LinkHeadEvents.h"
#include "MetricsExposition.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TConnection;
class TLinkHead;
class TLinkHeadLogger;

// What the metrics tell of one link: it counts the connection's events and
// notes the head's last update; everything else it reads, when sampled, from
// the head and the logger as they stand. It never asks the line anything.
class TLinkMetrics : public IConnectionListener, public ILinkHeadListener {
public:
    TLinkMetrics(QString name, QString target);

    // The head found on the link and its logger, followed from now on.
    void Follow(TLinkHead& head, const std::shared_ptr<const TLinkHeadLogger>& logger);

    void ConnectionEvent(const TConnectionEvent& event) override;
    void LinkHeadEvent(const TLinkHeadEvent& event) override;

    TLinkSample Sample() const;

private:
    void SampleHead(TLinkHead& head, TLinkSample& sample) const;

    const QString FName;
    const QString FTarget;
    QPointer<TLinkHead> FHead;
    std::weak_ptr<const TLinkHeadLogger> FLogger;
    bool FUp = false;
    quint64 FFound = 0;
    quint64 FLost = 0;
    quint64 FClosed = 0;
    std::optional<qint64> FLastUpdate;
};

// The links a monitor serves metrics of, in the order they were opened. A
// link's connection keeps its metrics; a freed link drops out.
class TLinkMetricsList {
public:
    // Metrics of the link on connection, listening to it from now on.
    std::shared_ptr<TLinkMetrics> Follow(TConnection& connection, const QString& name);
    std::vector<TLinkSample> Samples() const;

private:
    std::vector<std::weak_ptr<TLinkMetrics>> FLinks;
};
