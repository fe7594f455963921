/*
 * Runs TDownloadSequence against the simulated agent, with the test itself acting as the network.
 * init points the link at a UDP socket the test binds on loopback. Run advances the virtual clock
 * one millisecond at a time. For each datagram the link sent, Run deciphers and records it in
 * sent, asks fate whether it is lost, delayed or answered twice, and queues the simulated agent's
 * answer in pending. When an answer falls due, Run hands it to HandleReceivedFrame. RunDownload
 * writes a file built from a test image, starts the sequence and runs until the dialog closes. The
 * tests then check what the recording view saw, the order of the recorded messages and the times
 * between them.
 */
#include "AgentCipher.h"
#include "AgentTestFiles.h"
#include "AgentUdp.h"
#include "DModule.h"
#include "DownloadSequence.h"
#include "HexBin.h"
#include "PseudoTerminal.h"
#include "RecordingView.h"
#include "SimAgent.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

namespace {

// A message the link sent, and when.
struct TSent {
    // As deciphered. It is empty when deciphering failed.
    QByteArray Message;
    // The virtual time at which Run picked the datagram up.
    QDateTime At;
};

// What the network does to one message and its answers.
struct TFate {
    bool Lost = false; // on the way to the agent
    int AnswerDelay = 0; // ms, on top of the test's answerDelay
    int Answers = 1; // 0: the answer is lost; 2: it arrives twice
};

// Turns the hex texts of expected messages into bytes through THexBin.
QByteArray Hex(const char* text)
{
    return THexBin::HexToBin(QString::fromLatin1(text));
}

} // namespace

