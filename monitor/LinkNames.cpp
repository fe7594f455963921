/*
 * Hands out link names: the constructor reserves every name the targets give, and Next, called
 * once per opened link, returns the given name or else the first free "FSO Link n" from the link's
 * place upward.
 */
#include "LinkNames.h"

namespace {

QString LinkNameAt(int place)
{
    return QStringLiteral("FSO Link %1").arg(place);
}

} // namespace

TLinkNames::TLinkNames(const QList<TConnectTarget>& targets)
{
    for (const TConnectTarget& target : targets)
        if (!target.name.isEmpty())
            FTaken.insert(target.name);
}

QString TLinkNames::Repeated(const QList<TConnectTarget>& targets)
{
    QSet<QString> seen;
    for (const TConnectTarget& target : targets) {
        if (target.name.isEmpty())
            continue;
        if (seen.contains(target.name))
            return target.name;
        seen.insert(target.name);
    }
    return {};
}

QString TLinkNames::Next(const QString& given)
{
    // Named links count too, so an unnamed third link to open starts its search at "FSO Link 3".
    ++FOpened;
    if (!given.isEmpty()) {
        FTaken.insert(given);
        return given;
    }
    int place = FOpened;
    while (FTaken.contains(LinkNameAt(place)))
        ++place;
    FTaken.insert(LinkNameAt(place));
    return LinkNameAt(place);
}
