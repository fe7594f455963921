/*
 * Exercises the simulated agent through two entry points: AnswerMessage takes a plain message and
 * returns its plain answer, while Answer takes a frame payload and returns an encrypted answer led
 * by the agent header. Each test gets a new TSimAgent, built after the virtual clock is made the
 * current time source, so reboots, clock reads and late answers follow clock.Advance instead of
 * real time. The download tests walk the announce, start, data and finish messages, with faults
 * switched on through Download.Options before the first message. The serial-line tests wrap the
 * agent in TSimSerialLine and parse what it writes back with TFrameReceiver.
 */
#include "AgentCipher.h"
#include "DModule.h"
#include "SimAgent.h"
#include "SimLines.h"
#include "VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group addresses
// in the test data are ignored.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// The simulated agent: downloads with their faults, reboot, clock, cipher
// header and serial framing.
class TestAgentSim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The clock must be current before the agent is built, so anything the agent reads from
        // the time source already comes from the virtual clock.
        TTimeSource::SetCurrent(&clock);
        sim = std::make_unique<TSimAgent>();
    }
    void cleanup()
    {
        // Teardown runs in the reverse order of init: the agent goes first, while the clock it was
        // built against is still the current source.
        sim.reset();
        TTimeSource::SetCurrent(nullptr);
    }

    void download_writesTheImageToAFile_data()
    {
        QTest::addColumn<QByteArray>("commands"); // start, data block, finish
        // Each row holds three one-byte commands, which the test takes apart with left, mid and
        // right.
        QTest::newRow("mode A") << Hex("d0dddf");
        QTest::newRow("mode B") << Hex("dbdcd1");
    }
    void download_writesTheImageToAFile()
    {
        QFETCH(QByteArray, commands);
        QTemporaryDir dir;
        sim->Download.Options.OutputFile = dir.filePath(QStringLiteral("image.bin"));
        const QByteArray ack = Hex("7e01");
        const QByteArray id = Hex("a1b2c3");
        QCOMPARE(sim->AnswerMessage(Hex("fc") + id), ack);
        // The start message gives first and last address, 0x1000 to 0x1013 inclusive, which is 20
        // bytes: exactly the two 10-byte blocks below.
        QCOMPARE(sim->AnswerMessage(commands.left(1) + id + Hex("00001000 00001013")), ack);
        // The block at 0x100a arrives before the one at 0x1000, yet the file reads ten 'a' then
        // ten 'b', so blocks are placed by address, not by arrival order.
        QCOMPARE(sim->AnswerMessage(commands.mid(1, 1) + id + Hex("0000100a") + QByteArray(10, 'b')), ack);
        QCOMPARE(sim->AnswerMessage(commands.mid(1, 1) + id + Hex("00001000") + QByteArray(10, 'a')), ack);
        QCOMPARE(sim->AnswerMessage(commands.right(1)), ack);
        QVERIFY(sim->Download.Finished());
        QFile file(sim->Download.Options.OutputFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(10, 'a') + QByteArray(10, 'b'));
        QVERIFY(sim->AnswerMessage(Hex("de")).isEmpty()); // restarts
        QVERIFY(sim->Rebooting());
    }

    void download_busyEveryKthBlock_repeatedBlockIsTaken()
    {
        // With BusyEvery 2 the second data block is answered 7e02 instead of 7e01; sending it
        // again is accepted, and the refused attempt is not counted, so DataBlocks stays 2.
        sim->Download.Options.BusyEvery = 2;
        const QByteArray id = Hex("000001");
        sim->AnswerMessage(Hex("fc") + id);
        // Addresses 0 to 3 hold four bytes, filled by two 2-byte blocks at addresses 0 and 2.
        sim->AnswerMessage(Hex("d0") + id + Hex("00000000 00000003"));
        const QByteArray first = Hex("dd") + id + Hex("00000000 1111");
        const QByteArray second = Hex("dd") + id + Hex("00000002 2222");
        QCOMPARE(sim->AnswerMessage(first), Hex("7e01"));
        QCOMPARE(sim->AnswerMessage(second), Hex("7e02"));
        QCOMPARE(sim->AnswerMessage(second), Hex("7e01"));
        QCOMPARE(sim->Download.Image(), Hex("11112222"));
        QCOMPARE(sim->Download.DataBlocks(), 2);
    }

    void download_faults_data()
    {
        QTest::addColumn<QString>("refuseAt");
        QTest::addColumn<int>("refuseCode");
        QTest::addColumn<QString>("silentAt");
        QTest::addColumn<bool>("ack00");
        QTest::addColumn<QString>("answers"); // to announce, start, data, finish
        // Each row switches on at most one fault, and answers lists the hex answer for each step,
        // with - for no answer.
        QTest::newRow("accepted") << QString() << 0 << QString() << false << QStringLiteral("7e01 7e01 7e01 7e01");
        // A refusal at start answers 7e96 there and 7e98 to every later step, whereas a refusal at
        // data still lets finish be acknowledged with 7e01.
        QTest::newRow("busy download") << QStringLiteral("start") << 0x96 << QString() << false
                                       << QStringLiteral("7e01 7e96 7e98 7e98");
        QTest::newRow("memory limit") << QStringLiteral("data") << 0x10 << QString() << false
                                      << QStringLiteral("7e01 7e01 7e10 7e01");
        QTest::newRow("no valid software") << QStringLiteral("finish") << 0x11 << QString() << false
                                           << QStringLiteral("7e01 7e01 7e01 7e11");
        QTest::newRow("cannot interpret") << QStringLiteral("announce") << 0x84 << QString() << false
                                          << QStringLiteral("7e84 7e98 7e98 7e98");
        // Silence from start leaves only the announce answered; every later step gets an empty
        // answer.
        QTest::newRow("silent from start") << QString() << 0 << QStringLiteral("start") << false
                                           << QStringLiteral("7e01 - - -");
        QTest::newRow("acknowledges with 00") << QString() << 0 << QString() << true
                                              << QStringLiteral("7e00 7e00 7e00 7e00");
    }
    void download_faults()
    {
        QFETCH(QString, refuseAt);
        QFETCH(int, refuseCode);
        QFETCH(QString, silentAt);
        QFETCH(bool, ack00);
        QFETCH(QString, answers);
        TSimDownloadOptions& options = sim->Download.Options;
        options.RefuseAt = refuseAt;
        options.RefuseCode = static_cast<quint8>(refuseCode);
        options.SilentAt = silentAt;
        options.AckWith00 = ack00;
        const QByteArray id = Hex("000001");
        // The four steps are the announce, a start over addresses 0 to 1 (two bytes), one 2-byte
        // data block, and the finish, which carries no id.
        const QList<QByteArray> steps{Hex("fc") + id, Hex("d0") + id + Hex("00000000 00000001"),
                                      Hex("dd") + id + Hex("00000000 5555"), Hex("df")};
        QStringList got;
        for (const QByteArray& step : steps) {
            const QByteArray answer = sim->AnswerMessage(step);
            // An empty answer is recorded as - so silent steps stay visible in the joined string.
            got << (answer.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(answer.toHex()));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), answers);
    }

    void reset_answersThenStaysSilentWhileRebooting()
    {
        sim->RebootMs = 2000;
        // The reset message itself is answered with an echo of fd and counts one reboot; for the
        // next RebootMs of virtual time the agent answers nothing.
        const QByteArray answer = sim->Answer(TDModule::EncryptFrame(Hex("fd")));
        QCOMPARE(TDModule::DecryptFrame(answer), Hex("fd"));
        QCOMPARE(sim->Reboots(), 1);
        QVERIFY(sim->Answer(TDModule::EncryptFrame(Hex("b707"))).isEmpty());
        // Advancing by exactly RebootMs ends the reboot, so the same request is answered at once.
        clock.Advance(2000);
        QCOMPARE(TDModule::DecryptFrame(sim->Answer(TDModule::EncryptFrame(Hex("b707")))), Hex("b7070002"));
    }

    void clock_runsFromTheTimeItWasSetTo()
    {
        QCOMPARE(sim->AnswerMessage(Hex("cc090314050e1e00")), Hex("cc090314050e1e00"));
        clock.Advance(61000);
        // 61000 ms later a bare cc reads the clock back with its last two bytes moved from 1e00 to
        // 1f01, so the clock runs on from the value that was set, not from host time.
        QCOMPARE(sim->AnswerMessage(Hex("cc")), Hex("cc090314050e1f01"));
        // An impossible date is refused with 7e84 instead of being set.
        QCOMPARE(sim->AnswerMessage(Hex("cc1f0214050e1e00")), Hex("7e84")); // 31 February
    }

    void answer_carriesAgentHeaderWithDeviceType()
    {
        sim->State.DeviceType = 0x0004;
        const QByteArray answer = sim->Answer(TDModule::EncryptFrame(Hex("b707")));
        // The first five raw bytes are the agent header, readable without decryption and ending
        // with the device type set above; the decrypted answer echoes that same type.
        QCOMPARE(answer.left(5), Hex("af81000004"));
        QCOMPARE(TDModule::DecryptFrame(answer), Hex("b7070004"));
        // An unencrypted request is still answered, and its answer needs DecryptFrame like the
        // others.
        QCOMPARE(TDModule::DecryptFrame(sim->Answer(Hex("b701"))), Hex("b701") + "3.12"); // plain request
    }

    void settings_readAndWritten_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        // d7 with a setting number reads the setting when nothing follows and writes it when a
        // value follows; writes are echoed, and a value of the wrong length or an unknown number
        // is refused with 7e84.
        QTest::newRow("read address") << Hex("d701") << Hex("d701c0a80114");
        QTest::newRow("write address") << Hex("d7010a000001") << Hex("d7010a000001");
        QTest::newRow("short address") << Hex("d7010a00") << Hex("7e84");
        QTest::newRow("write text") << Hex("d70541") << Hex("d70541");
        QTest::newRow("allow write") << Hex("d70a") << Hex("d70a00");
        QTest::newRow("forbid write") << Hex("d70a01") << Hex("d70a01");
        // Writing 05 to the trap flag is answered 01, so a non-zero flag is stored as 1.
        QTest::newRow("trap flag") << Hex("d70d05") << Hex("d70d01");
        QTest::newRow("tos ttl") << Hex("d70f1020") << Hex("d70f1020");
        // ZIZ rows take a row index byte: 0x1b (27) is accepted and 0x1c (28) is refused.
        QTest::newRow("ziz row 27") << Hex("d7121b41") << Hex("d7121b41");
        QTest::newRow("ziz row 28") << Hex("d7121c") << Hex("7e84");
        QTest::newRow("unknown") << Hex("d713") << Hex("7e84");
    }
    void settings_readAndWritten()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        // Comparing spaced hex makes a failing row print readable byte lists.
        QCOMPARE(sim->AnswerMessage(request).toHex(' '), answer.toHex(' '));
    }

    void download_lateAnswersReachTheSerialLineInTime_data()
    {
        QTest::addColumn<bool>("ackResentTwice");
        QTest::addColumn<int>("lateBlock");
        QTest::addColumn<QString>("answers"); // ms after the first block: answer, per answer
        // Times count from the first data block: with AckResentTwice the re-sent block gets two
        // acknowledgements, 4 ms apart; with LateBlock 2 the second block is answered 1200 ms
        // after it was sent, at 2200.
        QTest::newRow("re-sent block acknowledged twice") << true << 0 << QStringLiteral("0:7e01 1000:7e01 1004:7e01");
        QTest::newRow("second block answered after the time-out") << false << 2 << QStringLiteral("0:7e01 2200:7e01");
        QTest::newRow("neither") << false << 0 << QStringLiteral("0:7e01 1000:7e01");
    }
    void download_lateAnswersReachTheSerialLineInTime()
    {
        QFETCH(bool, ackResentTwice);
        QFETCH(int, lateBlock);
        QFETCH(QString, answers);
        sim->Download.Options.AckResentTwice = ackResentTwice;
        sim->Download.Options.LateBlock = lateBlock;
        TSimSerialLine line(*sim);
        QStringList got;
        // begin is one millisecond ahead because the clock advances by 1 just before the first
        // data block, so that block's answer is logged at 0.
        const QDateTime begin = clock.Now().addMSecs(1);
        TFrameReceiver receiver;
        // Every written byte goes through a frame receiver, and each complete frame is decrypted
        // and logged with its time since begin, so the log shows when answers reach the line, not
        // when they were made.
        line.Write = [&](const QByteArray& bytes) {
            for (const char byte : bytes)
                if (receiver.Feed(static_cast<quint8>(byte)) == frComplete)
                    got << QStringLiteral("%1:%2").arg(begin.msecsTo(clock.Now())).arg(
                        QString::fromLatin1(TDModule::DecryptFrame(receiver.TakePayload()).toHex()));
        };
        const QByteArray id = Hex("000001");
        const auto send = [&line](const QByteArray& message) {
            // Messages travel as real serial frames, encrypted and then framed, so the line's own
            // framing and decryption are in the path.
            line.Feed(BuildFrame(f68LLLL68LL_BS16, TDModule::EncryptFrame(message)));
        };
        send(Hex("fc") + id);
        // The start covers addresses 0 to 0x1a3, 420 bytes, twice the 210-byte block sent below.
        send(Hex("d0") + id + Hex("00000000 000001a3"));
        // Answers to announce and start are dropped, so only the block answers are compared.
        got.clear();
        clock.Advance(1);
        const QByteArray block = Hex("dd") + id + Hex("00000000") + QByteArray(210, 'a');
        send(block);
        clock.Advance(1000); // the configurator's time-out: the same block again
        send(block);
        // The last 2000 ms let an answer due at 2200 arrive before the log is compared.
        clock.Advance(2000);
        QCOMPARE(got.join(QLatin1Char(' ')), answers);
    }

    void serialLine_answersSplitFramesWithFrames()
    {
        TSimSerialLine line(*sim);
        QByteArray written;
        line.Write = [&](const QByteArray& bytes) { written += bytes; };
        const QByteArray frame = BuildFrame(f68LLLL68LL_BS16, TDModule::EncryptFrame(Hex("b706")));
        // Splitting after seven bytes makes the line keep a partial frame and answer only once the
        // rest arrives.
        line.Feed(frame.left(7));
        line.Feed(frame.mid(7));
        TFrameReceiver receiver;
        for (const char byte : written)
            receiver.Feed(static_cast<quint8>(byte));
        // The answer to b706 is the request followed by the agent's Hardware bytes.
        QCOMPARE(TDModule::DecryptFrame(receiver.TakePayload()), Hex("b706") + sim->State.Hardware);
    }

private:
    // Owned by the test object so it outlives each agent; init hands it to TTimeSource and cleanup
    // takes it back.
    TVirtualClock clock;
    // Recreated in each init, so options and state never carry over between tests or data rows.
    std::unique_ptr<TSimAgent> sim;
};

QTEST_GUILESS_MAIN(TestAgentSim)
#include "tst_agentsim.moc"