// The download sequence against the simulated agent over UDP on loopback,
// on the virtual clock: every message the link sends is answered by the
// simulated agent at once (or after a set delay, or not at all).
class TestDownloadSequence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. It builds the directory, simulated agent, socket, link, view and
    // sequence afresh, and resets the recording and fault state, so no test sees another's
    // traffic.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        dir = std::make_unique<QTemporaryDir>();
        sim = std::make_unique<TSimAgent>();
        // The simulated agent writes what it received here, and ReceivedImage reads it back.
        sim->Download.Options.OutputFile = dir->filePath(QStringLiteral("received.bin"));
        const quint16 port = FreeUdpPort();
        peer = std::make_unique<QUdpSocket>();
        QVERIFY(peer->bind(QHostAddress(QStringLiteral("127.0.0.2")), port, QUdpSocket::ShareAddress));
        link = std::make_unique<TDModule>();
        // The link is aimed at the port peer is bound to, so every datagram it sends lands in peer
        // and is read by Run.
        UseUdpPort(*link, port);
        link->OpenComPort();
        QVERIFY(link->LinkOpen());
        view = std::make_unique<TRecordingView>(clock);
        download = std::make_unique<TDownloadSequence>(*link, *view);
        sent.clear();
        pending.clear();
        agentAnswers = true;
        answerDelay = 0;
        fate = {};
    }
    void cleanup()
    {
        // Released in reverse order of construction. The environment variable OpenSerial may have
        // set is cleared too, so it cannot leak into the next test.
        download.reset();
        link.reset();
        peer.reset();
        qunsetenv("ZENTREL_COM7");
        TTimeSource::SetCurrent(nullptr);
    }

    void download_completes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("4 records, mode A") << 100 << 1 << false;
        QTest::newRow("4 records, mode B") << 100 << 2 << false;
        // 1200 bytes make (1200 + 209) / 210 = 6 blocks. With records 0 to 2 before them, that is
        // 9 records.
        QTest::newRow("9 records, mode A, scrambled") << 1200 << 1 << true;
        QTest::newRow("9 records, mode B, scrambled") << 1200 << 2 << true;
    }
    void download_completes()
    {
        QFETCH(int, size);
        QFETCH(int, kind);
        QFETCH(bool, scrambled);
        const TDownloadImage image = TestImage(size, kind, scrambled);
        RunDownload(image);

        QCOMPARE(view->Errors, QStringList());
        QCOMPARE(view->Informations, QStringList{QStringLiteral("Download finished.\nRestarting the system now ...")});
        QCOMPARE(view->Questions, QStringList{QStringLiteral("You are about to start a download for the following data:\n\n"
                                                             "Software: \"Agent 3.14\"\nusing: \"Board C\"\n\nContinue?")});
        QCOMPARE(view->Software, QStringLiteral("Agent 3.14"));
        QCOMPARE(view->Hardware, QStringLiteral("Board C"));
        QCOMPARE(view->Closed, 1);
        QCOMPARE(ReceivedImage(), image.Image);
        QCOMPARE(sim->Reboots(), 1);

        const bool modeA = kind == 1;
        // Integer ceiling of size / 210. For example, 100 gives 1 and 1200 gives 6.
        const int blocks = (size + 209) / 210;
        // The expected order is the announce with the identifier, then the start command with the
        // identifier, start address and end address (0x00400000 + 100 - 1 = 0x00400063 for 100
        // bytes), then one data message per block, then the finish and the restart. Modes A and B
        // differ only in the command bytes.
        QList<QByteArray> expected{Hex("FC 01 02 03"),
                                   Hex(modeA ? "D0" : "DB") + Hex("01 02 03 00 40 00 00") + Address(0x00400000 + size - 1)};
        for (int block = 0; block < blocks; ++block)
            expected << Hex(modeA ? "DD 01 02 03" : "DC 01 02 03") + Address(0x00400000 + 210 * block) +
                            image.Image.mid(210 * block, 210);
        expected << Hex(modeA ? "DF" : "D1") << Hex("DE");
        // Only the leading messages are compared, since the poll timer may send more after the
        // dialog closes.
        QCOMPARE(Messages().mid(0, expected.size()), expected);
        // The restart 800 ms after the finish command, the dialog closed 400 ms later.
        const int finish = static_cast<int>(expected.size()) - 2;
        QCOMPARE(sent[finish].At.msecsTo(sent[finish + 1].At), 800);
        QCOMPARE(sent[finish + 1].At.msecsTo(view->ClosedAt), 400);
        QCOMPARE(link->Settings().StatusPanel1, QStringLiteral("Restarting the system now ..."));
        QCOMPARE(view->Position, view->Maximum);
        // One step per block plus two more. A 100-byte image gives a Maximum of 3.
        QCOMPARE(view->Maximum, blocks + 2);
        QVERIFY(!view->RestTimeVisible);
        // The colours must appear in this order, with other changes allowed between them.
        QVERIFY(InOrder(view->Lamps, {LedGray, LedBlue, LedYellow, LedCyan, LedRed, LedGreen}));
        QCOMPARE(view->Lamps.last(), LedGreen);
        // The link is given back: polling again, the hook inert.
        QVERIFY(link->PollTimer().Enabled());
        QVERIFY(!download->Running());
    }

    void busyAgent_getsTheSameBlockAgainAfterASecond()
    {
        // With this option the simulated agent answers busy at intervals; per the comment below,
        // block 2 is one of the refused blocks.
        sim->Download.Options.BusyEvery = 2;
        const TDownloadImage image = TestImage(1000);
        RunDownload(image);
        QCOMPARE(view->Errors, QStringList());
        QCOMPARE(ReceivedImage(), image.Image);
        QVERIFY(view->Statuses.contains(QStringLiteral("FLASH busy, I'll try again.")));
        QVERIFY(view->Lamps.contains(LedYellow));
        // Block 2 was refused as busy and sent again when the time-out ran out.
        const QList<int> second = Indexes(Hex("DD 01 02 03 00 40 00 D2") + image.Image.mid(210, 210));
        QCOMPARE(second.size(), 2);
        // The repeat follows at once, with no other message sent between the two copies.
        QCOMPARE(second[1], second[0] + 1);
        QCOMPARE(sent[second[0]].At.msecsTo(sent[second[1]].At), 1000);
    }

    void silentAgent_tenTriesThenTimeoutAndAbort_data()
    {
        QTest::addColumn<QString>("silentAt");
        QTest::addColumn<QByteArray>("repeated");
        QTest::newRow("announce") << QStringLiteral("announce") << Hex("FC 01 02 03");
        // For a 300-byte image the end address is 0x00400000 + 299 = 0x0040012B.
        QTest::newRow("start") << QStringLiteral("start") << Hex("D0 01 02 03 00 40 00 00 00 40 01 2B");
        QTest::newRow("data") << QStringLiteral("data") << Hex("DD 01 02 03 00 40 00 00") + TestImage(300).Image.left(210);
        // Unacknowledged, the finish command would restart the agent without the software.
        QTest::newRow("finish") << QStringLiteral("finish") << Hex("DF");
    }
    void silentAgent_tenTriesThenTimeoutAndAbort()
    {
        QFETCH(QString, silentAt);
        QFETCH(QByteArray, repeated);
        sim->Download.Options.SilentAt = silentAt;
        RunDownload(TestImage(300));
        const QList<int> tries = Indexes(repeated);
        QCOMPARE(tries.size(), 10);
        // Ten tries one second apart span 9000 ms. One more second after the last try, the
        // time-out ends the download.
        QCOMPARE(sent[tries.first()].At.msecsTo(sent[tries.last()].At), 9000);
        QCOMPARE(sent[tries.last()].At.msecsTo(view->ClosedAt), 1000);
        QCOMPARE(view->Errors, QStringList{QStringLiteral("Timeout, download aborted.")});
        QCOMPARE(view->Closed, 1);
        // The abort is only queued as a line for the link. It goes out when the poll timer sends
        // it.
        QCOMPARE(link->SendQueue().Lines(), QStringList{QStringLiteral("DA")});
        Run(1000); // the poll timer sends the abort
        QVERIFY(Messages().contains(Hex("DA")));
        // No restart command is ever sent after a time-out.
        QVERIFY(!Messages().contains(Hex("DE")));
    }

    void agentRefusal_isReported_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("abortQueued");
        QTest::newRow("memory limit") << 0x10 << QStringLiteral("start") << QStringLiteral("Memory limit exceeded.") << false;
        QTest::newRow("no valid software at the finish") << 0x11 << QStringLiteral("finish")
                                                         << QStringLiteral("No valid software.") << false;
        QTest::newRow("cannot interpret") << 0x84 << QStringLiteral("data") << QStringLiteral("Cannot interpret message.")
                                          << false;
        QTest::newRow("already running") << 0x96 << QStringLiteral("announce")
                                         << QStringLiteral("Download already running, try abort.") << true;
        QTest::newRow("no start message") << 0x98 << QStringLiteral("start")
                                          << QStringLiteral("No Download start message found.") << false;
    }
    void agentRefusal_isReported()
    {
        QFETCH(int, code);
        QFETCH(QString, at);
        QFETCH(QString, error);
        QFETCH(bool, abortQueued);
        sim->Download.Options.RefuseCode = static_cast<quint8>(code);
        sim->Download.Options.RefuseAt = at;
        RunDownload(TestImage(500));
        QCOMPARE(view->Errors, QStringList{error});
        QCOMPARE(view->Informations, QStringList()); // never "Download finished"
        QCOMPARE(view->Closed, 1);
        QCOMPARE(view->Lamps.last(), LedRed);
        // Only a refusal at the announce queues the abort. The other refusals leave the send queue
        // without it.
        QCOMPARE(link->SendQueue().Lines().contains(QStringLiteral("DA")), abortQueued);
        Run(2000);
        // Whatever step was refused, the agent is never told to restart.
        QVERIFY(!Messages().contains(Hex("DE")));
    }

    void acknowledgeCodes_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QByteArray>("ack");
        QTest::addColumn<bool>("dataFollows");
        QTest::newRow("UDP 7E 01") << false << Hex("7E 01") << true;
        QTest::newRow("UDP 7E 00") << false << Hex("7E 00") << false;
        QTest::newRow("serial 7E 00") << true << Hex("7E 00") << true;
        QTest::newRow("serial 7E 01") << true << Hex("7E 01") << true;
    }
    void acknowledgeCodes()
    {
        QFETCH(bool, serial);
        QFETCH(QByteArray, ack);
        QFETCH(bool, dataFollows);
        TPseudoTerminal line;
        if (serial)
            OpenSerial(line);
        // The simulated agent stays silent, so each acknowledgement is handed to the link by hand
        // at a chosen moment.
        agentAnswers = false;
        download->Start(WriteFile(TestImage(100)));
        Run(20); // on a serial line the framer sends 10 ms after it was handed the frame
        QCOMPARE(download->Step(), TDownloadSequence::stAnnounce);
        link->HandleReceivedFrame(ack); // announce: either code will do
        QCOMPARE(download->Step(), TDownloadSequence::stStart);
        Run(20);
        link->HandleReceivedFrame(ack);
        QCOMPARE(download->Step(), dataFollows ? TDownloadSequence::stData : TDownloadSequence::stStart);
        if (dataFollows)
            return;
        // An answer that does not count leaves the time-out running: the start
        // command is tried again instead of the download hanging.
        Run(10000);
        QCOMPARE(view->Errors, QStringList{QStringLiteral("Timeout, download aborted.")});
    }

    void serialLine_answerBeforeTheBlockLeftDoesNotCount()
    {
        TPseudoTerminal line;
        OpenSerial(line);
        agentAnswers = false;
        download->Start(WriteFile(TestImage(1000)));
        Run(20);
        link->HandleReceivedFrame(Hex("7E 01")); // announce
        Run(20);
        link->HandleReceivedFrame(Hex("7E 01")); // start
        // One millisecond past FirstBlockDelay the first block has been handed to the framer but
        // is not yet on the line.
        Run(TDownloadSequence::FirstBlockDelay + 1); // the first block is handed to the framer
        QCOMPARE(download->CurrentRecord(), 3);
        link->HandleReceivedFrame(Hex("7E 01")); // a late second answer to the start
        // The answer arrived before the block left, so it belongs to an earlier message and the
        // record stays 3.
        QCOMPARE(download->CurrentRecord(), 3);
        Run(link->APD().TxDelay()); // now it is on the line
        link->HandleReceivedFrame(Hex("7E 01"));
        // Once TxDelay has passed, the block is on the line, and the same answer moves the
        // download to record 4.
        QCOMPARE(download->CurrentRecord(), 4);
    }

    void lateAnswerAfterARepeat_isNeverTakenForTheNextBlock()
    {
        // Block 5 is answered after its time-out sent it again, so both copies
        // are acknowledged; the first copy of block 6 is lost. The late answer
        // belongs to block 5 and must not let block 6 count as done.
        const TDownloadImage image = TestImage(210 * 6);
        const QByteArray block5 = Block(image, 5);
        const QByteArray block6 = Block(image, 6);
        // The first copy of block 5 is answered 1500 ms late, and the first copy of block 6 never
        // reaches the agent.
        fate = [&](const QByteArray& message, int copy) {
            TFate f;
            f.AnswerDelay = message == block5 && copy == 0 ? 1500 : 0;
            f.Lost = message == block6 && copy == 0;
            return f;
        };
        RunDownload(image);
        QCOMPARE(view->Errors, QStringList());
        QCOMPARE(ReceivedImage(), image.Image);
        const QList<int> fifth = Indexes(block5);
        const QList<int> sixth = Indexes(block6);
        QCOMPARE(fifth.size(), 2);
        QCOMPARE(sixth.size(), 2);
        // Block 6 waited for the late answer, and went again after its own time-out.
        QCOMPARE(sent[fifth[0]].At.msecsTo(sent[sixth[0]].At), 1501);
        QCOMPARE(sent[sixth[0]].At.msecsTo(sent[sixth[1]].At), 1000);
    }

    void unansweredCopy_isWaitedForUntilItsAnswerCanNoLongerCome()
    {
        // The first copy of block 4 is lost on the way, the second answered:
        // the first might still be answered, so block 5 waits for the horizon.
        const TDownloadImage image = TestImage(210 * 4);
        const QByteArray block4 = Block(image, 4);
        fate = [&](const QByteArray& message, int copy) {
            TFate f;
            f.Lost = message == block4 && copy == 0;
            return f;
        };
        RunDownload(image);
        QCOMPARE(ReceivedImage(), image.Image);
        const QList<int> fourth = Indexes(block4);
        QCOMPARE(fourth.size(), 2);
        // The gap after the answered second copy equals AnswerHorizon, the longest time the lost
        // first copy's answer could still take.
        QCOMPARE(sent[fourth[1]].At.msecsTo(sent[fourth[1] + 1].At), TDownloadSequence::AnswerHorizon);
        QCOMPARE(sent[fourth[1] + 1].Message, Block(image, 5));
    }

    void repeatedFinish_answeredNoDownload_isTheFirstCopysSuccess()
    {
        // The finish command's acknowledgement is lost; its repeat finds the
        // download already taken (7E 98).
        const TDownloadImage image = TestImage(500);
        fate = [](const QByteArray& message, int copy) {
            TFate f;
            // Only the first finish command's answer is dropped; its repeat is answered as usual.
            f.Answers = message == Hex("DF") && copy == 0 ? 0 : 1;
            return f;
        };
        RunDownload(image);
        QCOMPARE(view->Errors, QStringList());
        QCOMPARE(view->Informations, QStringList{QStringLiteral("Download finished.\nRestarting the system now ...")});
        QCOMPARE(ReceivedImage(), image.Image);
        QCOMPARE(Indexes(Hex("DF")).size(), 2);
        // The restart goes out once, even though the finish command was sent twice.
        QCOMPARE(Indexes(Hex("DE")).size(), 1);
    }

    void doubledAnswer_isCountedAndShown()
    {
        const TDownloadImage image = TestImage(210 * 4);
        const QByteArray block4 = Block(image, 4);
        fate = [&](const QByteArray& message, int) {
            TFate f;
            // Both copies, if any, of block 4 are answered twice.
            f.Answers = message == block4 ? 2 : 1;
            return f;
        };
        RunDownload(image);
        QCOMPARE(ReceivedImage(), image.Image);
        QCOMPARE(view->Statuses.count(
                     QStringLiteral("The network doubles messages: a doubled acknowledgement cannot always be told apart.")),
                 1);
        // Had the spare answer counted for block 5, block 5 would have been sent at least twice.
        QCOMPARE(Indexes(Block(image, 5)).size(), 1); // the doubled answer was not taken for block 5
    }

    void lampClick_abortsDuringData()
    {
        answerDelay = 50;
        // The 50 ms answer delay keeps the data phase running long enough to stop it at step 5.
        RunDownload(TestImage(2000), [this] { return view->Position >= 5; });
        download->Abort();
        QCOMPARE(view->Closed, 1);
        QCOMPARE(view->Errors, QStringList());
        // Aborting by hand shows no error but still queues the abort command for the poll timer.
        QCOMPARE(link->SendQueue().Lines(), QStringList{QStringLiteral("DA")});
        QVERIFY(link->PollTimer().Enabled());
        const qsizetype before = Messages().size();
        Run(3000);
        const QList<QByteArray> after = Messages().mid(before);
        QVERIFY(after.contains(Hex("DA")));
        // After the abort, no further data message (starting 0xDD) is sent.
        QVERIFY(std::none_of(after.begin(), after.end(), [](const QByteArray& m) { return m.startsWith('\xDD'); }));
    }

    void badFile_isReportedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = BuildDownloadFile(TestImage(300));
        QByteArray corrupted = good;
        // One bit inside the records is flipped, so the format stays valid and only the checksum
        // fails.
        corrupted[3 * 216 + 20] = static_cast<char>(corrupted[3 * 216 + 20] ^ 0x40);
        QByteArray kind3 = good;
        kind3[166] = 3;
        QByteArray noMarker = good;
        noMarker[216] = 'x';
        // An empty byte array means no file is written at all, which gives the access error text.
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Illegal file format or cannot access file:\n\"%1\"");
        QTest::newRow("not a download file") << QByteArray(2000, 'x') << QStringLiteral("Illegal file format in file:\n\"%1\"");
        QTest::newRow("no version marker") << noMarker << QStringLiteral("Illegal file format in file:\n\"%1\"");
        QTest::newRow("kind 3") << kind3
                                << QStringLiteral("Illegal file format in file:\n\"%1\".\nThe source is not a valid source or web file.");
        QTest::newRow("corrupted") << corrupted << QStringLiteral("Checksum failure in file:\n\"%1\"");
    }
    void badFile_isReportedBeforeAnythingIsSent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString file = dir->filePath(QStringLiteral("agent.td1"));
        if (!bytes.isEmpty())
            WriteBytes(file, bytes);
        download->Start(file);
        Run(3000);
        // The expected text carries the file path in place of %1.
        QCOMPARE(view->Errors, QStringList{error.arg(file)});
        QCOMPARE(view->Statuses.value(0), file);
        QCOMPARE(view->Actions.value(0), QStringLiteral("Checking download file ..."));
        QCOMPARE(view->Questions, QStringList());
        QCOMPARE(view->Closed, 1);
        // No announce (0xFC) leaves, either through the send queue or as a datagram.
        QVERIFY(link->SendQueue().IsEmpty());
        const QList<QByteArray> messages = Messages();
        QVERIFY(std::none_of(messages.begin(), messages.end(), [](const QByteArray& m) { return m.startsWith('\xFC'); }));
        QVERIFY(link->PollTimer().Enabled());
    }

    void operatorDeclines_nothingIsSent()
    {
        view->Answer = false;
        RunDownload(TestImage(300));
        QCOMPARE(view->Questions.size(), 1);
        QCOMPARE(view->Closed, 1);
        QCOMPARE(view->Actions.last(), QStringLiteral("Initiate download ..."));
        QVERIFY(link->SendQueue().IsEmpty());
        // Declining the question leaves the sequence idle with nothing queued.
        QCOMPARE(download->Step(), TDownloadSequence::stIdle);
    }

    void dataPhase_blinksAndEstimatesTheRemainingTime()
    {
        answerDelay = 99; // with the 1 ms send timer, one block every 100 ms
        const int blocks = 200;
        // The view's Maximum, blocks + 2, as in download_completes.
        const int last = blocks + 2;
        bool seenUnknown = false;
        RunDownload(TestImage(210 * blocks), [&] {
            // The time is shown as question marks before any estimate exists; the test only needs
            // to see this once.
            if (view->RestTimeVisible && view->RestTime == QLatin1String("??:??"))
                seenUnknown = true;
            return view->Position >= 100;
        });
        QVERIFY(seenUnknown);
        QVERIFY(view->RestTimeVisible);
        const QRegularExpressionMatch time = QRegularExpression(QStringLiteral("^(\\d\\d):(\\d\\d)$")).match(view->RestTime);
        QVERIFY2(time.hasMatch(), qPrintable(view->RestTime));
        const int shownSeconds = time.captured(1).toInt() * 60 + time.captured(2).toInt();
        // About 0.1 s per remaining step. For example, at Position 100 it is (202 - 100) × 0.1 =
        // 10.2 s, and the shown time must lie within 1.5 s of that.
        const double remainingSeconds = (last - view->Position) * 0.1;
        QVERIFY2(qAbs(shownSeconds - remainingSeconds) <= 1.5, qPrintable(view->RestTime));
        // The lamp blinks red and gray every 300 ms while the data flows.
        const QList<TLedBtnColor> recent = view->Lamps.mid(view->Lamps.size() - 6);
        QCOMPARE(recent.count(LedRed), 3);
        QCOMPARE(recent.count(LedGray), 3);
        QVERIFY(InOrder(view->Actions, {QStringLiteral("Checking download file ..."), QStringLiteral("Initiate download ..."),
                                        QStringLiteral("Start download ..."), QStringLiteral("Download data ...")}));
    }

    void debugTrace_showsBlocksAndAcknowledgements()
    {
        RunDownload(TestImage(100));
        QVERIFY(view->Traces.contains(QStringLiteral("7E 01")));
        QVERIFY(std::any_of(view->Traces.begin(), view->Traces.end(), [](const QString& line) {
            // The first data message, traced as hex: command, identifier, start address and then
            // the image's leading bytes.
            return line.startsWith(QLatin1String("DD 01 02 03 00 40 00 00 01 0E 1B"));
        }));
    }

