/*
 * Drives TConnection through searching, polling and listening on the virtual clock over a
 * TScriptedTransport. The transport's sent list shows what the connection wrote, and Deliver plays
 * what a head answers. A TConnectionRecorder's log shows the event sequence, and each test
 * registers the probe messages it needs; the probe registry is static, so init and cleanup both
 * clear it. Frames are built with the same framers the connection uses. The checks pin the
 * timings: a probe every 400 ms while searching, a poll every second that a request pushes back,
 * 400 ms for a reply, and 1500 ms silent periods while listening.
 */
#include "BasicFramer.h"
#include "Connection.h"
#include "DemoTransport.h"
#include "ConnectionRecorder.h"
#include "FutureFramer.h"
#include "HexBin.h"
#include "ScriptedTransport.h"
#include "StandardFramer.h"
#include "UDPTransport.h"
#include "VirtualClock.h"

#include <QTest>

namespace {

TCommBytes Hex(const char* text)
{
    return THexBin::HexToBin(QString::fromLatin1(text));
}

TCommBytes BasicFrame(const TCommBytes& data)
{
    return TBasicFramer().Frame(TCommMessage(data));
}

// A 622 head's unasked status.
TCommBytes Status622(quint8 power = 0x50)
{
    // The status data is the name, a zero byte, 0x03 and the power byte; the device later receives
    // only the last two, so power 0x51 gives 03 51.
    TCommBytes data = QByteArrayLiteral("Ziz622-1");
    data.append('\0').append('\x03').append(static_cast<char>(power));
    return BasicFrame(data);
}

TCommBytes FutureReply(const char* data = "84 41 42")
{
    return TFutureFramer().Frame(TCommMessage(Hex(data)));
}

TCommBytes StandardFrame(quint8 deviceClass, quint8 deviceSubclass, const char* data = "84")
{
    return TStandardHeadFramer(deviceClass, deviceSubclass).Frame(TCommMessage(Hex(data)));
}

// The bytes expected on the line for probe 04 in basic and in future framing, as the rotation
// tests compare them.
const char* const BasicProbe = "68 03 04 6F FF";
const char* const FutureProbe = "68 00 03 04 6F FF";

} // namespace

