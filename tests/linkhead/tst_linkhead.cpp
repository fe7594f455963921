/*
 * Tests TLinkHead as a whole. A found device's class and subclass choose the model state and its
 * interpreter, which ModelOf and InterpreterOf read back by type. A lost connection stops the
 * cycle, while a closed line also resets the signals. Finding a device again replaces the state
 * and deletes its cycle, and the 622 and 20 keep a listening cycle that announces each message. A
 * virtual clock is installed as the time source around every test, so clock.Advance drives the
 * cycle's timing.
 */
#include "HeadProbes.h"
#include "LinkHead155.h"
#include "LinkHead622.h"
#include "MessageCycle.h"
#include "MessageInterpreters.h"
#include "VirtualClock.h"

#include <QPointer>
#include <QTest>

#include <typeinfo>

namespace {

QString ModelOf(const TLinkHead& head)
{
    const TLinkHeadState* state = head.GetState().get();
    if (dynamic_cast<const T20LinkHeadState*>(state))
        return QStringLiteral("20");
    if (dynamic_cast<const T622LinkHeadState*>(state))
        return QStringLiteral("622");
    if (dynamic_cast<const T155LinkHeadState*>(state))
        return QStringLiteral("155");
    return QStringLiteral("default");
}

// The interpreter by the model it decodes for.
QString InterpreterOf(const TLinkHead& head)
{
    // typeid on the dereferenced pointer gives the dynamic type, and only exact matches count. The
    // future interpreter is reported as "155" so the result compares directly with ModelOf.
    const std::type_info& type = typeid(*head.GetInterpreter());
    if (type == typeid(TFutureMessageInterpreter))
        return QStringLiteral("155");
    if (type == typeid(T622MessageInterpreter))
        return QStringLiteral("622");
    if (type == typeid(T20MessageInterpreter))
        return QStringLiteral("20");
    return type == typeid(TDefaultMessageInterpreter) ? QStringLiteral("default") : QStringLiteral("?");
}

void Found(TLinkHead& head, qint32 deviceClass, qint32 subclass)
{
    // Simulates the connection reporting a found device, with no connection object attached.
    head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, deviceClass, subclass));
}

void Feed(TLinkHead& head, const char* hex)
{
    head.GetInterpreter()->Interpret(TCommMessage(Bytes(QString::fromLatin1(hex))));
}

} // namespace

