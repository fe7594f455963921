/*
 * Checks the listener list that connections use to reach their listeners. Listeners are filed
 * under an interface id, and a broadcast reaches each listener filed under that interface; removal
 * needs both the same id and the same interface pointer. A single Recorder implements both
 * listener interfaces and writes each event it gets into a log, and Raise and RaiseMessage
 * broadcast the way a connection would. Broadcasts are expected to carry on past a listener that
 * removes itself or throws, and the list is expected to hold a shared reference that keeps a
 * listener alive.
 */
#include "ConnectionEvents.h"
#include "Exception.h"

#include <QTest>

namespace {

// Listens to both kinds of connection event and records what arrives.
class Recorder : public IConnectionListener, public IMessageListener {
public:
    // Logs before calling the hook, so a hook that throws or removes this listener still leaves
    // one entry per event; the failing-listener test counts on that.
    void ConnectionEvent(const TConnectionEvent& event) override
    {
        log.append(QStringLiteral("connection %1").arg(event.Kind));
        if (onConnection)
            onConnection();
    }
    void MessageEvent(const TMessageEvent& event) override { log.append(QStringLiteral("message %1").arg(event.Kind)); }

    // Entries read "connection N" or "message N" with N the event's Kind, so ceSearching logs
    // "connection 2" and ceDeviceLost "connection 1".
    QStringList log;
    // Optional hook run after each connection event is logged; tests use it to remove a listener
    // or to throw in the middle of a broadcast.
    std::function<void()> onConnection;
};

// Converts through the IConnectionListener base, so the result is the recorder seen through that
// interface and shares ownership with r; AsMessage gives the same object through its other
// interface, which the list treats as a different listener.
std::shared_ptr<IEventListener> AsConnection(const std::shared_ptr<Recorder>& r)
{
    return std::shared_ptr<IConnectionListener>(r);
}

std::shared_ptr<IEventListener> AsMessage(const std::shared_ptr<Recorder>& r)
{
    return std::shared_ptr<IMessageListener>(r);
}

// Builds the event with the list as its source and hands it to each listener filed as
// IConnectionListener, as a connection's own broadcast does.
void Raise(const TEventListenerList& list, quint8 kind)
{
    const TConnectionEvent event(&list, kind);
    list.Broadcast<IConnectionListener>([&](IConnectionListener& l) { l.ConnectionEvent(event); });
}

// Always raises meMessagesWaiting, which the recorder logs as "message 1"; the second constructor
// argument is left null.
void RaiseMessage(const TEventListenerList& list)
{
    const TMessageEvent event(&list, nullptr, meMessagesWaiting);
    list.Broadcast<IMessageListener>([&](IMessageListener& l) { l.MessageEvent(event); });
}

} // namespace

