#pragma once

#include <QList>
#include <QUuid>

#include <exception>
#include <memory>

// Base of every listener interface. A class implementing several interfaces
// has one such base per interface, so a listener is removed through the
// interface it was added with.
class IEventListener {
public:
    static const QUuid IID;
    virtual ~IEventListener() = default;
};

using TEventListener = std::shared_ptr<IEventListener>;

// Something that happened to Source; lives for one broadcast.
class TEventObject {
public:
    explicit TEventObject(const void* source) : Source(source) {}
    virtual ~TEventObject() = default;

    const void* const Source; // compared, never followed
};

// The listeners of one event source, each filed under the interface id
// through which it wants to be called.
class TEventListenerList {
public:
    // A null listener is ignored.
    void Add(const QUuid& id, const TEventListener& listener);
    // The first pair with this id and this very listener goes.
    void Remove(const QUuid& id, const IEventListener* listener);
    // Snapshot of the listeners filed under id, in the order they were added.
    QList<TEventListener> ListenersOf(const QUuid& id) const;

    // Calls notify for each listener filed under Interface::IID. A listener
    // that adds or removes listeners meanwhile changes only later rounds.
    // One listener's failure must not keep the event from the others: every
    // listener is called, then the first failure leaves for the caller's
    // error handling.
    template <class Interface, class Notify>
    void Broadcast(Notify&& notify) const
    {
        std::exception_ptr failure;
        for (const TEventListener& listener : ListenersOf(Interface::IID)) {
            if (auto target = std::dynamic_pointer_cast<Interface>(listener)) {
                try {
                    notify(*target);
                } catch (...) {
                    if (!failure)
                        failure = std::current_exception();
                }
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    QList<QUuid> FIds;
    QList<TEventListener> FListeners;
};