// The connection's search, poll and listen states on the virtual clock, over
// a line the test plays.
class TestConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The raw transport pointer is taken before ownership moves into the chooser and then the
    // connection, so tests can play the line while the connection holds it.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        // Probes are registered on TConnection itself and outlive each connection, so every test
        // must start, and end, with none registered.
        TConnection::ClearProbeMessages();
        auto line = std::make_unique<TScriptedTransport>();
        transport = line.get();
        TGivenTransport chooser(std::move(line));
        connection = std::make_unique<TConnection>(chooser);
        recorder = TConnectionRecorder::AttachTo(*connection);
    }
    void cleanup()
    {
        recorder.reset();
        connection.reset();
        TConnection::ClearProbeMessages();
        TTimeSource::SetCurrent(nullptr);
    }

    // A chooser holding no transport makes the constructor throw EConnectionError, so no
    // connection exists afterwards.
    void cancelledChoice_raisesConnectionError()
    {
        TGivenTransport nothing(nullptr);
        try {
            TConnection cancelled(nothing);
            QFAIL("constructed");
        } catch (const EConnectionError& e) {
            QCOMPARE(e.Message(), QStringLiteral("User cancelled connection initialization."));
        }
    }

    // Only the transport given at construction is adopted: SetTransport with another leaves
    // Transport() unchanged and opens nothing. With no head found, HasMessage is false and
    // NextMessage gives null.
    void newConnection_isInactive_adoptsOnlyItsFirstTransport()
    {
        QVERIFY(!connection->GetActive());
        QVERIFY(!connection->GetOpen());
        QCOMPARE(connection->Transport(), transport);
        connection->SetTransport(std::make_unique<TScriptedTransport>());
        QCOMPARE(connection->Transport(), transport);
        QCOMPARE(transport->opened, 0);
        QVERIFY(!connection->HasMessage());
        QCOMPARE(connection->NextMessage(), nullptr);
    }

    void activation_opensTransportAndSearches_onceOnly()
    {
        recorder->detailed = true;
        connection->SetActive(true);
        // open=0 although the transport has been opened, because GetOpen reports a found head
        // while opened counts the transport's SetOpen calls.
        QCOMPARE(recorder->log, QStringList(QStringLiteral("searching active=1 open=0 framer=none")));
        connection->SetActive(true);
        QCOMPARE(transport->opened, 1);
        QCOMPARE(recorder->log.size(), 1);
    }

    // With a default TUDPTransport, SetActive(true) leaves the connection inactive and broadcasts
    // nothing, not even searching.
    void alreadyOpenTransport_staysInactive()
    {
        TGivenTransport udp(std::make_unique<TUDPTransport>());
        TConnection placeholder(udp);
        const auto events = TConnectionRecorder::AttachTo(placeholder);
        placeholder.SetActive(true);
        QVERIFY(!placeholder.GetActive());
        QVERIFY(events->log.isEmpty());
        QCOMPARE(placeholder.Transport()->GetDisplayName(), QStringLiteral("UDP: 0.0.0.0"));
    }

    void withoutProbes_nothingIsSent_onlyTalkingHeadsAreFound()
    {
        connection->SetActive(true);
        clock.Advance(5000);
        QVERIFY(transport->sent.isEmpty());
        transport->Deliver(Status622());
        // A head that reports unasked is found while searching even with no probes registered; a
        // 622 status is found as class 1, subclass 2.
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/2"));
        QVERIFY(connection->GetOpen());
    }

    void oneProbe_rotatesBasicFutureStandard_every400ms()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        // The first probe goes out 400 ms after activation, not at once.
        clock.Advance(399);
        QVERIFY(transport->sent.isEmpty());
        clock.Advance(1);
        // Sends come at 400, 800, 1200 and 1600 ms: basic, future, standard, then basic again, one
        // format per period.
        clock.Advance(400 * 3);
        QCOMPARE(transport->sent.size(), 4);
        QCOMPARE(THexBin::BinToHex(transport->sent[0]), QLatin1String(BasicProbe));
        QCOMPARE(THexBin::BinToHex(transport->sent[1]), QLatin1String(FutureProbe));
        QCOMPARE(THexBin::BinToHex(transport->sent[2].first(10)), QStringLiteral("68 16 16 68 16 AF 01 00 00 00"));
        QCOMPARE(THexBin::BinToHex(transport->sent[3]), QLatin1String(BasicProbe));
    }

    void twoProbes_takeTurnsWithinEachFormat()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("0E")));
        connection->SetActive(true);
        // Four 400 ms periods give four sends: standard with 0E, basic with 04, basic with 0E,
        // future with 04. The standard frame is read back through a head-side framer rather than
        // compared byte by byte.
        clock.Advance(400 * 4);
        QCOMPARE(transport->sent.size(), 4);
        TStandardHeadFramer head(1, 1);
        head.Receive(transport->sent[0]);
        QCOMPARE(head.NextMessage()->Data, Hex("0E")); // the second probe first, then each format in turn
        QCOMPARE(THexBin::BinToHex(transport->sent[1]), QLatin1String(BasicProbe));
        QCOMPARE(THexBin::BinToHex(transport->sent[2]), QStringLiteral("68 03 0E 79 FF"));
        QCOMPARE(THexBin::BinToHex(transport->sent[3]), QLatin1String(FutureProbe));
    }

    void found_isBroadcastInNewState_beforeTheFramerIsAdopted()
    {
        recorder->detailed = true;
        connection->SetActive(true);
        transport->Deliver(Status622(0x51));
        // framer=none: listeners hear the find before the framer is adopted, and the status that
        // revealed the head reaches the device as data 03 51 only after adoption.
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/2 active=1 open=1 framer=none"));
        QVERIFY(qobject_cast<TBasicFramer*>(connection->CurrentFramer()));
        QCOMPARE(recorder->messages, QList<TCommBytes>({Hex("03 51")}));
    }

    void futureHead_isPolledWithTheProbe_andLost400msAfterFourthUnansweredPoll()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        // Probes go at 400 ms (basic) and 800 ms (future); the future reply then found is class 2,
        // subclass 1, and is polled with the future probe.
        clock.Advance(800); // basic, then future probe
        transport->Deliver(FutureReply());
        QCOMPARE(recorder->log.last(), QStringLiteral("found 2/1"));
        QVERIFY(qobject_cast<TFutureFramer*>(connection->CurrentFramer()));
        QCOMPARE(recorder->messages, QList<TCommBytes>({Hex("84 41 42")}));
        transport->sent.clear();

        // Answers within 400 ms keep the head.
        for (int poll = 0; poll < 5; ++poll) {
            // The first poll comes 1000 ms after the find; each later one comes 601 ms after the
            // 399 ms answer, which is 1000 ms after the poll before it.
            clock.Advance(poll == 0 ? 1000 : 601); // a poll every second
            QCOMPARE(transport->sent.size(), poll + 1);
            QCOMPARE(THexBin::BinToHex(transport->sent.last()), QLatin1String(FutureProbe));
            clock.Advance(399);
            transport->Deliver(FutureReply());
        }
        QCOMPARE(recorder->log.size(), 2);
        // The last answer came 399 ms after its poll; the next poll goes
        // 601 ms later and is never answered.
        clock.Advance(601 + 3 * 1000 + 399);
        // After the unanswered poll at 601 ms, three more a second apart, and 399 ms of waiting on
        // the fourth, the head is still kept.
        QCOMPARE(recorder->log.size(), 2);
        // This 400th millisecond after the fourth unanswered poll loses the head, clears GetOpen
        // and drops the framer.
        clock.Advance(1);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
        QVERIFY(!connection->GetOpen());
        QCOMPARE(connection->CurrentFramer(), nullptr);
    }

    void requestDelaysThePoll_byASecond()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        transport->Deliver(FutureReply());
        transport->sent.clear();
        clock.Advance(900);
        // A request at 900 ms moves the poll due at 1000 ms to 1900 ms, a second after the
        // request.
        connection->Send(TCommMessage(Hex("08")));
        clock.Advance(999);
        QCOMPARE(transport->sent.size(), 1);
        clock.Advance(1);
        QCOMPARE(transport->sent.size(), 2);
        QCOMPARE(THexBin::BinToHex(transport->sent.last()), QLatin1String(FutureProbe));
    }

    void replyTimeout_runsFromTheFirstUnansweredRequest()
    {
        connection->SetActive(true);
        TCommBytes broken = FutureReply();
        broken[4] = 0x70; // the checksum no longer matches
        transport->Deliver(FutureReply());
        transport->Deliver(broken + broken); // three misses: class withdrawn, then two bad frames
        connection->Send(TCommMessage(Hex("08")));
        clock.Advance(300);
        connection->Send(TCommMessage(Hex("0D")));
        // The time-out runs 400 ms from the first request at 0 ms. The second request at 300 ms
        // does not restart it, so the head is still kept at 399 ms and lost at 400.
        clock.Advance(99);
        QCOMPARE(recorder->log.last(), QStringLiteral("found 2/1"));
        clock.Advance(1);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
    }

    void standardFrames_class254ChangesNothing_class1Listens()
    {
        connection->SetActive(true);
        // Class 254 and the unknown class 9 leave the connection searching; class 1 is found and
        // listened to with a TStandardFramer.
        transport->Deliver(StandardFrame(254, 0));
        QCOMPARE(recorder->log, QStringList(QStringLiteral("searching")));
        transport->Deliver(StandardFrame(9, 1));
        QCOMPARE(recorder->log, QStringList(QStringLiteral("searching")));
        transport->Deliver(StandardFrame(1, 3));
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/3"));
        QVERIFY(qobject_cast<TStandardFramer*>(connection->CurrentFramer()));
        clock.Advance(5000); // a listening head is not sent anything
        QVERIFY(transport->sent.isEmpty());
    }

    void standardFrames_class0To8AreFoundAndPolled_data()
    {
        QTest::addColumn<int>("deviceClass");
        // Rows cover classes 0, 2, 5 and 8, each expected to be polled rather than listened to.
        for (const int deviceClass : {0, 2, 5, 8})
            QTest::addRow("class %d", deviceClass) << deviceClass;
    }

    void standardFrames_class0To8AreFoundAndPolled()
    {
        QFETCH(int, deviceClass);
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        transport->Deliver(StandardFrame(static_cast<quint8>(deviceClass), 2));
        QCOMPARE(recorder->log.last(), QStringLiteral("found %1/2").arg(deviceClass));
        transport->sent.clear();
        clock.Advance(1000);
        TStandardHeadFramer head(1, 1);
        // The first thing sent 1000 ms after the find must be probe 04 in standard framing.
        // value(0) yields empty bytes if nothing was sent, so the check fails instead of indexing
        // an empty list.
        head.Receive(transport->sent.value(0));
        QVERIFY(head.HasMessage());
        QCOMPARE(head.NextMessage()->Data, Hex("04"));
    }

    void listening_framesKeepTheHead_fourSilentPeriodsLoseIt_thenFoundAgain()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        transport->Deliver(Status622());
        // A status every 1400 ms stays inside each 1500 ms listening period, so ten of them keep
        // the head and the log stays at searching and found.
        for (int i = 0; i < 10; ++i) {
            clock.Advance(1400);
            transport->Deliver(Status622());
        }
        QCOMPARE(recorder->log.size(), 2);
        transport->sent.clear();
        // Four silent 1500 ms periods from the last status: at 5999 ms the head is kept, at 6000
        // ms it is lost.
        clock.Advance(4 * 1500 - 1);
        QCOMPARE(recorder->log.size(), 2);
        clock.Advance(1);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
        // Loss restarts the search, so a probe goes out 400 ms later and the next status finds the
        // head again.
        clock.Advance(400);
        QCOMPARE(transport->sent.size(), 1); // searching again
        transport->Deliver(Status622());
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/2"));
    }

    void listening_aBrokenStatusAmongGoodOnes_keepsTheHead_data()
    {
        QTest::addColumn<int>("everyKth");
        for (const int k : {2, 3, 10})
            QTest::addRow("every %d. status broken", k) << k;
    }

    void listening_aBrokenStatusAmongGoodOnes_keepsTheHead()
    {
        QFETCH(int, everyKth);
        TCommBytes broken = Status622();
        // With k = 2, broken and good statuses alternate once a second for 60 s, and even that
        // must never lose the head.
        broken[broken.size() - 2] = static_cast<char>(broken[broken.size() - 2] ^ 1); // checksum
        connection->SetActive(true);
        transport->Deliver(Status622());
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/2"));
        for (int second = 1; second <= 60; ++second) {
            clock.Advance(1000);
            transport->Deliver(second % everyKth == 0 ? broken : Status622());
        }
        QCOMPARE(recorder->log.size(), 2); // searching, found: never lost
    }

    // One broken frame between good ones never loses the head, whichever
    // byte is spoiled to whatever value: also not a length byte that makes
    // the frame wait for the next one's bytes while a time-out passes. Two
    // broken frames in a row still do.
    void oneBrokenFrame_keepsTheHead_twoInARowLoseIt_data()
    {
        QTest::addColumn<TCommBytes>("frame");
        QTest::addColumn<int>("lengthAt");
        // lengthAt is the index of the frame's length byte: 1 in basic framing, 2 in future
        // framing.
        QTest::newRow("20, listening") << BasicFrame(Hex("07 50")) << 1;
        QTest::newRow("622, listening") << Status622() << 1;
        QTest::newRow("155, polling") << FutureReply("81 01 02") << 2;
    }
    void oneBrokenFrame_keepsTheHead_twoInARowLoseIt()
    {
        QFETCH(TCommBytes, frame);
        QFETCH(int, lengthAt);
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        // A status each second; a polled head is asked each second and answers at once.
        const auto second = [&](const TCommBytes& bytes) {
            transport->Deliver(bytes);
            clock.Advance(1000);
        };
        second(frame);
        QCOMPARE(recorder->log.size(), 2); // searching, found
        // Every byte is XORed with each of the 255 nonzero values, and each broken frame is
        // followed by two good ones a second apart, so no two misses ever fall in a row.
        for (int at = 0; at < frame.size(); ++at) {
            for (int flip = 1; flip < 256; ++flip) {
                TCommBytes broken = frame;
                broken[at] = static_cast<char>(broken[at] ^ flip);
                second(broken);
                second(frame);
                second(frame);
                QVERIFY2(recorder->log.size() == 2,
                         qPrintable(QStringLiteral("byte %1 ^ %2: %3").arg(at).arg(flip).arg(recorder->log.join(u' '))));
            }
        }
        TCommBytes readsOn = frame;
        // 0xF0 in the length byte makes the frame claim more bytes than arrive, so it waits into
        // the next second; with the bad checksum after it, the good frame delivered next reports
        // lost.
        readsOn[lengthAt] = static_cast<char>(0xF0);
        TCommBytes badSum = frame;
        badSum[frame.size() - 2] = static_cast<char>(badSum[frame.size() - 2] ^ 1);
        second(readsOn);
        second(badSum);
        transport->Deliver(frame);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
    }

    // A frame begun and unfinished when a time-out comes is dropped as
    // broken, and the head is lost no later than a silent one; a reply is
    // given one more tick of the reply timer, as a slow line may deliver it
    // late, and is taken without a miss.
    void timeOut_findingAFrameBegun_dropsIt_aReplyOneTickLater_data()
    {
        QTest::addColumn<bool>("polling");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("lostAtMs"); // from the find; a silent head: 6000 listening, 4400 polling
        QTest::newRow("polling, late reply") << true << true << 0;
        QTest::newRow("listening, frame never ends") << false << false << 4500;
        QTest::newRow("polling, reply never ends") << true << false << 3400;
    }
    void timeOut_findingAFrameBegun_dropsIt_aReplyOneTickLater()
    {
        QFETCH(bool, polling);
        QFETCH(bool, ends);
        QFETCH(int, lostAtMs);
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        const TCommBytes found = polling ? FutureReply("84 01") : BasicFrame(Hex("07 50"));
        const TCommBytes late = polling ? FutureReply("84 02") : BasicFrame(Hex("07 51"));
        // Polling asks at 1000 ms and waits 400; listening waits 1500 ms.
        const int timeOutAtMs = polling ? 1400 : 1500;
        connection->SetActive(true);
        transport->Deliver(found);
        recorder->messages.clear();
        // Three bytes of the late frame arrive 100 ms before the time-out, and the clock then
        // passes it by another 100 ms with the frame unfinished.
        clock.Advance(timeOutAtMs - 100);
        transport->Deliver(late.first(3));
        clock.Advance(200);
        if (ends) {
            // In the polling row the rest of the reply arrives after the time-out, yet its data
            // still reaches the device without a loss: bytes 3 and 4 of a future frame, or bytes 2
            // and 3 of a basic one.
            transport->Deliver(late.sliced(3));
            QCOMPARE(recorder->messages, QList<TCommBytes>{late.sliced(polling ? 3 : 2, 2)});
            QCOMPARE(recorder->log.size(), 2);
            return;
        }
        // This lands at lostAtMs − 1 after the find, listening 1400 + 200 + 2899 = 4499 and
        // polling 1300 + 200 + 1899 = 3399; the next millisecond loses the head.
        clock.Advance(lostAtMs - timeOutAtMs - 101);
        QCOMPARE(recorder->log.size(), 2);
        clock.Advance(1);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
    }

    void twoBrokenFrames_thenGood_loseAndFindAgain_messagesKept_data()
    {
        QTest::addColumn<bool>("polling");
        QTest::newRow("listening") << false;
        QTest::newRow("polling") << true;
    }

    void twoBrokenFrames_thenGood_loseAndFindAgain_messagesKept()
    {
        QFETCH(bool, polling);
        const TCommBytes good = polling ? FutureReply("84 01") : BasicFrame(Hex("07 50"));
        const TCommBytes next = polling ? FutureReply("84 02") : BasicFrame(Hex("07 51"));
        TCommBytes broken = good;
        broken[broken.size() - 2] = static_cast<char>(broken[broken.size() - 2] ^ 1); // checksum
        connection->SetActive(true);
        transport->Deliver(good);
        recorder->messages.clear();
        // Two broken frames in one delivery are not yet a loss; the good frame after them is what
        // reports lost, and its data is held rather than delivered.
        transport->Deliver(broken + broken);
        QCOMPARE(recorder->log.size(), 2);
        transport->Deliver(good);
        QCOMPARE(recorder->log.last(), QStringLiteral("lost"));
        QVERIFY(recorder->messages.isEmpty());
        transport->Deliver(next);
        // The next frame finds the head again, and the held frame's data and the new one then both
        // reach the device, so nothing said across the loss is dropped.
        QCOMPARE(recorder->log.last(), polling ? QStringLiteral("found 2/1") : QStringLiteral("found 1/1"));
        QCOMPARE(recorder->messages, QList<TCommBytes>({good.sliced(polling ? 3 : 2, 2), next.sliced(polling ? 3 : 2, 2)}));
    }

    // A head of a class nobody knows keeps the connection searching; what it
    // said then must not reach the device as new once its class is known.
    void searching_keepsOnlyTheMessagesOfTheFind()
    {
        connection->SetActive(true);
        // Ten one-byte frames, 41 to 4A, from a head whose class is unknown leave the connection
        // searching.
        for (char data = 0x41; data <= 0x4A; ++data)
            transport->Deliver(BasicFrame(TCommBytes(1, data)));
        QCOMPARE(recorder->log, QStringList(QStringLiteral("searching")));
        transport->Deliver(BasicFrame(Hex("07 50")));
        QCOMPARE(recorder->log.last(), QStringLiteral("found 1/1"));
        // Of the frames heard while searching, only the last, 4A, is kept, along with the frame
        // that found the head.
        QCOMPARE(recorder->messages, QList<TCommBytes>({Hex("4A"), Hex("07 50")}));

        // The adopted framer keeps everything until the device takes it.
        recorder->messages.clear();
        TCommBytes burst;
        for (int i = 0; i < 5; ++i)
            burst += BasicFrame(Hex("07 51"));
        transport->Deliver(burst);
        // Five frames delivered at once give five messages, since the recorder drains everything
        // that is waiting.
        QCOMPARE(recorder->messages.size(), 5);
    }

    void deactivation_whilePollingOrListening_closesWithoutLoss_data()
    {
        QTest::addColumn<bool>("polling");
        QTest::newRow("listening") << false;
        QTest::newRow("polling") << true;
    }

    void deactivation_whilePollingOrListening_closesWithoutLoss()
    {
        QFETCH(bool, polling);
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        transport->Deliver(polling ? FutureReply() : Status622());
        TFramer* framer = connection->CurrentFramer();
        // Deactivating after a find closes the transport once and broadcasts closed. It also
        // resets the taken framer's class to 254 and leaves no framer. Afterwards nothing is sent
        // for 10 s, and a second SetActive(false) closes nothing.
        connection->SetActive(false);
        QCOMPARE(recorder->log.last(), QStringLiteral("closed"));
        QCOMPARE(recorder->log.size(), 3);
        QVERIFY(!connection->GetActive());
        QCOMPARE(transport->closed, 1);
        QCOMPARE(framer->DeviceClass(), 254);
        QCOMPARE(connection->CurrentFramer(), nullptr);
        transport->sent.clear();
        clock.Advance(10000);
        QVERIFY(transport->sent.isEmpty());
        QCOMPARE(recorder->log.size(), 3);
        connection->SetActive(false);
        QCOMPARE(transport->closed, 1);
    }

    void lineDrop_whileSearching_closes()
    {
        connection->SetActive(true);
        // A dropped line while searching reports closed and deactivates the connection; bytes
        // delivered afterwards reach no listener.
        transport->Drop();
        QCOMPARE(recorder->log, QStringList({QStringLiteral("searching"), QStringLiteral("closed")}));
        QVERIFY(!connection->GetActive());
        transport->Deliver(Status622()); // nobody listens any more
        QCOMPARE(recorder->log.size(), 2);
    }

    void listenerDeactivatesOnLoss_replacedStateStaysQuiet()
    {
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(Hex("04")));
        connection->SetActive(true);
        transport->Deliver(Status622());
        // Deactivating inside the lost broadcast must win over the search that loss would start:
        // closed follows lost, and no probe is sent over the next 5000 ms.
        recorder->onConnectionEvent = [this](const TConnectionEvent& event) {
            if (event.Kind == ceDeviceLost)
                connection->SetActive(false);
        };
        clock.Advance(6000);
        QCOMPARE(recorder->log.mid(2), QStringList({QStringLiteral("lost"), QStringLiteral("closed")}));
        transport->sent.clear();
        clock.Advance(5000);
        QVERIFY(transport->sent.isEmpty());
    }

    void listenerDeactivatesOnFind_framerIsNotAdopted()
    {
        connection->SetActive(true);
        // Deactivating inside the found broadcast, which comes before adoption, leaves the framer
        // unadopted.
        recorder->onConnectionEvent = [this](const TConnectionEvent& event) {
            if (event.Kind == ceDeviceFound)
                connection->SetActive(false);
        };
        transport->Deliver(Status622());
        QCOMPARE(recorder->log.mid(1), QStringList({QStringLiteral("found 1/2"), QStringLiteral("closed")}));
        QCOMPARE(connection->CurrentFramer(), nullptr);
        QVERIFY(!connection->GetActive());
    }

    void tooLongRequest_isNotSent_andCountsNoMiss()
    {
        // Declared before the send that logs it, so the warning about refusing to frame a 254-byte
        // message counts as expected output.
        QTest::ignoreMessage(QtWarningMsg, "refused to frame a message of 254 bytes");
        connection->SetActive(true);
        transport->Deliver(FutureReply());
        transport->sent.clear();
        connection->Send(TCommMessage(TCommBytes(254, '\x01')));
        QVERIFY(transport->sent.isEmpty());
        // The refused request leaves no reply time-out running, so 30 s pass without a loss.
        clock.Advance(30000); // no poll message: no request, no reply awaited
        QCOMPARE(recorder->log.last(), QStringLiteral("found 2/1"));
    }

    // TDemoTransport answers by itself: it is found 1000 ms after activation as class 1, subclass
    // 2, and over the next 60 s it stays found while 61 messages arrive in all.
    void demoHead_isFoundAndKept_withoutHardware()
    {
        TGivenTransport demo(std::make_unique<TDemoTransport>());
        TConnection demoConnection(demo);
        const auto events = TConnectionRecorder::AttachTo(demoConnection);
        demoConnection.SetActive(true);
        clock.Advance(1000);
        QCOMPARE(events->log, QStringList({QStringLiteral("searching"), QStringLiteral("found 1/2")}));
        clock.Advance(60000);
        QCOMPARE(events->log.size(), 2);
        QCOMPARE(events->messages.size(), 61);
        demoConnection.SetActive(false);
        QCOMPARE(events->log.last(), QStringLiteral("closed"));
    }

    void destruction_whileActive_closesAndReports()
    {
        connection->SetActive(true);
        const auto events = recorder;
        // Destroying the connection while it is active broadcasts closed before it goes.
        connection.reset();
        QCOMPARE(events->log.last(), QStringLiteral("closed"));
    }

private:
    TVirtualClock clock;
    // Held through the connection; kept only to play the line and read what was sent.
    TScriptedTransport* transport = nullptr;
    std::unique_ptr<TConnection> connection;
    std::shared_ptr<TConnectionRecorder> recorder;
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
