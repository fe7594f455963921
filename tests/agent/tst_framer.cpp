/*
 * Drives the serial framer against a pseudo-terminal: the ZENTREL_COMn environment variable points
 * COM port n at the terminal's slave path, while the test writes and reads the master side. Each
 * test gets a fresh terminal and framer from init, and timers run on a TVirtualClock that moves
 * only when Advance is called, so transmit delays and message time-outs are checked to the
 * millisecond. Payloads reported through OnNotify collect in payloads; the tests cover defaults,
 * transmit pacing, assembly across gaps, open and close, reopening on setting changes and the
 * message for each port failure.
 */
#include "PseudoTerminal.h"
#include "TCDFramer.h"
#include "VirtualClock.h"

#include <QTest>

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

const QByteArray Frame0102 = Hex("680303680301020616");
const QByteArray Frame09 = Hex("6802026802090b16");

} // namespace

// The agent framer on a pseudo-terminal mapped to COM7, timers on the
// virtual clock.
class TestFramer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The clock is made current before the framer is built; cleanup clears it only after the
        // framer is gone.
        TTimeSource::SetCurrent(&clock);
        line = std::make_unique<TPseudoTerminal>();
        qputenv("ZENTREL_COM7", line->SlavePath().toLocal8Bit());
        framer = std::make_unique<TTCDFramer>();
        framer->SetComNumber(7);
        framer->SetBaudRate(38400);
        payloads.clear();
        // Reading the frame inside the notification frees the framer for the next one; tests that
        // count notifications replace this handler.
        framer->OnNotify = [this](TTCDFramer& f) { payloads << f.ReadFrame(); };
    }
    void cleanup()
    {
        // The framer goes first so its port closes before the terminal it is open on.
        framer.reset();
        line.reset();
        qunsetenv("ZENTREL_COM7");
        qunsetenv("ZENTREL_COM8");
        TTimeSource::SetCurrent(nullptr);
    }

    void defaults()
    {
        TTCDFramer fresh;
        QCOMPARE(fresh.ComNumber(), 1);
        QCOMPARE(fresh.BaudRate(), 19200);
        QCOMPARE(fresh.FrameType(), f68LLLL68LL_BS16);
        QCOMPARE(fresh.TxDelay(), 10);
        QCOMPARE(fresh.MessageTimeout(), 500);
        QVERIFY(!fresh.Active());
        QCOMPARE(TTCDFramer::Version(), QStringLiteral("TTCDFramer: $Version: 01.01 $"));
    }

    void writeFrame_leavesAfterTxDelay_secondWithinDelayRefused()
    {
        framer->Open();
        // An empty frame is refused, and so is a second frame while the first still waits out its
        // transmit delay.
        QVERIFY(!framer->WriteFrame({}));
        QVERIFY(framer->WriteFrame(Hex("0102")));
        QVERIFY(!framer->WriteFrame(Hex("0304")));
        // At 9 of the 10 ms nothing has reached the line; processEvents lets any due timer fire
        // before the check.
        clock.Advance(9);
        QCoreApplication::processEvents();
        QVERIFY(line->TakeReceived().isEmpty());
        clock.Advance(1);
        QTRY_COMPARE(line->Received().toHex(' '), Frame0102.toHex(' '));
        QVERIFY(framer->WriteFrame(Hex("09")));
        clock.Advance(10);
        QTRY_COMPARE(line->Received(), Frame0102 + Frame09);
    }

    void splitFrame_assembledOnlyWhileGapsStayBelowTimeout_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<QList<QByteArray>>("expected");
        // The first four bytes of Frame0102 wait for the rest: a 499 ms gap keeps them, but 500
        // ms, the default time-out, drops them, so the rest of that frame yields nothing and only
        // Frame09 is delivered.
        QTest::newRow("gap below the time-out") << 499 << QList<QByteArray>{Hex("0102"), Hex("09")};
        QTest::newRow("gap reaches the time-out") << 500 << QList<QByteArray>{Hex("09")};
    }
    void splitFrame_assembledOnlyWhileGapsStayBelowTimeout()
    {
        QFETCH(int, gap);
        QFETCH(QList<QByteArray>, expected);
        framer->Open();
        line->Write(Frame0102.left(4));
        // State 5 shows the four bytes were taken in before the clock moves.
        QTRY_COMPARE(framer->ReceiveState(), 5);
        clock.Advance(gap);
        line->Write(Frame0102.mid(4));
        line->Write(Frame09);
        QTRY_COMPARE(payloads.size(), expected.size());
        QCOMPARE(payloads, expected);
    }

    void completeFrame_laterBytesOfTheBatchDiscardedUntilRead()
    {
        framer->OnNotify = [this](TTCDFramer&) { ++notifications; };
        framer->Open();
        // Both frames arrive in one write and this handler never reads, so the framer notifies
        // once and drops Frame09 from the same batch.
        line->Write(Frame0102 + Frame09);
        QTRY_COMPARE(notifications, 1);
        QCOMPARE(framer->ReadFrame(), Hex("0102"));
        QVERIFY(framer->ReadFrame().isEmpty());
        line->Write(Frame09);
        QTRY_COMPARE(notifications, 2);
        QCOMPARE(framer->ReadFrame(), Hex("09"));
    }

    void open_discardsBytesAlreadyWaiting()
    {
        line->Write(Frame0102.left(6)); // half a frame before the port opens
        // Open throws away the bytes already waiting, so the half frame cannot combine with
        // Frame09.
        framer->Open();
        line->Write(Frame09);
        QTRY_COMPARE(payloads, QList<QByteArray>{Hex("09")});
    }

    void setters_ignoreNonPositiveTimes_lineSettingsWaitForNextOpen()
    {
        // Zero and negative times are ignored and the defaults 500 and 10 remain.
        framer->SetMessageTimeout(0);
        QCOMPARE(framer->MessageTimeout(), 500);
        framer->SetTxDelay(-5);
        QCOMPARE(framer->TxDelay(), 10);
        framer->SetMessageTimeout(200);
        framer->SetTxDelay(30);
        QCOMPARE(framer->MessageTimeout(), 200);
        QCOMPARE(framer->TxDelay(), 30);
        framer->Open();
        // Line settings changed while open reach the port only at the next Open, as
        // Port().BaudRate shows.
        framer->SetBaudRate(9600);
        QCOMPARE(framer->Port().BaudRate, 38400);
        framer->Open();
        QCOMPARE(framer->Port().BaudRate, 9600);
        framer->SetDataBits(7); // pseudo-terminals take only 8 data bits: no reopening here
        QCOMPARE(framer->Port().DataBits, 8);
        framer->Close();
        framer->SetParity(QSerialPort::NoParity); // closed: every setter copies all line settings
        QCOMPARE(framer->Port().DataBits, 7);
    }

    void newTimes_takeEffect()
    {
        framer->SetTxDelay(30);
        framer->SetMessageTimeout(200);
        framer->Open();
        QVERIFY(framer->WriteFrame(Hex("0102")));
        clock.Advance(29);
        QVERIFY(!framer->WriteFrame(Hex("09")));
        clock.Advance(1);
        QTRY_COMPARE(line->Received(), Frame0102);
        line->Write(Frame0102.left(4));
        QTRY_COMPARE(framer->ReceiveState(), 5);
        clock.Advance(200);
        QCOMPARE(framer->ReceiveState(), 1);
    }

    void comNumberOrFrameType_reopenActiveFramer()
    {
        int opens = 0, closes = 0;
        framer->OnOpen = [&](TTCDFramer&) { ++opens; };
        framer->OnClose = [&](TTCDFramer&) { ++closes; };
        framer->Open();
        TPseudoTerminal other;
        qputenv("ZENTREL_COM8", other.SlavePath().toLocal8Bit());
        // Changing the COM number or frame type of an open framer reopens it: OnOpen fires each
        // time, OnClose does not.
        framer->SetComNumber(8);
        QCOMPARE(opens, 2);
        framer->SetFrameType(f68LL_BSFF);
        QCOMPARE(opens, 3);
        QCOMPARE(closes, 0);
        other.Write(Hex("680401026fff"));
        QTRY_COMPARE(payloads, QList<QByteArray>{Hex("0102")});
        // A second Close on a closed framer fires no further OnClose.
        framer->Close();
        framer->Close();
        QCOMPARE(closes, 1);
        QVERIFY(!framer->Active());
    }

    void openFailure_raisesFramerMessage_data()
    {
        QTest::addColumn<int>("com");
        QTest::addColumn<int>("baudRate");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<QString>("message");
        // Each row puts one bad setting into an otherwise working setup; stop bits 3 gives the
        // general config error.
        QTest::newRow("no such port") << 400 << 38400 << 8 << 1 << QStringLiteral("FRAMER: Illegal COM ID");
        QTest::newRow("baud rate") << 7 << 0 << 8 << 1 << QStringLiteral("FRAMER: Illegal COM baudrate");
        QTest::newRow("byte size") << 7 << 38400 << 9 << 1 << QStringLiteral("FRAMER: Illegal COM byte size");
        QTest::newRow("stop bits") << 7 << 38400 << 8 << 3 << QStringLiteral("FRAMER: COM config error");
    }
    void openFailure_raisesFramerMessage()
    {
        QFETCH(int, com);
        QFETCH(int, baudRate);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(QString, message);
        framer->SetComNumber(com);
        framer->SetBaudRate(baudRate);
        framer->SetDataBits(dataBits);
        framer->SetStopBits(stopBits);
        try {
            framer->Open();
            QFAIL("opened");
        } catch (const EFramer& e) {
            QCOMPARE(e.Message(), message);
        }
        QVERIFY(!framer->Active());
    }

    void portHeldElsewhere_isComError()
    {
        // A second TSerialPort holding COM7 makes the framer's Open fail with the message that
        // pfOther maps to.
        TSerialPort holder;
        holder.PortNumber = 7;
        holder.Open();
        try {
            framer->Open();
            QFAIL("opened a port held by another opener");
        } catch (const EFramer& e) {
            QCOMPARE(e.Message(), QStringLiteral("FRAMER: COM error"));
        }
    }

    void everyPortFailure_hasItsMessage()
    {
        const QList<std::pair<TPortFailure, const char*>> table{
            {pfAlreadyOpen, "FRAMER: COM port already open"}, {pfInvalidSetting, "FRAMER: COM config error"},
            {pfInvalidPort, "FRAMER: Illegal COM ID"}, {pfInvalidBaudRate, "FRAMER: Illegal COM baudrate"},
            {pfInvalidByteSize, "FRAMER: Illegal COM byte size"}, {pfInputOutput, "FRAMER: COM IO error"},
            {pfHardware, "FRAMER: COM hardware error"}, {pfOutOfMemory, "FRAMER: COM out of memory"},
            {pfOutOfHandles, "FRAMER: COM out of handles"}, {pfMissingFunction, "FRAMER: COM API error"},
            {pfOther, "FRAMER: COM error"}};
        for (const auto& [failure, message] : table)
            QCOMPARE(FramerMessage(failure), QString::fromLatin1(message));
    }

    void hangUp_closesFramer_firesOnCloseOnce()
    {
        int closes = 0;
        framer->OnClose = [&](TTCDFramer&) { ++closes; };
        framer->Open();
        // Closing the master end acts as a hang-up: the framer closes itself and reports it once.
        line->CloseMaster();
        QTRY_COMPARE(closes, 1);
        QVERIFY(!framer->Active());
        framer.reset(); // no second report when it goes
        QCOMPARE(closes, 1);
    }

private:
    TVirtualClock clock;
    std::unique_ptr<TPseudoTerminal> line;
    std::unique_ptr<TTCDFramer> framer;
    QList<QByteArray> payloads;
    int notifications = 0;
};

QTEST_GUILESS_MAIN(TestFramer)
#include "tst_framer.moc"
