/*
 * Keeps, in queue order, each line that AgentPages does not take for a read request.
 */
#include "PendingWrites.h"

#include "AgentPages.h"

QStringList PendingWrites(const QStringList& queued)
{
    QStringList writes;
    for (const QString& line : queued)
        if (!AgentPages::IsReadRequest(line))
            writes << line;
    return writes;
}
