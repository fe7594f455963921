#include "AgentCommands.h"
#include "AgentPages.h"
#include "AgentTestFiles.h"
#include "AgentUdp.h"
#include "DModule.h"
#include "DownloadSequence.h"
#include "HexBin.h"
#include "PseudoTerminal.h"
#include "RecordingView.h"
#include "SimAgent.h"
#include "SimLines.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "Vendorize.h"
#include "VirtualClock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {

// Formats the first four bytes as a dotted address; the caller must pass at least four.
QString Ip(const QByteArray& bytes)
{
    // Casting to quint8 makes a byte such as C0 print as 192 instead of -64.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(static_cast<quint8>(bytes[0]))
        .arg(static_cast<quint8>(bytes[1]))
        .arg(static_cast<quint8>(bytes[2]))
        .arg(static_cast<quint8>(bytes[3]));
}

} // namespace

// The agent link against the simulated agent, over UDP on loopback and over a
// pseudo-terminal: every setting read into the model and written back.
class TestAgentIntegration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The virtual clock is made current before the simulator and link are built, and cleanup
        // clears it again.
        TTimeSource::SetCurrent(&clock);
        sim = std::make_unique<TSimAgent>();
        simSerial = std::make_unique<TSimSerialLine>(*sim);
        link = std::make_unique<TDModule>();
        shown = apDevice;
        // As the window does: showing a page refreshes it and polls at once.
        link->Window.ShownPage = [this] { return shown; };
        // Refreshing the page and setting AnswerInterval makes the next poll come soon, so the
        // page's reads go out on the next Exchange.
        link->Window.ShowPage = [this](TAgentPage page) {
            shown = page;
            AgentPages::Refresh(page, link->Settings(), link->SendQueue());
            link->PollTimer().SetInterval(TDModule::AnswerInterval);
        };
    }
    void cleanup()
    {
        // The link is destroyed before its transports, and a started program is killed and waited
        // for, so nothing outlives the test.
        link.reset();
        simUdp.reset();
        line.reset();
        if (program) {
            program->kill();
            program->waitForFinished();
            program.reset();
        }
        qunsetenv("ZENTREL_COM7");
        TTimeSource::SetCurrent(nullptr);
    }

    void readsEverySetting_data() { Transports(); }
    void readsEverySetting()
    {
        QFETCH(bool, serial);
        Open(serial);
        Drain(); // the first answer announces the agent and reads the Device page
        // Each page is shown and drained before the next one, so all its answers are in the model
        // before the checks.
        for (const TAgentPage page : {apIp, apSnmp, apCommunities, apTraps, apClock, apZiz}) {
            link->Window.ShowPage(page);
            Drain();
        }
        const TAgentSettings& s = link->Settings();
        const TSimAgentState& a = sim->State;
        QCOMPARE(s.LbDvClassName, QStringLiteral("Zentrel MPA"));
        QCOMPARE(s.LBDvType, QStringLiteral("[00 02]"));
        QCOMPARE(s.StatusPanel1, QStringLiteral("Found device of type \"Zentrel MPA\""));
        QCOMPARE(s.LBDvSwVersion, QStringLiteral("Version: ") + QString::fromLatin1(a.SoftwareVersion));
        QCOMPARE(s.LBDvVersDate, QStringLiteral("(%1)").arg(QString::fromLatin1(a.SoftwareDate)));
        QCOMPARE(s.LinkEntryCaption, QString::fromLatin1(a.SoftwareLink));
        QVERIFY(s.LinkEntryChecked);
        QCOMPARE(s.LBDvHardware, QString::fromLatin1(a.Hardware));
        QCOMPARE(s.LBDvSerialCode, QString::fromLatin1(a.SerialCode));
        QCOMPARE(s.EdMyIpAddress, Ip(a.IpAddress));
        QCOMPARE(s.EdMySubnetMask, Ip(a.SubnetMask));
        QCOMPARE(s.EdMyDefaultGateway, Ip(a.Gateway));
        QCOMPARE(s.EdTos, QString::number(a.Tos));
        QCOMPARE(s.EdTtl, QString::number(a.Ttl));
        QCOMPARE(s.EdSysContact, QString::fromLatin1(a.SysContact));
        QCOMPARE(s.EdSysName, QString::fromLatin1(a.SysName));
        QCOMPARE(s.EdSysLocation, QString::fromLatin1(a.SysLocation));
        QCOMPARE(s.EdReadCommunity, QString::fromLatin1(a.ReadCommunity));
        QCOMPARE(s.EdWriteCommunity, QString::fromLatin1(a.WriteCommunity));
        QCOMPARE(s.EdTrapCommunity, QString::fromLatin1(a.TrapCommunity));
        QCOMPARE(s.CBAllowWrite, a.AllowWrite);
        QCOMPARE(s.LBTrapAddresses, QStringList({QStringLiteral("192.168.1.10"), QStringLiteral("10.0.0.1")}));
        QCOMPARE(s.CBSendTraps, a.SendTraps);
        QCOMPARE(s.CBAuthSendTraps, a.AuthTraps);
        QCOMPARE(s.EdAuthIpAddress, Ip(a.AuthAddress));
        QCOMPARE(s.EdDate, sim->Clock().toString(QStringLiteral("yyyy-MM-dd")));
        // Only hours and minutes are compared, so a seconds difference between the read and this
        // check does not fail it.
        QCOMPARE(s.EdTime.left(5), sim->Clock().toString(QStringLiteral("HH:mm")));
        QCOMPARE(s.LVZiz.size(), a.ZizDescriptions.size());
        for (int row = 0; row < s.LVZiz.size(); ++row) {
            QCOMPARE(s.LVZiz[row].Description, QString::fromLatin1(a.ZizDescriptions[row]));
            // A row's connection state is the device type name of its state bytes written as hex.
            QCOMPARE(s.LVZiz[row].ConnectionState, DeviceTypeName(THexBin::BinToHex(a.ZizStates[row])));
        }
    }

    void writesEverySetting_data() { Transports(); }
    void writesEverySetting()
    {
        QFETCH(bool, serial);
        Open(serial);
        Drain();
        TAgentSettings& s = link->Settings();
        SetStoredFields(s);
        // 240 characters fit a UDP message whole; the serial link's MaxMessageLength cuts the text
        // to 232.
        s.EdSysName = QString(240, QLatin1Char('n'));
        s.EdDate = QStringLiteral("2031-07-04");
        s.EdTime = QStringLiteral("08:15:30");
        TCommandQueue& queue = link->SendQueue();
        AgentCommands::StoreIp(s, queue);
        AgentCommands::StoreSnmp(s, queue, link->MaxMessageLength());
        AgentCommands::StoreCommunities(s, queue);
        AgentCommands::StoreTraps(s, queue);
        AgentCommands::SetClock(s, queue);
        // Rows 0 and 1 use their own commands; 5 and 27 use the numbered command, and 27 is the
        // last row it accepts.
        for (const int row : {0, 1, 5, 27})
            AgentCommands::StoreZizDescription(row, QStringLiteral("Link %1").arg(row), queue);
        // Virtual time at which the clock command was queued; the agent's clock runs on from here.
        const QDateTime setAt = clock.Now();
        Drain();

        const TSimAgentState& a = sim->State;
        QCOMPARE(Ip(a.IpAddress), QStringLiteral("10.1.1.5"));
        QCOMPARE(Ip(a.SubnetMask), QStringLiteral("255.255.0.0"));
        QCOMPARE(Ip(a.Gateway), QStringLiteral("10.1.0.1"));
        QCOMPARE(a.Tos, 16);
        QCOMPARE(a.Ttl, 32);
        QCOMPARE(a.SysContact, QByteArray("Night shift"));
        QCOMPARE(a.SysName, QByteArray(serial ? 232 : 240, 'n')); // a serial frame holds no more
        QCOMPARE(a.SysLocation, QByteArray("Hall 2"));
        QCOMPARE(a.ReadCommunity, QByteArray("ro"));
        QCOMPARE(a.WriteCommunity, QByteArray("rw"));
        QCOMPARE(a.TrapCommunity, QByteArray("traps"));
        QVERIFY(!a.AllowWrite);
        QCOMPARE(Ip(a.TrapAddresses[2]), QStringLiteral("10.0.0.9"));
        QCOMPARE(Ip(a.TrapAddresses[3]), QStringLiteral("0.0.0.0"));
        QVERIFY(!a.SendTraps);
        QVERIFY(a.AuthTraps);
        QCOMPARE(Ip(a.AuthAddress), QStringLiteral("10.0.0.99"));
        const QDateTime wanted(QDate(2031, 7, 4), QTime(8, 15, 30));
        // The agent should read the wanted time plus the time elapsed since setAt: the sum is zero
        // when its clock equals wanted plus elapsed, and one second of slack is allowed.
        QVERIFY(qAbs(sim->Clock().secsTo(wanted) + setAt.secsTo(clock.Now())) <= 1);
        for (const int row : {0, 1, 5, 27})
            QCOMPARE(a.ZizDescriptions[row], QStringLiteral("Link %1").arg(row).toLatin1());
        // The agent's answers show what it took.
        QCOMPARE(s.EdSysName.size(), serial ? 232 : 240);
        // Row 27's description is read back from the agent's answer.
        QCOMPARE(s.LVZiz[27].Description, QStringLiteral("Link 27"));

        // One FD command in one exchange makes the simulator count a single reboot.
        link->SendQueue().Append(QStringLiteral("FD"));
        Exchange();
        QCOMPARE(sim->Reboots(), 1);
    }

    // Each transport runs modes A and B three ways: plain, with block 40 answered after the
    // time-out, and with the re-sent block acknowledged twice.
    void download_leavesTheFilesImageAtTheAgent_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lateBlock");
        QTest::addColumn<bool>("ackResentTwice");
        for (const bool serial : {false, true}) {
            const char* transport = serial ? "serial" : "udp";
            for (const int kind : {1, 2}) {
                QTest::addRow("%s, mode %c", transport, kind == 1 ? 'A' : 'B') << serial << kind << 0 << false;
                QTest::addRow("%s, mode %c, block 40 answered after the time-out", transport, kind == 1 ? 'A' : 'B')
                    << serial << kind << 40 << false;
                QTest::addRow("%s, mode %c, re-sent block acknowledged twice", transport, kind == 1 ? 'A' : 'B')
                    << serial << kind << 40 << true;
            }
        }
    }
    void download_leavesTheFilesImageAtTheAgent()
    {
        QFETCH(bool, serial);
        QFETCH(int, kind);
        QFETCH(int, lateBlock);
        QFETCH(bool, ackResentTwice);
        sim->Download.Options.LateBlock = lateBlock;
        sim->Download.Options.AckResentTwice = ackResentTwice;
        Open(serial);
        Drain();
        constexpr int records = 203; // 200 blocks of image
        // 210 × 200 − 17 = 41983 bytes, so the last of the 200 blocks is 17 bytes short of full.
        const TDownloadImage image = TestImage(210 * (records - 3) - 17, kind, kind == 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("agent.td1"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(BuildDownloadFile(image));
        out.close();

        TRecordingView view(clock);
        TDownloadSequence download(*link, view);
        download.Start(file);
        // Steps a millisecond at a time for up to 120000 virtual milliseconds, stopping as soon as
        // the view is closed.
        for (int ms = 0; ms < 120000 && view.Closed == 0; ++ms)
            Run(1);
        QCOMPARE(view.Errors, QStringList());
        QCOMPARE(view.Informations, QStringList{QStringLiteral("Download finished.\nRestarting the system now ...")});
        // The progress maximum is records − 1, i.e. 202.
        QCOMPARE(view.Maximum, records - 1);
        QVERIFY(sim->Download.Installed() == image.Image); // not QCOMPARE: 42 kB of bytes in a failure
        QCOMPARE(sim->Reboots(), 1);
        if (lateBlock > 0)
            QVERIFY(sim->Download.DataBlocks() > records - 3); // a block went twice
        // Polling must be running again once the download sequence has finished.
        QVERIFY(link->PollTimer().Enabled());
    }

    void simulatorProgram_answersTheLink_data() { Transports(); }
    void simulatorProgram_answersTheLink()
    {
        QFETCH(bool, serial);
        program = std::make_unique<QProcess>();
        QStringList arguments{QStringLiteral("--type"), QStringLiteral("00 04")};
        const quint16 port = FreeUdpPort();
        if (serial)
            arguments << QStringLiteral("--pty");
        else
            arguments << QStringLiteral("--port") << QString::number(port);
        program->start(QStringLiteral(AGENT_SIM_PROGRAM), arguments);
        QVERIFY(program->waitForReadyRead(10000));
        const QString ready = QString::fromLocal8Bit(program->readLine()).trimmed();
        if (serial) {
            QVERIFY(ready.startsWith(QLatin1String("serial line /dev/")));
            // The third space-separated field is the device path; the port-7 environment variable
            // points the link at it.
            qputenv("ZENTREL_COM7", ready.section(QLatin1Char(' '), 2).toLocal8Bit());
            link->Settings().CBPort = 7;
        } else {
            QCOMPARE(ready, QStringLiteral("udp 127.0.0.2:%1").arg(port));
            UseUdpPort(*link, port);
        }
        link->OpenComPort();
        QVERIFY(link->LinkOpen());
        Drain();
        QCOMPARE(link->Settings().LbDvClassName, QStringLiteral("Zentrel AIC"));
        // Type 00 04 gives two ZIZ rows, matching ZizRowsFor.
        QCOMPARE(link->Settings().LVZiz.size(), 2);
        QVERIFY(!link->Settings().LBDvSerialCode.isEmpty());
    }

private:
    // Adds a serial column with one UDP row and one serial row, shared by the
    // transport-parameterised tests.
    static void Transports()
    {
        QTest::addColumn<bool>("serial");
        QTest::newRow("udp") << false;
        QTest::newRow("serial") << true;
    }

    void Open(bool serial)
    {
        // Over serial, bytes from the pseudo-terminal go to the simulator and its answers are
        // written back, and the port-7 environment variable names the slave side.
        if (serial) {
            line = std::make_unique<TPseudoTerminal>();
            connect(line.get(), &TPseudoTerminal::bytesReceived, this, [this] { simSerial->Feed(line->TakeReceived()); });
            simSerial->Write = [this](const QByteArray& bytes) { line->Write(bytes); };
            qputenv("ZENTREL_COM7", line->SlavePath().toLocal8Bit());
            link->Settings().CBPort = 7;
        } else {
            const quint16 port = FreeUdpPort();
            simUdp = std::make_unique<TSimUdpLine>(*sim);
            QVERIFY(simUdp->Bind(QHostAddress(QStringLiteral("127.0.0.2")), port));
            UseUdpPort(*link, port);
        }
        link->OpenComPort();
        QVERIFY(link->LinkOpen());
    }

    // Moves the clock on, a millisecond at a time, and lets what each step
    // sent cross the line and be answered.
    void Run(int ms)
    {
        // Each millisecond is followed by six rounds of event processing, so a sent frame can
        // cross the line, be answered and be read back within that step.
        for (int step = 0; step < ms; ++step) {
            clock.Advance(1);
            for (int round = 0; round < 6; ++round)
                QCoreApplication::processEvents();
        }
    }

    // One poll tick, its frame's transmit delay, and the agent's answer.
    void Exchange()
    {
        // One poll interval fires the tick, and the transmit delay lets the frame go out.
        clock.Advance(link->PollTimer().Interval());
        clock.Advance(link->APD().TxDelay());
        // Waits in real time; the interval leaving SilenceInterval is how the agent's answer is
        // recognised.
        QVERIFY2(QTest::qWaitFor([this] { return link->PollTimer().Interval() != TDModule::SilenceInterval; }),
                 "the agent did not answer");
    }

    // Runs ticks until the queued commands are sent and answered.
    void Drain()
    {
        // Finished once the queue is empty and polling has returned to IdleInterval; at most 100
        // ticks.
        for (int tick = 0; tick < 100; ++tick) {
            if (link->SendQueue().IsEmpty() && link->PollTimer().Interval() == TDModule::IdleInterval)
                return;
            Exchange();
            // Stops on the first failure, so one missing answer is not reported again on every
            // remaining tick.
            if (QTest::currentTestFailed())
                return;
        }
        QFAIL("the send queue did not drain");
    }

    // Set as the current time source in init and cleared in cleanup.
    TVirtualClock clock;
    std::unique_ptr<TSimAgent> sim;
    std::unique_ptr<TSimSerialLine> simSerial;
    std::unique_ptr<TSimUdpLine> simUdp;
    std::unique_ptr<TPseudoTerminal> line;
    std::unique_ptr<QProcess> program;
    std::unique_ptr<TDModule> link;
    // The page that ShownPage returns; ShowPage updates it.
    TAgentPage shown = apDevice;
};

QTEST_GUILESS_MAIN(TestAgentIntegration)
#include "tst_agentintegration.moc"
