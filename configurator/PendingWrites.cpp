#include "PendingWrites.h"

#include "AgentPages.h"

#include <QSet>

namespace {

QSet<QString> ReadRequests()
{
    constexpr int mostZizRows = 30;
    QSet<QString> reads;
    for (const TAgentPage page : {apPort, apDevice, apIp, apSnmp, apCommunities, apTraps, apClock, apZiz})
        for (const QString& line : AgentPages::ReadRequests(page, mostZizRows))
            reads.insert(line);
    return reads;
}

} // namespace

QStringList PendingWrites(const QStringList& queued)
{
    static const QSet<QString> reads = ReadRequests();
    QStringList writes;
    for (const QString& line : queued)
        if (!reads.contains(line))
            writes << line;
    return writes;
}