// The link head: which model state each device class and subclass gets,
// what replacing a state does, the default state, and the listening cycle
// of the 622 and 20 models.
class TestLinkHead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // init and cleanup run around each test function, so every test uses the virtual clock and the
    // global time source is unset afterwards.
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    void modelChoice_data()
    {
        QTest::addColumn<int>("deviceClass");
        QTest::addColumn<int>("subclass");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("className");
        // The class name is the subclass status text, which is checked apart from the model. For
        // example, 2/4 and 5/1 fall to the default state yet still name a class.
        const auto row = [](int c, int s, const char* model, const char* name) {
            QTest::addRow("%d/%d", c, s) << c << s << QString::fromLatin1(model) << QString::fromLatin1(name);
        };
        row(1, 1, "20", "Vorda Series 20");
        row(1, 2, "622", "Vorda Series 622");
        row(1, 4, "622", "Vorda Series 1.25G");
        row(1, 7, "622", "Uldane 1.42G");
        // An unlisted subclass of a known class gives the default state and "Not Available".
        row(1, 8, "default", "Not Available");
        row(2, 1, "155", "Vorda Series 155");
        row(2, 2, "155", "Vorda Series 52");
        row(2, 3, "20", "Vorda Series 20");
        row(2, 4, "default", "Vorda Series 155");
        row(2, 5, "155", "Rivasse 155");
        row(2, 6, "155", "Rivasse 52");
        row(2, 7, "default", "Not Available");
        row(3, 2, "155", "Vorda Series 52");
        row(8, 3, "155", "Tamrix 155");
        row(5, 1, "default", "Rivasse 20");
        row(0, 0, "default", "Not Available");
        row(9, 2, "default", "Not Available");
    }
    void modelChoice()
    {
        QFETCH(int, deviceClass);
        QFETCH(int, subclass);
        QFETCH(QString, model);
        QFETCH(QString, className);
        TLinkHead head;
        Found(head, deviceClass, subclass);
        QCOMPARE(ModelOf(head), model);
        QCOMPARE(InterpreterOf(head), model);
        QCOMPARE(head.GetSubclass().GetText(), className);
    }

    void defaultState_knowsNothing_andRefusesEveryCommand()
    {
        TLinkHead head;
        Found(head, 1, 8);
        const QStringList described = Describe(head);
        // The first 17 entries are every status except the serial, which comes last in Describe's
        // order.
        for (const QString& entry : described.mid(0, 17))
            QVERIFY2(entry.endsWith(QLatin1String("=Not Available")), qPrintable(entry));
        QCOMPARE(described.last(), QStringLiteral("serial=")); // found: empty but valid
        QVERIFY(!head.IsLinkUp());
        QVERIFY(!head.SetLoopback(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        QVERIFY(!head.SetTestMode(TTestModeStatus(TTestModeStatus::TestMode)));
        QVERIFY(!head.IsAllowed(TTestModeStatus(TTestModeStatus::TestMode)));
        QVERIFY(!head.IsAllowed(head.GetLoopback()));
        QVERIFY(!head.GetCycle()->GetActive());
        head.Deactivate(); // no connection: only the idle cycle stops
        // Update is called only to show it runs on the default state; nothing is checked after it.
        head.Update();
    }

    void otherModels_refuseCommands_data()
    {
        QTest::addColumn<int>("subclass");
        QTest::newRow("20") << 1;
        QTest::newRow("622") << 2;
    }
    void otherModels_refuseCommands()
    {
        QFETCH(int, subclass);
        TLinkHead head;
        Found(head, 1, subclass);
        // The 20 and 622 states also refuse loopback and test mode commands.
        QVERIFY(!head.SetLoopback(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        QVERIFY(!head.SetTestMode(TTestModeStatus(TTestModeStatus::DataMode)));
        QVERIFY(!head.IsAllowed(TLoopbackStatus(TLoopbackStatus::DataPassthrough)));
        QCOMPARE(Missing(head, {QStringLiteral("fsRx=Unknown Signal"), QStringLiteral("fiberTx=Unknown Signal"),
                                QStringLiteral("heater=Not Available")}),
                 QStringList());
        // For these models the maximum stays 148, and a reading of 200 does not raise it.
        head.GetInputPower().SetInteger(200);
        QCOMPARE(head.GetInputPower().GetMax(), 148);
    }

    void unknownClass_keepsStateAndStatuses_butStopsTheCycle()
    {
        TLinkHead head;
        Found(head, 2, 1);
        // Pointers are kept so the test can show the same state and cycle objects survive the
        // loss.
        const TLinkHeadState* state = head.GetState().get();
        const TMessageCycle* cycle = head.GetCycle();
        QVERIFY(cycle->GetActive());
        Feed(head, "82 02 02");
        // A lost device stops the cycle but keeps the state, the cycle and the decoded loopback.
        head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceLost));
        QCOMPARE(head.GetState().get(), state);
        QCOMPARE(head.GetCycle(), cycle);
        QVERIFY(!cycle->GetActive());
        QCOMPARE(head.GetLoopback().GetValue(), qint32(TLoopbackStatus::LocalLoopback));
        QCOMPARE(head.GetDeviceClass().GetValue(), 2); // only a found device changes it
    }

    void closedLine_makesTheSignalsUnknown_aLossKeepsThem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("signal"); // free-space receive afterwards
        // After a loss the receive signals keep their decoded Data Signal, while a closed line
        // turns them to Unknown Signal.
        QTest::newRow("lost") << int(ceDeviceLost) << int(TSignalStatus::DataSignal);
        QTest::newRow("closed") << int(ceClosed) << int(TSignalStatus::UnknownSignal);
    }
    void closedLine_makesTheSignalsUnknown_aLossKeepsThem()
    {
        QFETCH(int, kind);
        QFETCH(int, signal);
        TLinkHead head;
        Found(head, 1, 2);
        Feed(head, "03 50");
        auto log = std::make_shared<TEventLog>();
        head.AddLinkHeadListener(log);
        head.ConnectionEvent(TConnectionEvent(nullptr, quint8(kind)));
        QCOMPARE(head.GetFreeSpaceReceive().GetValue(), signal);
        QCOMPARE(head.GetFiberReceive().GetValue(), signal);
        // The power reading, 0x50 from the message, survives both kinds of event.
        QCOMPARE(head.GetInputPower().GetInteger(), 0x50);
        QVERIFY(!head.GetCycle()->GetActive());
        QVERIFY(log->events.isEmpty()); // nothing was received: no announcement for the loggers
    }

    void sameClassAgain_bringsFreshStatuses_andFreesTheRunningCycle()
    {
        TLinkHead head;
        auto log = std::make_shared<TEventLog>();
        head.AddLinkHeadListener(log);
        Found(head, 2, 1);
        Feed(head, "8D 00 00 04");
        // A QPointer becomes null when its QObject is destroyed. So the check after the second
        // Found shows the old state's cycle was deleted.
        const QPointer<TMessageCycle> running = head.GetCycle();
        QVERIFY(running->GetActive());
        Found(head, 2, 1);
        QVERIFY(running.isNull());
        // The new state starts with fresh statuses, so the loopback set by the earlier 8D is gone.
        QVERIFY(head.GetLoopback().IsNotAvailable());
        QVERIFY(head.GetCycle()->GetActive()); // the new state's own identify
        log->events.clear();
        // The 8E is taken as the answer to the new state's identify step, and only the power (13)
        // is announced.
        Feed(head, "8E 00 00 14 00 C8"); // answers the new identify
        QCOMPARE(log->events, QStringList(QStringLiteral("13")));
    }

    void setState_null_installsTheDefaultState()
    {
        TLinkHead head;
        Found(head, 1, 2);
        // Passing null makes the head install the default state and the default interpreter.
        head.SetState(nullptr);
        QCOMPARE(ModelOf(head), QStringLiteral("default"));
        QCOMPARE(InterpreterOf(head), QStringLiteral("default"));
    }

    void linkUp_data()
    {
        QTest::addColumn<int>("deviceClass");
        QTest::addColumn<int>("subclass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("up");
        // The 155 is up with data or a returning test pattern, but not with no signal or before
        // any message. The 622 is up even with an unknown signal. The 20 is up only in data mode,
        // not in test mode nor before its test mode is known.
        QTest::newRow("155 data") << 2 << 1 << QStringLiteral("8D 00 00 00") << true;
        QTest::newRow("155 test pattern back") << 2 << 1 << QStringLiteral("8D 10 00 21") << true;
        QTest::newRow("155 no signal") << 2 << 1 << QStringLiteral("8D 04 00 00") << false;
        QTest::newRow("155 new") << 2 << 1 << QString() << false;
        QTest::newRow("622 data") << 1 << 2 << QStringLiteral("03 50") << true;
        QTest::newRow("622 unknown signal") << 1 << 2 << QStringLiteral("00 50") << true;
        QTest::newRow("20 data mode") << 1 << 1 << QStringLiteral("05 50") << true;
        QTest::newRow("20 test mode") << 1 << 1 << QStringLiteral("0D 50") << false;
        QTest::newRow("20 new: no test mode known") << 1 << 1 << QString() << false;
    }
    void linkUp()
    {
        QFETCH(int, deviceClass);
        QFETCH(int, subclass);
        QFETCH(QString, message);
        QFETCH(bool, up);
        TLinkHead head;
        Found(head, deviceClass, subclass);
        if (!message.isEmpty())
            head.GetInterpreter()->Interpret(TCommMessage(Bytes(message)));
        QCOMPARE(head.IsLinkUp(), up);
    }

    void listeningCycle_announcesEachMessage_andWaitsOnAfterSilence_data()
    {
        QTest::addColumn<int>("subclass");
        QTest::newRow("20") << 1;
        QTest::newRow("622") << 2;
    }
    void listeningCycle_announcesEachMessage_andWaitsOnAfterSilence()
    {
        QFETCH(int, subclass);
        TLinkHead head;
        auto log = std::make_shared<TEventLog>();
        head.AddLinkHeadListener(log);
        Found(head, 1, subclass);
        // Messages come 1000 ms apart, so the cycle keeps running. The repeated "03 50" gives an
        // empty event, showing each message is announced on its own.
        for (const char* message : {"03 50", "03 50", "01 51"}) {
            clock.Advance(1000);
            Feed(head, message);
        }
        // The 20 always knew the fiber gets nothing; for the 622 it changes with the transmit signal.
        QCOMPARE(log->events, QStringList({subclass == 1 ? QStringLiteral("2 3 4 5 8 13") : QStringLiteral("2 3 4 5 13"),
                                           QString(), subclass == 1 ? QStringLiteral("3 13") : QStringLiteral("3 4 13")}));
        // Two silent periods of 1200 ms end the cycle, which starts waiting again at once.
        clock.Advance(7000);
        // The cycle that ended during the silence is active again, waiting for the next message.
        QVERIFY(head.GetCycle()->GetActive());
        Feed(head, "03 52");
        // The message after the silence is announced as a fourth event.
        QCOMPARE(log->events.size(), 4);
        QCOMPARE(log->events.last(), log->events.at(2)); // the same paths changed back
        // 0x52 is 82, so the reading from the message after the silence was stored.
        QCOMPARE(head.GetInputPower().GetInteger(), 82);
    }

    void listenerReplacingTheState_duringAnAnnouncement_isSafe()
    {
        TLinkHead head;
        auto log = std::make_shared<TEventLog>();
        head.AddLinkHeadListener(log);
        Found(head, 1, 2);
        // The listener replaces the state from inside the head's own announcement.
        log->onEvent = [&](const TLinkHeadEvent&) { Found(head, 1, 2); };
        Feed(head, "03 50");
        // Only one event is logged. The fresh state's statuses replace what "03 50" decoded, so
        // free-space receive reads Unknown Signal again.
        QCOMPARE(log->events.size(), 1);
        QVERIFY(head.GetCycle()->GetActive()); // the new state's cycle listens
        QVERIFY(head.GetFreeSpaceReceive().Is(TSignalStatus::UnknownSignal));
    }

private:
    // This is the clock that init installs; Advance moves the time the cycles read.
    TVirtualClock clock;
};

QTEST_GUILESS_MAIN(TestLinkHead)
#include "tst_linkhead.moc"
