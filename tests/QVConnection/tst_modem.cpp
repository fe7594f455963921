/*
 * Tests TModemTransport and its Hayes dialer against TFakeModem, a scripted modem behind a
 * pseudo-terminal. The fake modem splits incoming bytes at carriage returns into commands, records
 * each one and answers with every script entry whose key the command starts with; bytes without a
 * carriage return stay in pending, which is how tests see raw call data and "+++". TTransportLog
 * keeps the received bytes and the state transitions. Each test gets a fresh modem, a transport
 * set to that modem's device with a phone number, and a log, while the virtual clock drives guard
 * times and time-outs.
 */
#include "ConnectionRecorder.h"
#include "ModemTransport.h"
#include "PseudoTerminal.h"
#include "VirtualClock.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

// A Hayes modem at the far end of a pseudo-terminal, answering each command
// line from a script.
class TFakeModem : public QObject {
public:
    TFakeModem()
    {
        connect(&line, &TPseudoTerminal::bytesReceived, this, [this] {
            // Appends each arrival to pending and consumes every complete line in it, so
            // "ATZ\rATDT1\r" in one read yields two commands and a partial line waits for the next
            // read.
            pending += line.TakeReceived();
            for (qsizetype end = pending.indexOf('\r'); end >= 0; end = pending.indexOf('\r')) {
                const QByteArray command = pending.first(end);
                pending.remove(0, end + 1);
                commands << QString::fromLatin1(command);
                // Every key that prefixes the command answers, in ascending key order; a command
                // with no matching key gets no reply.
                for (auto it = script.cbegin(); it != script.cend(); ++it)
                    if (command.startsWith(it.key()))
                        line.Write(it.value());
            }
        });
    }

    QString Device() const { return line.SlavePath(); }

    TPseudoTerminal line;
    // Default replies: OK to reset and hang-up, CONNECT 9600 to a dial; tests overwrite or remove
    // entries.
    QMap<QByteArray, QByteArray> script{{"ATZ", "\r\nOK\r\n"}, {"ATDT", "\r\nCONNECT 9600\r\n"}, {"ATH", "\r\nOK\r\n"}};
    QStringList commands;
    QByteArray pending;
};

struct TTransportLog {
    explicit TTransportLog(TTransport& transport)
    {
        // Reads everything on each notification, so data holds the whole received stream in order.
        transport.onData = [this](TTransport& sender) { data += sender.ReadData(); };
        transport.onStateChange = [this](TTransport&, TTransportTransition change) { changes << change; };
    }
    QByteArray data;
    QList<int> changes;
};

} // namespace

