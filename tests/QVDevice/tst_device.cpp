/*
 * Tests TDevice through a subclass that records decoded messages and counts Update calls, on
 * connections fed by a scripted transport. TPlayedConnection builds a TConnection over a
 * TScriptedTransport and frames each hex message it delivers with TFutureFramer. The connection
 * passes messages and connection events to the attached device, which decodes the messages through
 * its interpreter and repeats the events to its own connection and attribute listeners, here
 * logged by TDeviceRecorder. init installs the test's TVirtualClock as the current time source
 * before each test and cleanup removes it, so device timers fire only inside clock.Advance.
 */
#include "Device.h"
#include "FutureFramer.h"
#include "HexBin.h"
#include "ScriptedTransport.h"
#include "VirtualClock.h"

#include <QPointer>
#include <QTest>

namespace {

TCommBytes Bytes(const char* hex)
{
    return THexBin::HexToBin(QString::fromLatin1(hex));
}

// Writes down every message it is given, as hex.
class TRecordingInterpreter : public TMessageInterpreter {
public:
    TRecordingInterpreter(TDevice* device, QStringList& log) : TMessageInterpreter(device), FLog(log) {}
    // Logs each message's data as hex and reports it as handled, so decoded lists messages in the
    // order they were interpreted.
    bool Interpret(const TCommMessage& message) override
    {
        FLog << THexBin::BinToHex(message.Data);
        return true;
    }
    // Builds no default request and accepts every message, so only messages the test delivers
    // reach the log.
    std::optional<TCommMessage> BuildDefaultRequest() override { return std::nullopt; }
    bool Accept(const TCommMessage&) override { return true; }

private:
    QStringList& FLog;
};

class TTestDevice : public TDevice {
public:
    using TDevice::TDevice;
    // Tests call this themselves, since a newly built device has no interpreter until then.
    void CreateInterpreter() override { SetInterpreter(std::make_unique<TRecordingInterpreter>(this, decoded)); }
    // Counts timer ticks so that updateInterval can check how often the update timer fired.
    void Update() override { ++updates; }

    QStringList decoded;
    int updates = 0;
};

// A device's own listener: "found 2/1", "lost", "attributes 0 1".
class TDeviceRecorder : public IConnectionListener, public IAttributeListener {
public:
    void ConnectionEvent(const TConnectionEvent& event) override
    {
        // Indexed by the event kind, so the names must follow the order of the kinds: the recorded
        // logs rely on found and lost mapping to these first two entries.
        static const char* const names[] = {"found", "lost", "searching", "closed"};
        QString entry = QString::fromLatin1(names[event.Kind]);
        if (event.Kind == ceDeviceFound)
            entry += QStringLiteral(" %1/%2").arg(event.DeviceClass).arg(event.DeviceSubclass);
        log << entry;
    }
    void AttributeEvent(const TAttributeEvent& event) override
    {
        QStringList numbers;
        // Lists each attribute number from 0 to MaxAttribute that is set, so an event with both
        // bits set logs "attributes 0 1".
        for (int number = 0; number <= event.MaxAttribute(); ++number)
            if (event.IsSet(number))
                numbers << QString::number(number);
        log << QStringLiteral("attributes ") + numbers.join(QLatin1Char(' '));
    }

    QStringList log;
};

// Calls back on each connection event; the test decides what it does.
class TCallbackListener : public IConnectionListener {
public:
    explicit TCallbackListener(std::function<void()> call) : FCall(std::move(call)) {}
    void ConnectionEvent(const TConnectionEvent&) override { FCall(); }

private:
    std::function<void()> FCall;
};

// A connection on a line the test plays, freed with this object unless an
// owner is given. Open() delivers a future frame, so the connection finds a
// head of class 2 and polls it.
struct TPlayedConnection {
    // Remains usable after the transport is moved into the chooser, so the test can go on
    // delivering bytes on it.
    TScriptedTransport* line = nullptr;
    TConnection* connection = nullptr;
    // Owns the connection only when no owner was given; with an owner,
    // freedDevice_freesItsOwnConnection expects the owner to free it.
    std::unique_ptr<TConnection> held;

    explicit TPlayedConnection(QObject* owner = nullptr)
    {
        auto transport = std::make_unique<TScriptedTransport>();
        line = transport.get();
        TGivenTransport chooser(std::move(transport));
        connection = new TConnection(chooser, owner);
        if (!owner)
            held.reset(connection);
    }
    void Open()
    {
        connection->SetActive(true);
        Deliver("84");
    }
    // Each message is wrapped in a future frame before it reaches the line, so the connection
    // receives framed data.
    void Deliver(const char* hex) { line->Deliver(TFutureFramer().Frame(TCommMessage(Bytes(hex)))); }
};

} // namespace

