/*
 * Checks the serial port facility against a pseudo-terminal. Before each test, init opens a fresh
 * one and maps port number 7 to its slave device through the ZENTREL_COM7 environment variable;
 * cleanup removes the mapping and closes the terminal. Tests open TSerialPort on port 7, move
 * bytes through the master side, and check that refused opens raise ESerialPort and that a hung-up
 * line gives exactly one line-error callback.
 */
#include "PseudoTerminal.h"
#include "SerialPort.h"

#include <QSignalSpy>
#include <QTest>

// The serial port facility over a pseudo-terminal mapped to COM7.
class TestSerialPort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        line = std::make_unique<TPseudoTerminal>();
        qputenv("ZENTREL_COM7", line->SlavePath().toLocal8Bit());
    }
    void cleanup()
    {
        qunsetenv("ZENTREL_COM7");
        line.reset();
    }

    void mappedPort_resolvesAndIsLabelled()
    {
        QCOMPARE(SerialPorts::DeviceFor(7), line->SlavePath());
        // The label shows the device path without its first five characters, so a slave path such
        // as /dev/pts/3 is labelled "COM7 (pts/3)"; an unmapped number resolves to no device and
        // is labelled by its number alone.
        QCOMPARE(SerialPorts::Label(7), QStringLiteral("COM7 (%1)").arg(line->SlavePath().mid(5)));
        QVERIFY(SerialPorts::DeviceFor(400).isEmpty());
        QCOMPARE(SerialPorts::Label(400), QStringLiteral("COM400"));
    }

    void bytesBothWays_dataReportedOnMainThread()
    {
        TSerialPort port;
        port.PortNumber = 7;
        QByteArray arrived;
        // Called with the count of bytes waiting; QTRY_COMPARE runs the event loop, which is where
        // this callback is expected to arrive.
        port.OnRxChar = [&](TSerialPort& p, qint64 waiting) {
            QVERIFY(waiting > 0);
            arrived += p.Read(waiting);
        };
        port.Open();
        QVERIFY(port.IsOpen());
        line->Write(QByteArray("\x02\x81\x03", 3));
        QTRY_COMPARE(arrived, QByteArray("\x02\x81\x03", 3));
        port.Write(quint8(0x55));
        port.Write(QByteArray("ab"));
        QTRY_COMPARE(line->Received(), QByteArray("\x55" "ab"));
    }

    void portHeldElsewhere_cannotBeOpened()
    {
        TSerialPort holder;
        holder.PortNumber = 7;
        holder.Open();
        QVERIFY(!SerialPorts::CanOpen(7));
        // Looks for 7 among OpenablePorts(10); the held port must drop out of that list and come
        // back once it is closed.
        const auto listedSeven = [] {
            const auto ports = SerialPorts::OpenablePorts(10);
            return std::any_of(ports.cbegin(), ports.cend(), [](const auto& p) { return p.Number == 7; });
        };
        QVERIFY(!listedSeven());
        TSerialPort second;
        second.PortNumber = 7;
        QVERIFY_THROWS_EXCEPTION(ESerialPort, second.Open());
        QVERIFY_THROWS_EXCEPTION(ESerialPort, holder.Open()); // already open
        holder.Close();
        QVERIFY(SerialPorts::CanOpen(7));
        QVERIFY(listedSeven());
    }

    void unknownPort_isInvalidPortFailure()
    {
        TSerialPort port;
        port.PortNumber = 400;
        try {
            port.Open();
            QFAIL("opened");
        } catch (const ESerialPort& e) {
            QCOMPARE(e.Failure, pfInvalidPort);
            QVERIFY(e.Message().contains(QStringLiteral("COM400")));
        }
    }

    void hangUp_closesPort_reportsOneLineError()
    {
        TSerialPort port;
        port.PortNumber = 7;
        int errors = 0;
        port.OnLineError = [&](TSerialPort&, int, bool closed) {
            QVERIFY(closed);
            ++errors;
        };
        port.Open();
        line->CloseMaster();
        QTRY_COMPARE(errors, 1);
        QVERIFY(!port.IsOpen());
        // Spins the event loop well after the report, so a repeated error from the closed line
        // would show up as a second count.
        for (int round = 0; round < 100; ++round) // no storm of further reports
            QCoreApplication::processEvents();
        QCOMPARE(errors, 1);
    }

private:
    std::unique_ptr<TPseudoTerminal> line;
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