// The modem transport and its AT-command dialer against a scripted modem on
// a pseudo-terminal; guard times and time-outs on the virtual clock.
class TestModem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Starts with no Modems group in the settings, because ListPorts and DeviceOf take named
        // modems from there.
        QSettings().remove(QStringLiteral("Modems"));
    }
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        modem = std::make_unique<TFakeModem>();
        transport = std::make_unique<TModemTransport>();
        transport->SetModem(modem->Device());
        // The number is given with a space and a dash; the dial command must carry digits only
        // ("ATDT5551234").
        transport->PhoneNumber = QStringLiteral("555-12 34");
        log = std::make_unique<TTransportLog>(*transport);
    }
    void cleanup()
    {
        // Reverse of init, with the real clock restored last.
        log.reset();
        transport.reset();
        modem.reset();
        TTimeSource::SetCurrent(nullptr);
    }

    void dial_connects_andCallDataFlows()
    {
        // The call data follows CONNECT in the same write; only the data may reach onData, not the
        // result line.
        modem->script["ATDT"] = "\r\nCONNECT 9600\r\n\x68\x03\x04\x6F\xFF";
        transport->SetOpen(true);
        // SetOpen reports initializing synchronously; the open state comes only after the modem's
        // replies are processed.
        QCOMPARE(transport->GetState(), tsInitializing);
        QTRY_COMPARE(transport->GetState(), tsOpen);
        QCOMPARE(modem->commands, QStringList({QStringLiteral("ATZ"), QStringLiteral("ATDT5551234")}));
        QCOMPARE(log->changes, QList<int>({ttInitializing, ttOpened}));
        QTRY_COMPARE(log->data, QByteArrayLiteral("\x68\x03\x04\x6F\xFF"));
        // A line without carrier detect (as here) is never taken for a dropped call.
        clock.Advance(4 * THayesModem::CarrierPollMs);
        QCOMPARE(transport->GetState(), tsOpen);
        transport->SendBytes(QByteArrayLiteral("\x68\x03\x04\x6F\xFF"));
        // Sent bytes carry no carriage return, so the fake modem leaves them in pending instead of
        // taking them as a command.
        QTRY_COMPARE(modem->pending, QByteArrayLiteral("\x68\x03\x04\x6F\xFF"));
        // The display name shows the number as entered, not the dialled digits.
        QCOMPARE(transport->GetDisplayName(), QStringLiteral("Modem: %1, 555-12 34").arg(modem->Device()));
    }

    void failedCall_isReported_andHungUp_data()
    {
        QTest::addColumn<QByteArray>("result");
        for (const char* result : {"BUSY", "NO CARRIER", "NO DIALTONE", "NO ANSWER", "ERROR"})
            QTest::newRow(result) << QByteArray(result);
    }

    // For every failure result the transport goes from initializing straight to failed, never
    // opened, quotes the modem's word in CloseReason, and still hangs up.
    void failedCall_isReported_andHungUp()
    {
        QFETCH(QByteArray, result);
        modem->script["ATDT"] = "\r\n" + result + "\r\n";
        transport->SetOpen(true);
        QTRY_COMPARE(log->changes, QList<int>({ttInitializing, ttFailed}));
        QCOMPARE(transport->GetState(), tsClosed);
        QCOMPARE(transport->CloseReason(), QStringLiteral("The modem answered %1.").arg(QString::fromLatin1(result)));
        ExpectHangUp();
    }

    void noCarrierAfterConnect_closesTheLine()
    {
        transport->SetOpen(true);
        QTRY_COMPARE(transport->GetState(), tsOpen);
        // NO CARRIER arrives split across two writes and after call data, so the transport must
        // find it across read boundaries.
        modem->line.Write(QByteArrayLiteral("\x68\x03\x04\x6F\xFF\r\nNO CAR"));
        modem->line.Write(QByteArrayLiteral("RIER\r\n"));
        QTRY_COMPARE(log->changes, QList<int>({ttInitializing, ttOpened, ttClosed}));
        QCOMPARE(transport->GetState(), tsClosed);
        QCOMPARE(transport->CloseReason(), QStringLiteral("The modem lost the carrier."));
        ExpectHangUp();
    }

    void closing_hangsUp_andReportsOnce()
    {
        transport->SetOpen(true);
        QTRY_COMPARE(transport->GetState(), tsOpen);
        // The second close adds no transition; the list is compared without waiting because
        // closing reports synchronously.
        transport->SetOpen(false);
        transport->SetOpen(false);
        QCOMPARE(log->changes, QList<int>({ttInitializing, ttOpened, ttClosed}));
        ExpectHangUp();
    }

    void openingTwiceWhileDialling_dialsOnce()
    {
        // Without a reply to ATZ the dialer waits; the second SetOpen(true) must send no second
        // ATZ and report no second initializing.
        modem->script.remove("ATZ"); // the modem keeps us waiting
        transport->SetOpen(true);
        transport->SetOpen(true);
        QTRY_COMPARE(modem->commands, QStringList(QStringLiteral("ATZ")));
        QCOMPARE(log->changes, QList<int>({ttInitializing}));
        // The warning comes from the clock advance that follows, so it is registered first.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not answer in time")));
        // Advancing by exactly ResetTimeoutMs is enough to end the attempt with failed.
        clock.Advance(THayesModem::ResetTimeoutMs); // no answer: the attempt fails
        QCOMPARE(log->changes, QList<int>({ttInitializing, ttFailed}));
        QCOMPARE(transport->CloseReason(), QStringLiteral("The modem did not answer in time."));
    }

    void closedLine_ignoresCloseAndRemoteHangUp()
    {
        // Closing a transport that was never opened, and a later NO CARRIER, must both stay
        // silent.
        transport->SetOpen(false);
        modem->line.Write(QByteArrayLiteral("\r\nNO CARRIER\r\n"));
        QCoreApplication::processEvents();
        QVERIFY(log->changes.isEmpty());
    }

    void portGone_whileConnected_closesOnce()
    {
        transport->SetOpen(true);
        QTRY_COMPARE(transport->GetState(), tsOpen);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line error")));
        // Closing the master side makes the device go away; the transport closes once with a
        // reason naming the device.
        modem->line.CloseMaster();
        QTRY_COMPARE(log->changes, QList<int>({ttInitializing, ttOpened, ttClosed}));
        QCOMPARE(transport->GetState(), tsClosed);
        QCOMPARE(transport->CloseReason(), QStringLiteral("The device %1 went away or hung up.").arg(modem->Device()));
    }

    void unopenableModem_failsAtOnce()
    {
        transport->SetModem(QStringLiteral("/dev/no-such-modem"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot dial")));
        // The failure is reported inside SetOpen itself, with no exception; CloseReason holds the
        // given prefix and then the system's error text, which the test does not check.
        transport->SetOpen(true);
        QCOMPARE(log->changes, QList<int>({ttInitializing, ttFailed}));
        QCOMPARE(transport->GetState(), tsClosed);
        QVERIFY2(transport->CloseReason().startsWith(QStringLiteral("Cannot open /dev/no-such-modem: ")),
                 qPrintable(transport->CloseReason()));
    }

    // The connection tells its listeners at once why no call came about,
    // and stays inactive, so that the link can go.
    void connection_isToldAtOnceWhyTheCallFailed_data()
    {
        QTest::addColumn<QString>("device"); // empty: the scripted modem
        QTest::addColumn<QByteArray>("dialResult");
        QTest::addColumn<QString>("reason");
        QTest::newRow("busy") << QString() << QByteArray("BUSY") << QStringLiteral("The modem answered BUSY.");
        QTest::newRow("no dial tone") << QString() << QByteArray("NO DIALTONE")
                                      << QStringLiteral("The modem answered NO DIALTONE.");
        // The dial result stays empty in this row because the device cannot be opened at all.
        QTest::newRow("modem cannot be opened") << QStringLiteral("/dev/no-such-modem") << QByteArray()
                                                << QStringLiteral("Cannot open /dev/no-such-modem: ");
    }

    void connection_isToldAtOnceWhyTheCallFailed()
    {
        QFETCH(QString, device);
        QFETCH(QByteArray, dialResult);
        QFETCH(QString, reason);
        modem->script["ATDT"] = "\r\n" + dialResult + "\r\n";
        auto line = std::make_unique<TModemTransport>();
        line->SetModem(device.isEmpty() ? modem->Device() : device);
        TGivenTransport chooser(std::move(line));
        TConnection connection(chooser);
        // The recorder's log must end up holding only "closed", with no "searching", and the
        // event's reason must be set by the time it appears.
        const auto recorder = TConnectionRecorder::AttachTo(connection);
        QString told;
        recorder->onConnectionEvent = [&](const TConnectionEvent& event) { told = event.Reason; };
        if (!device.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot dial")));
        connection.SetActive(true);
        QTRY_COMPARE(recorder->log, QStringList(QStringLiteral("closed")));
        QVERIFY2(told.startsWith(reason), qPrintable(told));
        QVERIFY(!connection.GetActive());
    }

    void withoutModem_nothingHappens()
    {
        // No modem was set, so opening does nothing and reports nothing.
        TModemTransport bare;
        TTransportLog bareLog(bare);
        bare.SetOpen(true);
        QCOMPARE(bare.GetState(), tsClosed);
        QVERIFY(bareLog.changes.isEmpty());
    }

    void modems_namedInSettings_elseEverySerialDevice()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Modems/Office"), modem->Device());
        settings.sync();
        // A settings entry under Modems lists just its name, with number 0, and DeviceOf maps that
        // name to its device.
        QCOMPARE(TModemTransport::ListPorts(), QList<TPortChoice>({{QStringLiteral("Office"), 0}}));
        QCOMPARE(THayesModem::DeviceOf(QStringLiteral("Office")), modem->Device());
        // Entries are "name = device" separated by ';': spaces around '=' are trimmed, the empty
        // entry between ";;" is skipped, and these names replace the settings' Office.
        qputenv("ZENTREL_MODEMS", QStringLiteral("Lab = %1;;Field=/dev/ttyUSB4").arg(modem->Device()).toLocal8Bit());
        QCOMPARE(THayesModem::LineNames(), QStringList({QStringLiteral("Lab"), QStringLiteral("Field")}));
        QCOMPARE(THayesModem::DeviceOf(QStringLiteral("Lab")), modem->Device());
        // Set but empty yields no names at all, although the settings still name a modem.
        qputenv("ZENTREL_MODEMS", "");
        QVERIFY(THayesModem::LineNames().isEmpty());
        qunsetenv("ZENTREL_MODEMS");
        settings.remove(QStringLiteral("Modems"));
        settings.sync();
        // With neither source, ListPorts offers every serial port the system reports, and DeviceOf
        // returns an unknown name unchanged.
        QCOMPARE(TModemTransport::ListPorts().size(), QSerialPortInfo::availablePorts().size());
        QCOMPARE(THayesModem::DeviceOf(QStringLiteral("/dev/ttyS3")), QStringLiteral("/dev/ttyS3"));
    }

private:
    // DTR drops, then after a guard time +++, after another ATH.
    void ExpectHangUp()
    {
        // Lets bytes already written arrive before pending and commands are cleared, so only the
        // hang-up sequence is compared.
        QCoreApplication::processEvents();
        modem->commands.clear();
        modem->pending.clear();
        clock.Advance(THayesModem::GuardTimeMs);
        // "+++" has no carriage return, so it stays in pending rather than being taken as a
        // command.
        QTRY_COMPARE(modem->pending, QByteArrayLiteral("+++"));
        modem->pending.clear();
        clock.Advance(THayesModem::GuardTimeMs);
        QTRY_COMPARE(modem->commands, QStringList(QStringLiteral("ATH")));
        // The modem's OK ends the call: the port is free for the next one.
        QTRY_VERIFY(QSerialPort(modem->Device()).open(QIODevice::ReadWrite));
    }

    TVirtualClock clock;
    std::unique_ptr<TFakeModem> modem;
    std::unique_ptr<TModemTransport> transport;
    std::unique_ptr<TTransportLog> log;
};

QTEST_GUILESS_MAIN(TestModem)
#include "tst_modem.moc"
