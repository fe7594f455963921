/*
 * Holds the hex lines waiting to be sent, and calls OnChange after every append, replacement and
 * removal.
 */
#include "CommandQueue.h"

#include "HexBin.h"

void TCommandQueue::Append(const QString& line)
{
    FLines.append(line);
    Changed();
}

void TCommandQueue::Append(const QByteArray& message)
{
    Append(THexBin::BinToHex(message));
}

void TCommandQueue::Replace(const QStringList& lines)
{
    FLines = lines;
    Changed();
}

QString TCommandQueue::TakeFirst()
{
    // An empty queue gives an empty line and does not call OnChange.
    if (FLines.isEmpty())
        return {};
    const QString line = FLines.takeFirst();
    Changed();
    return line;
}

void TCommandQueue::Changed() const
{
    if (OnChange)
        OnChange();
}
