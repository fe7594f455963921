/*
 * Remembers the last read request sent and hands it back at most Repeats times.
 */
#include "ReadRetry.h"

#include "AgentPages.h"

void TReadRetry::Sent(const QString& line)
{
    FLine = AgentPages::IsReadRequest(line) ? line : QString();
    FRepeats = 0;
}

QString TReadRetry::Repeat()
{
    if (!Waiting() || FRepeats == Repeats) {
        FLine.clear();
        return {};
    }
    ++FRepeats;
    return FLine;
}
