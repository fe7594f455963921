/*
 * Tests TSerialTransport over pseudo-terminals mapped to COM numbers, and the demonstration
 * transport and head on the virtual clock. Each test gets a fresh pseudo-terminal mapped to COM2
 * through ZENTREL_COM2; one test also maps COM1. TTransportLog only counts data and error
 * notifications and records state transitions, leaving received bytes buffered in the transport
 * until a test reads them. cleanup removes both mappings, the pseudo-terminal and any installed
 * clock.
 */
#include "BasicFramer.h"
#include "DemoHead.h"
#include "DemoTransport.h"
#include "PseudoTerminal.h"
#include "SerialTransport.h"
#include "VirtualClock.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Writes down what a transport reports.
struct TTransportLog {
    // Does not call ReadData, so bytes keep accumulating in the transport.
    explicit TTransportLog(TTransport& transport)
    {
        transport.onData = [this](TTransport&) { ++data; };
        transport.onError = [this](TTransport&) { ++errors; };
        transport.onStateChange = [this](TTransport&, TTransportTransition change) { changes << change; };
    }
    int data = 0;
    int errors = 0;
    QList<int> changes;
};

} // namespace

// The serial transport over pseudo-terminals mapped to COM numbers, and the
// demonstration transport on the virtual clock.
class TestTransports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        line = std::make_unique<TPseudoTerminal>();
        qputenv("ZENTREL_COM2", line->SlavePath().toLocal8Bit());
    }
    void cleanup()
    {
        qunsetenv("ZENTREL_COM1");
        qunsetenv("ZENTREL_COM2");
        line.reset();
        TTimeSource::SetCurrent(nullptr);
    }

    // Two writes give two notifications, yet one ReadData returns all eight bytes in arrival
    // order, the zero byte included, and leaves nothing behind.
    void serial_receivedBytesWaitInArrivalOrder()
    {
        TSerialTransport transport;
        transport.SetPortNumber(2);
        TTransportLog log(transport);
        transport.SetOpen(true);
        QCOMPARE(log.changes, QList<int>({ttOpened}));
        QCOMPARE(transport.GetState(), tsOpen);
        QVERIFY(transport.ReadData().isEmpty());
        line->Write(QByteArrayLiteral("\x68\x03\x04"));
        QTRY_COMPARE(log.data, 1);
        line->Write(QByteArrayLiteral("\x6F\xFF\x00\x68\x16"));
        QTRY_COMPARE(log.data, 2);
        QCOMPARE(transport.ReadData(), QByteArrayLiteral("\x68\x03\x04\x6F\xFF\x00\x68\x16"));
        QVERIFY(transport.ReadData().isEmpty());
        transport.SendBytes(QByteArrayLiteral("\x68\x03\x04\x6F\xFF"));
        QTRY_COMPARE(line->Received(), QByteArrayLiteral("\x68\x03\x04\x6F\xFF"));
    }

    void serial_dataFlowsWhileOpenedIsBeingReported()
    {
        TSerialTransport transport;
        transport.SetPortNumber(2);
        QByteArray seen;
        transport.onData = [&](TTransport& sender) { seen += sender.ReadData(); };
        // The handler blocks until data arrives, so the transport must already deliver data before
        // it finishes reporting opened.
        transport.onStateChange = [&](TTransport&, TTransportTransition change) {
            // As a modal dialog would, hold the report until data has come.
            if (change == ttOpened) {
                line->Write(QByteArrayLiteral("head"));
                QTRY_COMPARE(seen, QByteArrayLiteral("head"));
            }
        };
        transport.SetOpen(true);
        QCOMPARE(seen, QByteArrayLiteral("head"));
    }

    void serial_closed_sendsNothing_andReportsEveryClose()
    {
        TSerialTransport transport;
        transport.SetPortNumber(2);
        TTransportLog log(transport);
        // Sending while closed must put nothing on the line, and each close, even of a closed
        // port, reports ttClosed.
        transport.SendBytes(QByteArrayLiteral("x"));
        transport.SetOpen(false);
        transport.SetOpen(false);
        QCOMPARE(log.changes, QList<int>({ttClosed, ttClosed}));
        // Gives any queued write the chance to arrive before the line is checked.
        QCoreApplication::processEvents();
        QVERIFY(line->TakeReceived().isEmpty());
    }

    void serial_unopenablePort_throwsFromSetOpen()
    {
        TSerialTransport transport;
        // Only COM1 and COM2 are ever mapped here; SetOpen must throw, leave the state closed and
        // report nothing.
        transport.SetPortNumber(49);
        TTransportLog log(transport);
        QVERIFY_THROWS_EXCEPTION(ESerialPort, transport.SetOpen(true));
        QCOMPARE(transport.GetState(), tsClosed);
        QVERIFY(log.changes.isEmpty());
    }

    void serial_hangUp_isOneErrorAndOneClose()
    {
        TSerialTransport transport;
        transport.SetPortNumber(2);
        TTransportLog log(transport);
        transport.SetOpen(true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line error .* on \".*pts")));
        // The hang-up must produce exactly one error and one close; fifty rounds of event
        // processing confirm that no second error follows.
        line->CloseMaster();
        QTRY_COMPARE(log.errors, 1);
        QCOMPARE(log.changes, QList<int>({ttOpened, ttClosed}));
        QCOMPARE(transport.GetState(), tsClosed);
        QCOMPARE(transport.CloseReason(), QStringLiteral("The device %1 went away or hung up.").arg(line->SlavePath()));
        for (int round = 0; round < 50; ++round)
            QCoreApplication::processEvents();
        QCOMPARE(log.errors, 1);
    }

    void serial_listPorts_leavesOutPortsHeldElsewhere()
    {
        TPseudoTerminal other;
        qputenv("ZENTREL_COM1", other.SlavePath().toLocal8Bit());
        TSerialPort holder;
        holder.PortNumber = 1;
        holder.Open();
        const QList<TPortChoice> ports = TSerialTransport::ListPorts();
        QVERIFY(!ports.isEmpty());
        // The label drops the first five characters of the device path, so /dev/pts/3 shows as
        // "COM2 (pts/3)"; COM1, held open by holder, must be absent.
        QCOMPARE(ports.first(), (TPortChoice{QStringLiteral("COM2 (%1)").arg(line->SlavePath().mid(5)), 2}));
        QVERIFY(std::none_of(ports.begin(), ports.end(), [](const TPortChoice& port) { return port.number == 1; }));
    }

    void serial_displayName_namesPortAndDevice()
    {
        TSerialTransport transport;
        transport.SetPortNumber(2);
        QCOMPARE(transport.GetDisplayName(), QStringLiteral("Serial: COM2 (%1)").arg(line->SlavePath().mid(5)));
        // With an explicit device path the name shows the path only, with no COM number.
        transport.SetDevicePath(QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(transport.GetDisplayName(), QStringLiteral("Serial: /dev/ttyUSB7"));
    }

    void demo_framesComeEverySecondFromCreation_closingStopsThem()
    {
        TVirtualClock clock;
        TTimeSource::SetCurrent(&clock);
        TDemoTransport demo;
        TTransportLog log(demo);
        QCOMPARE(demo.GetDisplayName(), QStringLiteral("622 Mbps Link Head Demo"));
        // Frames are timed from construction, not from opening: none at 999 ms, one at 1000 ms
        // while still closed.
        clock.Advance(999);
        QCOMPARE(log.data, 0);
        clock.Advance(1);
        QCOMPARE(log.data, 1); // not open yet
        demo.SetOpen(true);
        QCOMPARE(demo.GetState(), tsOpen);
        clock.Advance(1000);
        TBasicFramer framer;
        // After one more second the buffer holds both frames, and the framer takes class 1 and
        // subclass 2 from them.
        framer.Receive(demo.ReadData());
        QCOMPARE(framer.DeviceClass(), 1);
        QCOMPARE(framer.DeviceSubclass(), 2);
        for (int frame = 0; frame < 2; ++frame)
            QCOMPARE(framer.NextMessage()->Data.size(), 2);
        demo.SetOpen(false);
        // Once closed, five more seconds bring no notification, so the count stays at 2.
        clock.Advance(5000);
        QCOMPARE(log.data, 2);
        QCOMPARE(log.changes, QList<int>({ttOpened, ttClosed}));
        demo.SendBytes(QByteArrayLiteral("ignored"));
    }

    void demoStatus_data()
    {
        // The rows pin the status boundaries between 10 and 11, between 134 and 135, and between
        // 147 and 148 at cycle 30.
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("status");
        QTest::newRow("10 is too weak") << 10 << 0 << 2;
        QTest::newRow("11 is in range") << 11 << 0 << 3;
        QTest::newRow("134 is in range") << 134 << 24 << 3;
        QTest::newRow("135 is too strong") << 135 << 25 << 4;
        QTest::newRow("147 is no overload") << 147 << 30 << 4;
        QTest::newRow("148 is overload") << 148 << 30 << 12;
        QTest::newRow("160") << 160 << 3 << 10;
    }

    void demoStatus()
    {
        QFETCH(int, power);
        QFETCH(int, cycle);
        QFETCH(int, status);
        QCOMPARE(int(TDemoHead::Status(power, cycle)), status);
    }

    void demoHead_staysWithinItsBounds_andRunsA31TickCycle_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<float>("drift");
        QTest::addColumn<float>("power");
        QTest::newRow("always up") << 0.9999 << 5.0f << 160.0f;
        QTest::newRow("always down") << 0.0 << -5.0f << 0.0f;
    }

    // With r near 1 drift climbs to +5 and power to 160 within 62 ticks; with r = 0 they fall to
    // -5 and 0, never leaving their ranges on the way.
    void demoHead_staysWithinItsBounds_andRunsA31TickCycle()
    {
        QFETCH(double, r);
        QFETCH(float, drift);
        QFETCH(float, power);
        TDemoHead head;
        for (int tick = 1; tick <= 62; ++tick) {
            const TCommBytes data = head.Tick(r);
            QCOMPARE(data.first(9), QByteArrayLiteral("Ziz622-1\0"));
            QCOMPARE(data.size(), 11);
            // Mask 6 keeps bits 1 and 2: 2 for the first 25 ticks of each 31, otherwise 4; tick 26
            // gives (25 % 31) = 25, so 4, and tick 32 gives 0, so 2.
            const int cycleBits = static_cast<quint8>(data[9]) & 6;
            QCOMPARE(cycleBits, (tick - 1) % 31 < 25 ? 2 : 4);
            // The last byte is the head's power rounded to the nearest integer.
            QCOMPARE(static_cast<quint8>(data[10]), static_cast<quint8>(std::nearbyint(head.Power())));
            QVERIFY(head.Drift() >= -5.0f && head.Drift() <= 5.0f);
            QVERIFY(head.Power() >= 0.0f && head.Power() <= 160.0f);
        }
        QCOMPARE(head.Drift(), drift);
        QCOMPARE(head.Power(), power);
    }

private:
    // The pseudo-terminal behind COM2, replaced in each init.
    std::unique_ptr<TPseudoTerminal> line;
};

QTEST_GUILESS_MAIN(TestTransports)
#include "tst_transports.moc"