// Listener lists: filing by interface id, snapshots, identity on removal.
class TestListeners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the three interface ids to fixed values; changing any of them would file listeners
    // under a different key.
    void interfaceIds_areTheFixedOnes()
    {
        QCOMPARE(IEventListener::IID, QUuid(QStringLiteral("{EDB488B5-807F-11D5-A0E1-00B0D07BC83E}")));
        QCOMPARE(IConnectionListener::IID, QUuid(QStringLiteral("{AA23FFC2-8696-11D5-A0E1-00B0D07BC83E}")));
        QCOMPARE(IMessageListener::IID, QUuid(QStringLiteral("{AA23FFC3-8696-11D5-A0E1-00B0D07BC83E}")));
    }

    // One recorder filed under both ids hears both kinds of event; removing its connection
    // interface leaves the message filing in place, so afterwards only "message 1" is logged.
    void listenerUnderTwoIds_getsBoth_removalUnderOneKeepsOther()
    {
        TEventListenerList list;
        auto recorder = std::make_shared<Recorder>();
        const auto asConnection = AsConnection(recorder);
        const auto asMessage = AsMessage(recorder);
        list.Add(IConnectionListener::IID, asConnection);
        list.Add(IMessageListener::IID, asMessage);
        Raise(list, ceSearching);
        RaiseMessage(list);
        QCOMPARE(recorder->log, QStringList({QStringLiteral("connection 2"), QStringLiteral("message 1")}));

        list.Remove(IConnectionListener::IID, asConnection.get());
        recorder->log.clear();
        Raise(list, ceClosed);
        RaiseMessage(list);
        QCOMPARE(recorder->log, QStringList({QStringLiteral("message 1")}));
    }

    // Each Remove misses in a different way: the right pointer under the other id, the other
    // interface of the same object, and an object never added. The filing must survive all three.
    void removal_needsSameIdAndSameInterfaceReference()
    {
        TEventListenerList list;
        auto recorder = std::make_shared<Recorder>();
        const auto asConnection = AsConnection(recorder);
        list.Add(IConnectionListener::IID, asConnection);
        list.Remove(IMessageListener::IID, asConnection.get());        // other id
        list.Remove(IConnectionListener::IID, AsMessage(recorder).get()); // other interface
        list.Remove(IConnectionListener::IID, AsConnection(std::make_shared<Recorder>()).get()); // never added
        QCOMPARE(list.ListenersOf(IConnectionListener::IID).size(), 1);
    }

    // Adding the same pointer twice files it twice, so one broadcast calls it twice and one Remove
    // takes away only one of the two entries.
    void sameListenerTwice_isCalledTwice_removedOnceAtATime()
    {
        TEventListenerList list;
        auto recorder = std::make_shared<Recorder>();
        const auto listener = AsConnection(recorder);
        list.Add(IConnectionListener::IID, listener);
        list.Add(IConnectionListener::IID, listener);
        Raise(list, ceDeviceLost);
        QCOMPARE(recorder->log.size(), 2);
        list.Remove(IConnectionListener::IID, listener.get());
        QCOMPARE(list.ListenersOf(IConnectionListener::IID).size(), 1);
    }

    // Adding null files nothing, and asking for an id never used gives an empty list rather than
    // failing.
    void nullAndUnknownId()
    {
        TEventListenerList list;
        list.Add(IConnectionListener::IID, nullptr);
        QVERIFY(list.ListenersOf(IConnectionListener::IID).isEmpty());
        QVERIFY(list.ListenersOf(QUuid::createUuid()).isEmpty());
    }

    // The first listener removes itself from inside its own call; the broadcast still reaches the
    // second listener, and only the next broadcast skips the first.
    void listenerRemovingItself_completesBroadcast_skippedNextTime()
    {
        TEventListenerList list;
        auto first = std::make_shared<Recorder>();
        auto second = std::make_shared<Recorder>();
        const auto firstListener = AsConnection(first);
        list.Add(IConnectionListener::IID, firstListener);
        list.Add(IConnectionListener::IID, AsConnection(second));
        first->onConnection = [&] { list.Remove(IConnectionListener::IID, firstListener.get()); };
        Raise(list, ceSearching);
        QCOMPARE(first->log.size(), 1);
        QCOMPARE(second->log.size(), 1);
        Raise(list, ceSearching);
        QCOMPARE(first->log.size(), 1);
        QCOMPARE(second->log.size(), 2);
    }

    // Listeners 1 and 2 of the four throw; all four still log the event, and the exception that
    // escapes the broadcast is the first one thrown.
    void failingListeners_theOthersStillHearIt_theFirstFailureLeavesAfterwards()
    {
        TEventListenerList list;
        std::vector<std::shared_ptr<Recorder>> recorders;
        for (int i = 0; i < 4; ++i) {
            recorders.push_back(std::make_shared<Recorder>());
            list.Add(IConnectionListener::IID, AsConnection(recorders.back()));
        }
        recorders[1]->onConnection = [] { throw Exception(QStringLiteral("first failure")); };
        recorders[2]->onConnection = [] { throw Exception(QStringLiteral("second failure")); };
        QString left;
        try {
            Raise(list, ceDeviceLost);
        } catch (const Exception& e) {
            left = e.Message();
        }
        QCOMPARE(left, QStringLiteral("first failure"));
        for (const auto& recorder : recorders)
            QCOMPARE(recorder->log, QStringList({QStringLiteral("connection 1")}));

        // Nothing is kept from one broadcast to the next.
        recorders[1]->onConnection = recorders[2]->onConnection = nullptr;
        // With the hooks cleared, this broadcast must finish without rethrowing either earlier
        // failure, which gives recorder 3 its second entry.
        Raise(list, ceSearching);
        QCOMPARE(recorders[3]->log.size(), 2);
    }

    // The list must hold a shared reference. After the local recorder leaves scope, the weak
    // pointer stays live. It expires only once Remove has dropped the list's copy and the
    // temporary from lock() is destroyed at the end of that statement.
    void listenerDies_withItsLastReference()
    {
        TEventListenerList list;
        std::weak_ptr<Recorder> watch;
        {
            auto recorder = std::make_shared<Recorder>();
            watch = recorder;
            list.Add(IConnectionListener::IID, AsConnection(recorder));
        }
        QVERIFY(!watch.expired());
        list.Remove(IConnectionListener::IID, std::shared_ptr<IConnectionListener>(watch.lock()).get());
        QVERIFY(watch.expired());
    }

    // A connection event built without device details defaults to class 254 and subclass 0; when
    // class 3 and subclass 2 are given, they are kept.
    void connectionEvent_defaultsForKindsWithoutDevice()
    {
        const TConnectionEvent lost(nullptr, ceDeviceLost);
        QCOMPARE(lost.DeviceClass, 254);
        QCOMPARE(lost.DeviceSubclass, 0);
        const TConnectionEvent found(nullptr, ceDeviceFound, 3, 2);
        QCOMPARE(found.DeviceClass, 3);
        QCOMPARE(found.DeviceSubclass, 2);
    }
};

QTEST_APPLESS_MAIN(TestListeners)
#include "tst_listeners.moc"
