/*
 * Stores listeners in two parallel lists, with an interface id and its listener at the same index,
 * which Broadcast reads through ListenersOf.
 */
#include "QVEvents.h"

#include "Exception.h"

const QUuid IEventListener::IID{QStringLiteral("{EDB488B5-807F-11D5-A0E1-00B0D07BC83E}")};

void TEventListenerList::Add(const QUuid& id, const TEventListener& listener)
{
    if (!listener)
        return;
    // Duplicates are kept, so a listener added twice under one id is called twice per broadcast.
    FIds.append(id);
    FListeners.append(listener);
}

void TEventListenerList::Remove(const QUuid& id, const IEventListener* listener)
{
    for (int i = 0; i < FListeners.size(); ++i) {
        // Compared by pointer, so the caller must pass the same interface pointer it added.
        if (FListeners[i].get() == listener && FIds[i] == id) {
            FIds.removeAt(i);
            FListeners.removeAt(i);
            Assert(FIds.size() == FListeners.size(), "TEventListenerList list length mismatch", "QVCommon/QVEvents");
            return;
        }
    }
}

QList<TEventListener> TEventListenerList::ListenersOf(const QUuid& id) const
{
    // A copy, so listeners can change the list while a broadcast walks this result.
    QList<TEventListener> result;
    for (int i = 0; i < FIds.size(); ++i)
        if (FIds[i] == id)
            result.append(FListeners[i]);
    return result;
}
