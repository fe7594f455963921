/*
 * Tests the agent link that TDModule drives, on a virtual clock, with UDP on loopback and serial
 * on a pseudo-terminal. Each test starts from init, which makes a new TDModule on a free UDP port
 * and routes its window callbacks into the fixture's lists. The test then advances the clock, or
 * writes datagrams and frames, and checks the poll interval, the requests the fake agent received
 * and the settings the link filled in. TFakeAgent plays the far end of the UDP link: it deciphers
 * what arrives and enciphers its answers. QTRY_* waits are needed wherever a datagram or serial
 * byte has to reach the other side through the event loop.
 */
#include "AgentCipher.h"
#include "AgentUdp.h"
#include "DModule.h"
#include "FrameFormat.h"
#include "PseudoTerminal.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so spaces inside the test
// literals, as in "b70700 02", only group the bytes.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Binding to port 0 lets the system pick an unused port; the probe socket closes on return, so the
// number is free for the link to bind.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// The far end of the UDP link: collects the deciphered requests and answers
// what the test tells it to.
class TFakeAgent : public QObject {
public:
    // ShareAddress with ReuseAddressHint lets this socket bind next to the link when both use the
    // same port number. The readyRead handler drains every pending datagram, because one signal
    // can stand for several.
    TFakeAgent(const QHostAddress& address, quint16 port)
    {
        socket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                // A datagram that does not decipher is still recorded, as an empty array, so
                // counts of requests stay in step with the datagrams sent.
                requests << AgentCipher::Decipher(datagram.data(), false).value_or(QByteArray());
                sender = datagram.senderAddress();
                senderPort = static_cast<quint16>(datagram.senderPort());
            }
        });
    }
    // Replies to the last sender seen, so it needs at least one request first. The device type
    // goes into the cipher header, which is where the link reads the device announcement from.
    void Answer(const QByteArray& message, quint16 deviceType = 0x0002)
    {
        socket.writeDatagram(AgentCipher::Encipher(message, 0x81, deviceType), sender, senderPort);
    }
    void SendPlain(const QByteArray& bytes, quint16 port)
    {
        socket.writeDatagram(bytes, QHostAddress(QStringLiteral("127.0.0.1")), port);
    }

    QUdpSocket socket;
    // Deciphered requests in the order they arrived.
    QList<QByteArray> requests;
    QHostAddress sender;
    quint16 senderPort = 0;
};

} // namespace