private:
    // The link over the pseudo-terminal's line instead of UDP.
    void OpenSerial(const TPseudoTerminal& line)
    {
        // The environment variable carries the pseudo-terminal's path, and port 7 makes the link
        // open it instead of using UDP.
        qputenv("ZENTREL_COM7", line.SlavePath().toLocal8Bit());
        link->Settings().CBPort = 7;
        link->OpenComPort();
        QVERIFY(link->LinkOpen() && !link->UseIp());
    }

    // The data block of a record of the image, in mode A.
    static QByteArray Block(const TDownloadImage& image, int record)
    {
        // Offset into the image for that record. With image records starting at 3, record 5 gives
        // 210 × 2 = 420.
        const int offset = 210 * (record - TDownloadFile::FirstImageRecord);
        return Hex("DD 01 02 03") + Address(image.Address + offset) + image.Image.mid(offset, 210);
    }

    static QByteArray Address(quint32 address)
    {
        QByteArray bytes(4, '\0');
        // Big-endian, so 0x004000D2 becomes 00 40 00 D2, as in the messages the link sends.
        qToBigEndian(address, bytes.data());
        return bytes;
    }

    static bool InOrder(const QList<TLedBtnColor>& seen, std::initializer_list<TLedBtnColor> wanted)
    {
        auto it = seen.begin();
        for (const TLedBtnColor color : wanted) {
            // Each search resumes where the last match stood, so the wanted entries must appear in
            // this order.
            it = std::find(it, seen.end(), color);
            if (it == seen.end())
                return false;
        }
        return true;
    }
    static bool InOrder(const QStringList& seen, const QStringList& wanted)
    {
        auto it = seen.begin();
        for (const QString& text : wanted) {
            it = std::find(it, seen.end(), text);
            if (it == seen.end())
                return false;
        }
        return true;
    }

    void WriteBytes(const QString& file, const QByteArray& bytes)
    {
        // The file is closed when out goes out of scope, before any reader opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QString WriteFile(const TDownloadImage& image)
    {
        const QString file = dir->filePath(QStringLiteral("agent.td1"));
        WriteBytes(file, BuildDownloadFile(image));
        return file;
    }

    QByteArray ReceivedImage() const
    {
        QFile file(sim->Download.Options.OutputFile);
        // Empty when the simulated agent never wrote the output file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts a download of the image and runs the clock until the dialog
    // closes or `until` holds.
    void RunDownload(const TDownloadImage& image, const std::function<bool()>& until = {})
    {
        download->Start(WriteFile(image));
        // Gives up after 120000 virtual milliseconds, so a hung sequence fails the check below
        // instead of looping for ever.
        for (int ms = 0; ms < 120000 && view->Closed == 0; ++ms) {
            if (until && until())
                return;
            Run(1);
        }
        // Passes if the dialog closed, or if `until` stopped the run early.
        QVERIFY(view->Closed > 0 || (until && until()));
    }

    // Moves the clock on ms milliseconds, one at a time. Every message the
    // link sends reaches the simulated agent at once, unless its fate says
    // otherwise; its answer comes back after answerDelay.
    void Run(int ms)
    {
        for (int step = 0; step < ms; ++step) {
            clock.Advance(1);
            while (peer->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = peer->receiveDatagram();
                // Deciphered for recording and for fate. A datagram that fails to decipher is
                // recorded as empty.
                const QByteArray message = AgentCipher::Decipher(datagram.data(), false).value_or(QByteArray());
                // Counted before the message is appended to sent, so copy is 0 for the first
                // sending, 1 for the first repeat, and so on.
                const TFate f = fate ? fate(message, static_cast<int>(Indexes(message).size())) : TFate();
                // Recorded even when its fate is Lost, so Indexes also counts copies that never
                // reached the agent.
                sent << TSent{message, clock.Now()};
                if (f.Lost)
                    continue;
                // The simulated agent gets the raw datagram, not the deciphered text.
                const QByteArray answer = sim->Answer(datagram.data());
                if (!agentAnswers || answer.isEmpty())
                    continue;
                for (int copy = 0; copy < f.Answers; ++copy)
                    pending << TSent{answer, clock.Now().addMSecs(answerDelay + f.AnswerDelay)};
                // The stable sort keeps answers with the same due time in the order they were
                // made.
                std::stable_sort(pending.begin(), pending.end(), [](const TSent& a, const TSent& b) { return a.At < b.At; });
            }
            // Every answer due by now is handed to the link before the next millisecond.
            while (!pending.isEmpty() && pending.first().At <= clock.Now())
                link->HandleReceivedFrame(pending.takeFirst().Message);
        }
    }

    QList<QByteArray> Messages() const
    {
        QList<QByteArray> messages;
        for (const TSent& s : sent)
            messages << s.Message;
        return messages;
    }

    // Positions in sent of every copy of the message, in sending order.
    QList<int> Indexes(const QByteArray& message) const
    {
        QList<int> indexes;
        for (int i = 0; i < sent.size(); ++i)
            if (sent[i].Message == message)
                indexes << i;
        return indexes;
    }

    TVirtualClock clock;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TSimAgent> sim;
    std::unique_ptr<QUdpSocket> peer;
    std::unique_ptr<TDModule> link;
    std::unique_ptr<TRecordingView> view;
    std::unique_ptr<TDownloadSequence> download;
    // Every message the link sent, lost ones included, with its time.
    QList<TSent> sent;
    // Answers waiting for their due time, kept sorted by it.
    QList<TSent> pending;
    // When false, the simulated agent still receives each message but its answer is dropped.
    bool agentAnswers = true;
    // Milliseconds between a message and its answer for every message in the test.
    int answerDelay = 0;
    // By the message and how often it was sent before.
    std::function<TFate(const QByteArray& message, int copy)> fate;
};

// Sockets and timers need a core application but no GUI.
QTEST_GUILESS_MAIN(TestDownloadSequence)
#include "tst_downloadsequence.moc"