// The generic device: update timer, attaching to connections, decoding the
// connection's messages and passing its events on.
class TestDevice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The device timers then run on the member clock, and cleanup unsets the clock before the next
    // test installs it again.
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    // Each row gives the first interval set, the second, what GetUpdateInterval then reads, and
    // the number of Update calls in 3500 ms. For example, 1000 ticks at 1000, 2000 and 3000,
    // giving 3; 500 followed by -5 keeps 500, giving 3500 / 500 = 7.
    void updateInterval_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("updatesIn3500ms");
        QTest::newRow("positive starts the timer") << 0 << 1000 << 1000 << 3;
        QTest::newRow("negative leaves it running") << 500 << -5 << 500 << 7;
        QTest::newRow("negative leaves it stopped") << 0 << -5 << 0 << 0;
        QTest::newRow("zero stops it, reads 0 though an interval is kept") << 1000 << 0 << 0 << 0;
    }
    void updateInterval()
    {
        QFETCH(int, before);
        QFETCH(int, set);
        QFETCH(int, reads);
        QFETCH(int, updatesIn3500ms);
        TTestDevice device;
        // A new device starts with interval 0 and no running timer.
        QCOMPARE(device.GetUpdateInterval(), 0);
        device.SetUpdateInterval(before);
        device.SetUpdateInterval(set);
        QCOMPARE(device.GetUpdateInterval(), reads);
        clock.Advance(3500);
        QCOMPARE(device.updates, updatesIn3500ms);
    }

    void newDevice_knowsNoProduct()
    {
        TTestDevice device;
        // These are the identity values that the connection tests below compare against, to show
        // that the device kept its own values.
        QCOMPARE(device.GetDeviceClass().GetValue(), 254);
        QVERIFY(device.GetSubclass().IsNotAvailable());
        QVERIFY(device.GetSerialNumberStatus().IsNotAvailable());
        QCOMPARE(device.GetSerialNumber(), QStringLiteral("Not Available"));
        QCOMPARE(device.GetLastUpdate(), TTimeStamp());
        QVERIFY(!device.GetInterpreter());
        QVERIFY(!device.IsConnected());
    }

    void attachingToOpenConnection_reportsClassZero_butKeepsOwnClass()
    {
        TPlayedConnection line;
        line.Open();
        TTestDevice device;
        auto recorder = std::make_shared<TDeviceRecorder>();
        device.AddConnectionListener(recorder);
        device.AddAttributeListener(recorder);
        device.SetConnection(line.connection);
        // Attaching to a connection that has already found its head sends a single found event
        // with class 0/0 and no attribute event, while the device keeps class 254.
        QCOMPARE(recorder->log, QStringList(QStringLiteral("found 0/0")));
        QCOMPARE(device.GetDeviceClass().GetValue(), 254);
        QVERIFY(device.IsConnected());
    }

    void connectionEvents_setIdentityFirst_thenTellListeners()
    {
        TPlayedConnection line;
        TTestDevice device;
        auto recorder = std::make_shared<TDeviceRecorder>();
        device.AddConnectionListener(recorder);
        device.AddAttributeListener(recorder);
        device.SetConnection(line.connection);
        // Because the device was attached before Open, it relays every event: searching and then
        // found, each followed by an attribute event, with bit 1 added only once the head has been
        // found.
        line.Open();
        QCOMPARE(recorder->log, QStringList({QStringLiteral("searching"), QStringLiteral("attributes 0"),
                                             QStringLiteral("found 2/1"), QStringLiteral("attributes 0 1")}));
        // The found event set class 2 before the listeners heard of it, and the serial number
        // status became valid.
        QCOMPARE(device.GetDeviceClass().GetValue(), 2);
        QVERIFY(!device.GetSerialNumberStatus().IsNotAvailable()); // empty but valid
        QCOMPARE(device.GetSerialNumber(), QString());

        recorder->log.clear();
        device.SetSerialNumber(QStringLiteral("A1"));
        // Feeding a lost event directly leaves the device's class and serial number as they were
        // and reports attribute 0 only.
        device.ConnectionEvent(TConnectionEvent(line.connection, ceDeviceLost));
        QCOMPARE(recorder->log, QStringList({QStringLiteral("lost"), QStringLiteral("attributes 0")}));
        QCOMPARE(device.GetDeviceClass().GetValue(), 2);
        QCOMPARE(device.GetSerialNumber(), QStringLiteral("A1"));
    }

    void messages_areDecodedInArrivalOrder_onlyForOwnConnection()
    {
        TPlayedConnection own;
        TPlayedConnection other;
        own.Open();
        other.Open();
        // Together with the 84 from Open, three messages are waiting in own's queue before the
        // device is attached.
        own.Deliver("81 01");
        own.Deliver("88 02");
        TTestDevice device;
        device.CreateInterpreter();
        device.SetConnection(own.connection);

        // An event from the other connection must not drain own's queue, so nothing is decoded and
        // own still holds messages.
        device.MessageEvent(TMessageEvent(other.connection, nullptr, meMessagesWaiting));
        QVERIFY(device.decoded.isEmpty());
        QVERIFY(own.connection->HasMessage());

        // The next delivery on own decodes every waiting message in arrival order and empties the
        // queue.
        own.Deliver("8D 03");
        QCOMPARE(device.decoded, QStringList({QStringLiteral("84"), QStringLiteral("81 01"), QStringLiteral("88 02"),
                                              QStringLiteral("8D 03")}));
        QVERIFY(!own.connection->HasMessage());
    }

    void withoutInterpreter_waitingMessagesAreDropped()
    {
        TPlayedConnection line;
        TTestDevice device;
        device.SetConnection(line.connection);
        line.Open();
        // With no interpreter, the 84 from Open and 81 01 are taken off the connection and lost;
        // only messages delivered after CreateInterpreter are decoded.
        line.Deliver("81 01");
        QVERIFY(!line.connection->HasMessage());
        device.CreateInterpreter();
        line.Deliver("88");
        QCOMPARE(device.decoded, QStringList(QStringLiteral("88")));
    }

    void setConnection_detachesFirst_freeingOnlyAnOwnedConnection_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::newRow("owned") << true;
        QTest::newRow("not owned") << false;
    }
    void setConnection_detachesFirst_freeingOnlyAnOwnedConnection()
    {
        QFETCH(bool, owned);
        TTestDevice device;
        device.CreateInterpreter();
        device.SetUpdateInterval(1000);
        // When owned is true the device is the owner, so detaching the first connection frees it;
        // otherwise the TPlayedConnection keeps it.
        auto first = std::make_unique<TPlayedConnection>(owned ? &device : nullptr);
        const QPointer<TConnection> firstConnection = first->connection;
        device.SetConnection(firstConnection);
        first->Open();
        QVERIFY(device.IsConnected());

        device.SetConnection(firstConnection); // already set: nothing happens
        QVERIFY(firstConnection);
        QVERIFY(device.IsConnected());

        TPlayedConnection second;
        // Switching connections detaches the first one: an owned connection is freed, so the
        // QPointer becomes null, while one owned elsewhere is deactivated but kept. The update
        // interval survives the switch.
        device.SetConnection(second.connection);
        QCOMPARE(firstConnection.isNull(), owned);
        if (!owned) {
            QVERIFY(!firstConnection->GetActive()); // deactivated before it was let go
            first->Deliver("81"); // inactive: nothing reaches the device
        }
        QCOMPARE(device.GetConnection(), second.connection);
        QCOMPARE(device.GetUpdateInterval(), 1000);

        // Detaching to null resets the update interval to 0.
        device.SetConnection(nullptr);
        QCOMPARE(device.GetUpdateInterval(), 0);
        // second now reaches no device, so decoded still holds only the 84 from first->Open().
        second.Open();
        QCOMPARE(device.decoded, QStringList(QStringLiteral("84")));
    }

    void activateAndDeactivate_switchTheConnection()
    {
        TPlayedConnection line;
        TTestDevice device;
        device.Activate(); // no connection: nothing
        device.SetConnection(line.connection);
        // With a connection attached, Activate and Deactivate set the connection's active state.
        device.Activate();
        QVERIFY(line.connection->GetActive());
        device.Deactivate();
        QVERIFY(!line.connection->GetActive());
    }

    void deviceFreedDuringABroadcast_hearsNothingMore()
    {
        TPlayedConnection line;
        auto* device = new TTestDevice;
        // Added before the device, this listener deletes the device during the first broadcast and
        // nulls the pointer, so the test can check that it ran.
        auto first = std::make_shared<TCallbackListener>([&] {
            delete device;
            device = nullptr;
        });
        line.connection->AddConnectionListener(first);
        device->SetConnection(line.connection);
        line.connection->SetActive(true); // "searching" goes to the listener first, then to the freed device
        QVERIFY(!device);
        // A delivery after the device is gone must not reach it; the test passes if this call
        // completes normally.
        line.Deliver("84");
    }

    void freedDevice_freesItsOwnConnection()
    {
        auto* device = new TTestDevice;
        // Given the device as owner, the connection is freed with the device, which the QPointer
        // shows by becoming null; held stays empty.
        const TPlayedConnection line(device);
        const QPointer<TConnection> connection = line.connection;
        device->SetConnection(connection);
        delete device;
        QVERIFY(connection.isNull());
    }

private:
    TVirtualClock clock;
};

// QTEST_GUILESS_MAIN creates a core application without a GUI.
QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