// The agent link's poll timer, pacing, time-out report, port choice and both
// transports, on the virtual clock with UDP on loopback and a pseudo-terminal.
class TestAgentLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The virtual clock becomes the time source before the link is created, and cleanup removes it
    // only after the link is gone. Local and remote port are the same number, so the fake agent
    // binds that number on 127.0.0.2.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        port = FreeUdpPort();
        link = std::make_unique<TDModule>();
        link->IpNet().LocalPort = port;
        link->IpNet().RemotePort = port;
        shownPage = apDevice;
        shown.clear();
        errors.clear();
        // ShownPage reports whatever the test set in shownPage; ShowPage only records the request
        // and never changes shownPage.
        link->Window.ShownPage = [this] { return shownPage; };
        link->Window.ShowPage = [this](TAgentPage page) { shown << page; };
        link->Window.ShowError = [this](const QString& text) { errors << text; };
    }
    void cleanup()
    {
        // The link is destroyed before the COM environment variables and the time source go, so it
        // never outlives them.
        link.reset();
        qunsetenv("ZENTREL_COM7");
        qunsetenv("ZENTREL_COM8");
        TTimeSource::SetCurrent(nullptr);
    }

    void pollSequence_skipsD8UnlessZizPageShown_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<QByteArray>>("sent");
        const QByteArray b707 = Hex("b707"), b705 = Hex("b705"), ec = Hex("ec"), d8 = Hex("d8");
        // Eight one-second ticks give eight requests on the ZIZ page but six on the device page:
        // the D8 step of the four-step cycle still takes a tick there, yet sends nothing.
        QTest::newRow("device page") << int(apDevice) << QList<QByteArray>{b707, b705, ec, b707, b705, ec};
        QTest::newRow("ziz page") << int(apZiz) << QList<QByteArray>{b707, b705, ec, d8, b707, b705, ec, d8};
    }
    void pollSequence_skipsD8UnlessZizPageShown()
    {
        QFETCH(int, page);
        QFETCH(QList<QByteArray>, sent);
        shownPage = static_cast<TAgentPage>(page);
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        OpenUdp(QStringLiteral("127.0.0.2"));
        // No answer is ever sent here, so every tick is a plain poll at the 1000 ms interval.
        for (int tick = 0; tick < 8; ++tick)
            clock.Advance(1000);
        QTRY_COMPARE(agent.requests, sent);
    }

    void pacing_20msWithQueuedCommands_750msWithout_1000msAfterASend()
    {
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        OpenUdp(QStringLiteral("127.0.0.2"));
        TTimer& poll = link->PollTimer();
        // The first tick sends the first poll and leaves the interval at 1000 ms, the value the
        // timer keeps after a send.
        clock.Advance(1000);
        QTRY_COMPARE(agent.requests.size(), 1);
        QCOMPARE(poll.Interval(), 1000);
        // An answer with nothing queued shortens the next tick to 750 ms; 749 ms later the timer
        // has not fired, and at the 750th it fires, sends and goes back to 1000 ms.
        agent.Answer(Hex("b7050001"));
        QTRY_COMPARE(poll.Interval(), 750);
        clock.Advance(749);
        QCOMPARE(poll.Interval(), 750); // no tick yet
        clock.Advance(1);
        QCOMPARE(poll.Interval(), 1000);
        QTRY_COMPARE(agent.requests.size(), 2);
        // Queued lines wait until the next answer; then the interval drops to 20 ms and the first
        // line, "D7 01", goes out 20 ms later as the bytes d7 01.
        link->SendQueue().Append(QStringLiteral("D7 01"));
        link->SendQueue().Append(QStringLiteral("D7 02"));
        agent.Answer(Hex("b70500"));
        QTRY_COMPARE(poll.Interval(), 20);
        clock.Advance(19);
        QCOMPARE(agent.requests.size(), 2);
        clock.Advance(1);
        QTRY_COMPARE(agent.requests.size(), 3);
        QCOMPARE(agent.requests.last(), Hex("d701"));
        agent.Answer(Hex("d701c0a80114"));
        QTRY_COMPARE(link->Settings().EdMyIpAddress, QStringLiteral("192.168.1.20"));
        QCOMPARE(poll.Interval(), 20);
        clock.Advance(20);
        QTRY_COMPARE(agent.requests.size(), 4);
        QCOMPARE(agent.requests.last(), Hex("d702"));
        // Once the last queued command is answered the queue is empty, so the pace falls back to
        // 750 ms.
        agent.Answer(Hex("d702ffffff00"));
        QTRY_COMPARE(poll.Interval(), 750);
    }

    // Each row gives how many answers the fake agent drops before it answers the read "D7 05".
    void lostAnswer_readAskedAgainEverySecond_threeTimesAtMost_data()
    {
        QTest::addColumn<int>("lost");
        QTest::newRow("answered at once") << 0;
        QTest::newRow("one answer lost") << 1;
        QTest::newRow("answered at the last repeat") << 3;
        QTest::newRow("every answer lost") << 4;
    }
    void lostAnswer_readAskedAgainEverySecond_threeTimesAtMost()
    {
        QFETCH(int, lost);
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        SendQueued({QStringLiteral("D7 05"), QStringLiteral("D7 06")});
        QTRY_COMPARE(agent.requests.size(), 1);
        // Number of times D7 05 goes out: once, plus one repeat per lost answer, capped at 1 +
        // TReadRetry::Repeats. With lost 1, asks is 2; with lost past the cap, asks stops at the
        // cap.
        const int asks = qMin(lost + 1, 1 + TReadRetry::Repeats);
        // Each repeat waits a full TDModule::SilenceInterval: one millisecond short of it nothing
        // is sent, at it the same read goes out again.
        for (int ask = 2; ask <= asks; ++ask) {
            QVERIFY(link->ReadWaiting());
            clock.Advance(TDModule::SilenceInterval - 1);
            QCOMPARE(agent.requests.size(), ask - 1);
            clock.Advance(1);
            QTRY_COMPARE(agent.requests.size(), ask);
            QCOMPARE(agent.requests.last(), Hex("d705"));
        }
        // The answer comes only when fewer answers were lost than asks were made; with every
        // answer lost, the read is given up unanswered.
        const bool answered = lost < asks;
        if (answered) {
            agent.Answer(Hex("d705") + "agent 7");
            QTRY_VERIFY(!link->ReadWaiting());
            QCOMPARE(link->Settings().EdSysName, QStringLiteral("agent 7"));
        }
        // Then the link goes on with the next command.
        clock.Advance(link->PollTimer().Interval());
        QTRY_COMPARE(agent.requests.size(), asks + 1);
        QCOMPARE(agent.requests.last(), Hex("d706"));
        QCOMPARE(link->Settings().KnownReads.contains(QStringLiteral("D7 05")), answered);
        QVERIFY(link->ReadWaiting());
    }

    void unansweredWrite_isNotSentAgain()
    {
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        SendQueued({QStringLiteral("FD"), QStringLiteral("D7 06")});
        // FD went out but leaves no read waiting, so when the silence interval passes the link
        // moves on to D7 06 instead of sending FD again.
        QVERIFY(!link->ReadWaiting());
        clock.Advance(TDModule::SilenceInterval);
        QTRY_COMPARE(agent.requests, (QList<QByteArray>{Hex("fd"), Hex("d706")}));
    }

    void timeout_afterFourSilentTicks_reportedOnce_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<TAgentPage>>("switched");
        // On a time-out the traps page gives way to the device page, while the port page stays as
        // it is.
        QTest::newRow("traps page") << int(apTraps) << QList<TAgentPage>{apDevice};
        QTest::newRow("port page") << int(apPort) << QList<TAgentPage>{};
    }
    void timeout_afterFourSilentTicks_reportedOnce()
    {
        QFETCH(int, page);
        QFETCH(QList<TAgentPage>, switched);
        shownPage = static_cast<TAgentPage>(page);
        OpenUdp(QStringLiteral("127.0.0.2"));
        link->Settings().LinkEntryChecked = true;
        const QString timeout = QStringLiteral("Timeout contacting the device.");
        // Three silent ticks are not yet a time-out; the fourth, at 4000 ms, reports it, marks the
        // link entry invalid and unchecks it.
        clock.Advance(3000);
        QVERIFY(link->Settings().StatusPanel1 != timeout);
        clock.Advance(1000);
        QCOMPARE(link->Settings().StatusPanel1, timeout);
        QCOMPARE(link->Settings().LinkEntryCaption, QStringLiteral("(invalid)"));
        QVERIFY(!link->Settings().LinkEntryChecked);
        QCOMPARE(shown, switched);
        // Eight more silent ticks switch no page again: the time-out is reported once while the
        // silence lasts.
        clock.Advance(8000);
        QCOMPARE(shown, switched);
        QVERIFY(link->PollTimer().Enabled()); // polling goes on
    }

    void receivedMessage_resetsMissCount_emptyDatagramDoesNot_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("ticksToTimeout");
        // ticksToTimeout counts the ticks after the datagram until the time-out: an unknown
        // message sets the miss count back, so four more silent ticks are needed, while an empty
        // datagram leaves the three misses so one more tick is enough.
        QTest::newRow("unknown message") << Hex("55") << 4;
        QTest::newRow("empty datagram") << QByteArray() << 1;
    }
    void receivedMessage_resetsMissCount_emptyDatagramDoesNot()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, ticksToTimeout);
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        OpenUdp(QStringLiteral("127.0.0.2"));
        // Three silent ticks first, one short of the time-out.
        clock.Advance(3000);
        agent.SendPlain(datagram, port);
        // Either datagram sets the next tick to 750 ms, the interval used after something arrives.
        QTRY_COMPARE(link->PollTimer().Interval(), 750);
        for (int tick = 1; tick < ticksToTimeout; ++tick) {
            clock.Advance(link->PollTimer().Interval());
            QVERIFY(link->Settings().StatusPanel1 != QStringLiteral("Timeout contacting the device."));
        }
        clock.Advance(link->PollTimer().Interval());
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("Timeout contacting the device."));
    }

    void cipherHeader_announcesTheDevice()
    {
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), port);
        OpenUdp(QStringLiteral("127.0.0.2"));
        // The header type 0x0001 of the answer is what names the device, not its payload; this
        // device gets two ZIZ rows.
        clock.Advance(1000);
        QTRY_COMPARE(agent.requests.size(), 1);
        agent.Answer(Hex("b70500"), 0x0001);
        QTRY_COMPARE(link->Settings().StatusPanel1, QStringLiteral("Found device of type \"Zentrel IPA\""));
        QCOMPARE(link->Settings().LBDvType, QStringLiteral("[00 01]"));
        QCOMPARE(link->Settings().LVZiz.size(), 2);
        QCOMPARE(shown, QList<TAgentPage>{apDevice});
        // Lost and found again: announced anew.
        clock.Advance(750 + 3000);
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("Timeout contacting the device."));
        QTRY_COMPARE(agent.requests.size(), 4); // the D8 tick sends nothing
        agent.Answer(Hex("b70500"), 0x0001);
        QTRY_COMPARE(link->Settings().StatusPanel1, QStringLiteral("Found device of type \"Zentrel IPA\""));
        // The device found again after the time-out is announced anew, adding to the device pages
        // shown.
        QCOMPARE(shown, (QList<TAgentPage>{apDevice, apDevice, apDevice}));
    }

    void senderFilter_takesOnlyTheAgent_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("senders");
        QTest::addColumn<QList<bool>>("taken");
        // Builds one row: the configured agent address, the senders in the order they send, and
        // whether each is taken.
        const auto row = [](const char* name, const char* configured, std::initializer_list<const char*> senders,
                            QList<bool> taken) {
            QStringList list;
            for (const char* sender : senders)
                list << QString::fromLatin1(sender);
            QTest::newRow(name) << QString::fromLatin1(configured) << list << taken;
        };
        // Addresses of documentation networks: no interface of a test machine has them.
        row("single host: the agent, another host of its network, a host outside", "198.51.100.7",
            {"198.51.100.7", "198.51.100.8", "203.0.113.5", "198.51.100.7"}, {true, false, false, true});
        // Any host of the network may be first; .8 answers first and becomes the agent, so .7 is
        // refused and .8 later taken.
        row("network address: the first host that answers becomes the agent", "198.51.100.0",
            {"198.51.100.8", "198.51.100.7", "198.51.100.8", "203.0.113.5"}, {true, false, true, false});
        // A sender outside the network is refused even when it comes first; the first inside, .9,
        // then becomes the agent.
        row("broadcast address: outside the network never, not even first", "198.51.100.255",
            {"203.0.113.5", "198.51.100.9", "198.51.100.7", "198.51.100.9"}, {false, true, false, true});
        row("loopback network, the default address", "127.0.0.0", {"127.0.0.2", "127.0.0.3", "198.51.100.7"},
            {true, false, false});
        // With no network given, whichever host sends first becomes the agent and only that host
        // is taken afterwards.
        row("0.0.0.0: any first host, then only it", "0.0.0.0", {"203.0.113.5", "198.51.100.7", "203.0.113.5"},
            {true, false, true});
        row("limited broadcast: any first host, then only it", "255.255.255.255", {"198.51.100.7", "127.0.0.2"},
            {true, false});
        // Text that is no address names no agent, and then every sender is refused.
        row("not an address names no agent", "agent", {"127.0.0.2", "198.51.100.7"}, {false, false});
    }
    void senderFilter_takesOnlyTheAgent()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, senders);
        QFETCH(QList<bool>, taken);
        // The filter keeps what it learns between calls, so the senders have to be fed in order.
        TSenderFilter filter(TAgentNetwork::Named(configured));
        QList<bool> decided;
        for (const QString& sender : senders)
            decided << filter.Take(QHostAddress(sender));
        QCOMPARE(decided, taken);
    }

    void udpAnswers_takenOnlyFromTheAgent_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("taken");
        const QString agent = QStringLiteral("127.0.0.2"), other = QStringLiteral("127.0.0.3");
        QTest::newRow("single host, the agent") << agent << agent << true;
        QTest::newRow("single host, another host") << agent << other << false;
        QTest::newRow("network, the agent answered first") << QStringLiteral("127.0.0.0") << agent << true;
        QTest::newRow("network, another host after the agent") << QStringLiteral("127.0.0.0") << other << false;
        QTest::newRow("0.0.0.0, another host after the agent") << QStringLiteral("0.0.0.0") << other << false;
    }
    void udpAnswers_takenOnlyFromTheAgent()
    {
        QFETCH(QString, configured);
        QFETCH(QString, sender);
        QFETCH(bool, taken);
        QStringList debugLines;
        // DebugLine is routed so the test can count what the link logs about a refused datagram.
        link->Window.DebugLine = [&debugLines](const QString& line) { debugLines << line; };
        OpenUdp(configured);
        // The address the link bound to decides where the datagrams are sent; LoopbackOr turns an
        // any-address bind into 127.0.0.1.
        const QHostAddress local = link->IpNet().LocalAddress();
        // The agent answers first, as it does to the first poll.
        TFakeAgent agent(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        agent.socket.writeDatagram(AgentCipher::Encipher(Hex("b70700 02"), 0x81, 0x0002), LoopbackOr(local), port);
        QTRY_COMPARE(link->Settings().LBDvType, QStringLiteral("[00 02]"));
        const QList<TZizRow> rows = link->Settings().LVZiz;
        const QString panel = link->Settings().StatusPanel1;
        // A queued command is a state a refused datagram must not change: an answer taken from a
        // stray host would let the queue move on.
        link->SendQueue().Append(QStringLiteral("D7 01 0A 00 00 05"));
        shown.clear();
        // Then a device announcement of another type, and a new hardware text.
        TFakeAgent host(QHostAddress(sender), 0);
        host.socket.writeDatagram(AgentCipher::Encipher(Hex("b70641"), 0x81, 0x0001), LoopbackOr(local), port);
        // A taken datagram sets the hardware text to "A" from the bytes 41 and counts no drop.
        if (taken) {
            QTRY_COMPARE(link->Settings().LBDvHardware, QStringLiteral("A"));
            QCOMPARE(link->IpNet().Dropped(), 0);
            return;
        }
        // A refused datagram counts one drop and one debug line naming the sender, and leaves the
        // device type, rows, status, pages and queue as they were.
        QTRY_COMPARE(link->IpNet().Dropped(), 1);
        QCOMPARE(debugLines.size(), 1);
        QVERIFY2(debugLines[0].contains(sender), qPrintable(debugLines[0]));
        QVERIFY(link->Settings().LBDvHardware.isEmpty());
        QCOMPARE(link->Settings().LBDvType, QStringLiteral("[00 02]"));
        QCOMPARE(link->Settings().LVZiz, rows);
        QCOMPARE(link->Settings().StatusPanel1, panel);
        QCOMPARE(shown, QList<TAgentPage>());
        QCOMPARE(link->SendQueue().Lines(), QStringList{QStringLiteral("D7 01 0A 00 00 05")});
    }

    void udpSocket_sharesItsPortWithNobody()
    {
        // The link is opened on the UDP port the fixture chose.
        OpenUdp(QStringLiteral("127.0.0.2"));
        // Bound to the address that leads to the agent: an agent on 127.0.0.2
        // can use the same port on this machine.
        QCOMPARE(link->IpNet().LocalAddress(), QHostAddress(QStringLiteral("127.0.0.1")));
        QUdpSocket agent;
        QVERIFY(agent.bind(QHostAddress(QStringLiteral("127.0.0.2")), port, QUdpSocket::DontShareAddress));
        for (const QHostAddress& address : {QHostAddress(QHostAddress::AnyIPv4), QHostAddress(QStringLiteral("127.0.0.1"))}) {
            QUdpSocket thief;
            QVERIFY(!thief.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        }
    }

    void udpPortTaken_isSaidInTheStatusBar()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(QStringLiteral("127.0.0.1")), port, QUdpSocket::DontShareAddress));
        link->Settings().CBPort = TDModule::IpNetPort;
        link->Settings().EdIpAddress = QStringLiteral("127.0.0.2");
        link->OpenComPort();
        QVERIFY(!link->LinkOpen());
        // A port that cannot be bound leaves the link closed, states the port number, shows the
        // port page and raises one error.
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("UDP port %1 is taken by another program.").arg(port));
        QCOMPARE(shown, QList<TAgentPage>{apPort});
        QCOMPARE(errors.size(), 1);
    }

    void undecipherableAnswer_isDroppedAndLogged_data()
    {
        QTest::addColumn<QByteArray>("received");
        const QByteArray key = Hex("0102030405060708090a0b0c0d0e0f");
        // Plain, "B7 06 41" would set the hardware text.
        QTest::newRow("unknown key type") << Hex("af820000 01") + key + Hex("b70641");
        QTest::newRow("unmarked key type") << Hex("af010000 01") + key + Hex("b70641");
        // 253 extra bytes after the message make the enciphered answer longer than the cipher
        // takes.
        QTest::newRow("too long for the cipher") << Hex("af810000 01") + key + Hex("b70641") + QByteArray(253, 'x');
    }
    void undecipherableAnswer_isDroppedAndLogged()
    {
        QFETCH(QByteArray, received);
        QStringList debugLines;
        link->Window.DebugLine = [&debugLines](const QString& line) { debugLines << line; };
        // The frame goes in directly, without a socket, so the only effect checked is the one
        // debug line and no change to the model.
        link->HandleReceivedFrame(received);
        QCOMPARE(debugLines.size(), 1);
        QVERIFY(link->Settings().LBDvHardware.isEmpty());
        QCOMPARE(link->Settings().LBDvType, QStringLiteral("[00 00]")); // no announcement from its header either
        QCOMPARE(shown, QList<TAgentPage>());
    }

    void none_sendsNothing_pollTimerOff()
    {
        OpenUdp(QStringLiteral("127.0.0.2"));
        // Port choice 0 means no link: choosing it after an open UDP link closes it, stops the
        // poll timer and the listening socket.
        link->Settings().CBPort = 0;
        link->OpenComPort();
        QVERIFY(!link->LinkOpen());
        QVERIFY(!link->PollTimer().Enabled());
        QVERIFY(!link->IpNet().Listening());
        QVERIFY(!link->Settings().FirmwareUpgradeEnabled);
        QCOMPARE(shown, QList<TAgentPage>{apPort});
        QCOMPARE(link->Settings().StatusPanel0, QStringLiteral("Disconnected"));
    }

    void ipNetChosenAgain_reappliesTheAddress()
    {
        OpenUdp(QStringLiteral("127.0.0.2"));
        QCOMPARE(link->Settings().StatusPanel0, QStringLiteral("127.0.0.2"));
        QVERIFY(link->Settings().FirmwareUpgradeEnabled);
        // Choosing IP again with a new address takes the new remote host even though the link is
        // already open, and polling goes on.
        OpenUdp(QStringLiteral("127.0.0.3"));
        QCOMPARE(link->IpNet().RemoteHost, QStringLiteral("127.0.0.3"));
        QCOMPARE(link->Settings().StatusPanel0, QStringLiteral("127.0.0.3"));
        QCOMPARE(link->APD().ComNumber(), TDModule::IpNetPort);
        QVERIFY(link->LinkOpen() && link->UseIp() && link->PollTimer().Enabled());
    }

    void sameComPortAgain_leavesTheOpenLinkUntouched()
    {
        TPseudoTerminal line;
        OpenSerial(7, line);
        QCOMPARE(link->Settings().StatusPanel0, QStringLiteral("COM7"));
        // These bytes leave the serial receiver part way through a frame, in state 5; comparing
        // that state after OpenComPort tells whether the port was reopened.
        line.Write(Hex("68030368"));
        QTRY_COMPARE(link->APD().ReceiveState(), 5);
        link->OpenComPort();
        QCOMPARE(link->APD().ReceiveState(), 5); // not reopened
        QVERIFY(link->LinkOpen());
        QVERIFY(link->Settings().FirmwareUpgradeEnabled);
    }

    void portThatFailed_isTriedAgainWhenChosenAgain()
    {
        // The COM8 environment variable maps the port to a path that does not exist, so opening
        // fails.
        qputenv("ZENTREL_COM8", "/nonexistent/tty");
        link->Settings().CBPort = 8;
        link->OpenComPort();
        QCOMPARE(errors, QStringList{QStringLiteral("Cannot open desired COM port,\n please choose another one.")});
        QCOMPARE(shown, QList<TAgentPage>{apPort});
        QVERIFY(!link->LinkOpen());
        QVERIFY(!link->PollTimer().Enabled());
        TPseudoTerminal line;
        // Choosing the same number again with a working terminal opens it, and no second error box
        // is raised.
        OpenSerial(8, line);
        QVERIFY(link->LinkOpen());
        QVERIFY(link->PollTimer().Enabled());
        QCOMPARE(errors.size(), 1);
    }

    void serialLink_framesEncipheredMessagesBothWays()
    {
        TPseudoTerminal line;
        OpenSerial(7, line);
        // The serial framer sends after its transmit delay of 10 ms.
        link->SendFrame(Hex("b707"));
        clock.Advance(10);
        // A two-byte message becomes 2 + 20 bytes when enciphered, plus 7 bytes of framing, so 29
        // bytes arrive.
        QTRY_COMPARE(line.Received().size(), 2 + 20 + 7);
        // TFrameReceiver takes the frame apart byte by byte so its payload can be deciphered and
        // compared with what was sent.
        TFrameReceiver receiver;
        for (const char byte : line.TakeReceived())
            receiver.Feed(static_cast<quint8>(byte));
        QCOMPARE(AgentCipher::Decipher(receiver.TakePayload(), false).value(), Hex("b707"));
        // An answer framed the same way, with device type 0x0004 in its cipher header, sets the
        // hardware text and announces that device.
        line.Write(BuildFrame(f68LLLL68LL_BS16, AgentCipher::Encipher(Hex("b70641"), 0x81, 0x0004)));
        QTRY_COMPARE(link->Settings().LBDvHardware, QStringLiteral("A"));
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("Found device of type \"Zentrel AIC\""));
    }

    void serialLink_messagesWithinTheTransmitDelayWaitAndGoOutInOrder()
    {
        TPseudoTerminal line;
        OpenSerial(7, line);
        // All three messages are handed over at once, before any clock time passes.
        const QList<QByteArray> messages{Hex("dd010203 00400000 11"), Hex("dd010203 004000d2 22"), Hex("df")};
        for (const QByteArray& message : messages)
            QVERIFY(link->SendFrame(message)); // the framer holds the first for its 10 ms
        // One frame (7 bytes around the enciphered message) every 10 ms.
        qsizetype bytes = 0;
        for (const QByteArray& message : messages) {
            bytes += 7 + 20 + message.size();
            // Each TxDelay lets exactly one more frame out, so the byte count grows by one
            // message, framing and cipher included, per step.
            clock.Advance(link->APD().TxDelay());
            QTRY_COMPARE(line.Received().size(), bytes);
        }
        QList<QByteArray> received;
        TFrameReceiver receiver;
        for (const char byte : line.TakeReceived()) {
            if (receiver.Feed(static_cast<quint8>(byte)) == frComplete)
                received << AgentCipher::Decipher(receiver.TakePayload(), false).value();
        }
        QCOMPARE(received, messages);
    }

    void serialLink_refusesMessagesLongerThanAFrame_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        // 234 bytes is the longest message a frame takes; 235 is refused.
        QTest::newRow("fits") << 234 << true;
        QTest::newRow("one byte too long") << 235 << false;
    }
    void serialLink_refusesMessagesLongerThanAFrame()
    {
        QFETCH(int, length);
        QFETCH(bool, sent);
        TPseudoTerminal line;
        OpenSerial(7, line);
        // A refused message must not hold up the next: B7 07 still goes out after it.
        QCOMPARE(link->SendFrame(Hex("d704") + QByteArray(length - 2, 'x')), sent);
        QVERIFY(link->SendFrame(Hex("b707")));
        clock.Advance(20);
        // With 234 sent, the bytes are 7 + 20 + 2 for B7 07 plus 7 + 20 + 234 for the long
        // message, 290 in all; refused, only the 29 of B7 07.
        const int frames = 7 + 20 + 2 + (sent ? 7 + 20 + length : 0);
        QTRY_COMPARE(line.Received().size(), frames);
        QCOMPARE(link->Settings().StatusPanel1 == QStringLiteral("Message too long for the link, not sent (D7 04)."),
                 !sent);
    }

    void hangUp_endsTheSerialLink()
    {
        TPseudoTerminal line;
        OpenSerial(7, line);
        // Closing the master side ends the link the way a hang-up does: it closes, stops polling
        // and resets both status panels.
        line.CloseMaster();
        QTRY_VERIFY(!link->APD().Active());
        QVERIFY(!link->LinkOpen());
        QVERIFY(!link->PollTimer().Enabled());
        QVERIFY(!link->Settings().FirmwareUpgradeEnabled);
        QCOMPARE(link->Settings().StatusPanel0, QStringLiteral("Disconnected"));
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("ZentrelPAC"));
    }

private:
    // Where a datagram for the link goes: its address, or loopback when it
    // listens on every address.
    static QHostAddress LoopbackOr(const QHostAddress& local)
    {
        return local == QHostAddress::AnyIPv4 ? QHostAddress(QHostAddress::LocalHost) : local;
    }

    // Choosing IpNetPort with an address and opening makes a UDP link to that address.
    void OpenUdp(const QString& address)
    {
        link->Settings().CBPort = TDModule::IpNetPort;
        link->Settings().EdIpAddress = address;
        link->OpenComPort();
        QVERIFY(link->LinkOpen());
    }
    // Opens the link to 127.0.0.2, queues the lines and sends the first.
    void SendQueued(const QStringList& lines)
    {
        OpenUdp(QStringLiteral("127.0.0.2"));
        for (const QString& line : lines)
            link->SendQueue().Append(line);
        // Setting the poll interval to AnswerInterval makes the next tick come as soon after an
        // answer, so the advance sends the first queued line at once.
        link->PollTimer().SetInterval(TDModule::AnswerInterval);
        clock.Advance(TDModule::AnswerInterval);
    }
    void OpenSerial(int number, const TPseudoTerminal& line)
    {
        // The port number is mapped to the pseudo-terminal's slave path through ZENTREL_COM<n>,
        // the variable the link reads to find that port.
        qputenv(qPrintable(QStringLiteral("ZENTREL_COM%1").arg(number)), line.SlavePath().toLocal8Bit());
        link->Settings().CBPort = number;
        link->OpenComPort();
        QVERIFY(link->APD().Active());
    }

    // The time source the link's timers run on; only Advance moves it.
    TVirtualClock clock;
    // UDP port from FreeUdpPort, used for both ends of the link.
    quint16 port = 0;
    std::unique_ptr<TDModule> link;
    // Page that ShownPage reports to the link.
    TAgentPage shownPage = apDevice;
    // Every page the link asked to show, in order.
    QList<TAgentPage> shown;
    // Texts the link raised as error boxes.
    QStringList errors;
};

// Runs without a GUI; the link only reaches its window through the callbacks set in init.
QTEST_GUILESS_MAIN(TestAgentLink)
#include "tst_agentlink.moc"
