/*
 * Drives TMessageCycle and TPostponedCycle on a TVirtualClock, so every time-out fires inside
 * clock->Advance and the logged times are exact. A cycle holds steps, each a request plus the
 * reply prefix that completes it. Once started with SetActive(true), it announces each request
 * through onNextMessageReady and moves on when HandleReply receives a reply starting with the
 * step's prefix. After each time-out it resends, up to its retry count, and a run ends with
 * onSuccess or onFailure. A TPostponedCycle owns a first cycle, routes replies to it while it runs
 * and starts its own steps once it ends; Trace hooks the three handlers and logs each call with
 * the milliseconds elapsed.
 */
#include "Exception.h"
#include "HexBin.h"
#include "MessageCycle.h"
#include "VirtualClock.h"

#include <QPointer>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace {

TCommBytes Bytes(const char* hex)
{
    return THexBin::HexToBin(QString::fromLatin1(hex));
}

// Builds a set of the given size, 19 by default, with the listed bits set; for example,
// Attributes({2, 11}) has bits 2 and 11 set out of 19.
TBits Attributes(std::initializer_list<int> numbers, int size = 19)
{
    TBits bits(size);
    for (int number : numbers)
        bits.SetBit(number);
    return bits;
}

// Lists the set bit numbers in ascending order, separated by spaces. An empty set gives an empty
// string, which is why some expected logs read "success  (active 0)" with two spaces.
QString Listed(const TBits& bits)
{
    QStringList numbers;
    for (int i = 0; i < bits.Size(); ++i)
        if (bits.Bit(i))
            numbers << QString::number(i);
    return numbers.join(QLatin1Char(' '));
}

// Writes down what the cycles under test announce, with the virtual time
// since the trace began: "@400 A send 0E", "@1200 A failure",
// "@1500 A success 2 5 (active 0)".
class Trace {
public:
    // FStart is read from the clock when the trace is built, so logged times count from the moment
    // init created the trace.
    explicit Trace(const TVirtualClock& clock) : FClock(clock), FStart(clock.Now()) {}

    // Replaces all three handlers of the cycle; tests that need extra behaviour copy a handler
    // first and call the copy from their own.
    void Watch(TMessageCycle& cycle, const QString& name = QStringLiteral("A"))
    {
        cycle.onNextMessageReady = Sender(name);
        cycle.onSuccess = Success(name);
        cycle.onFailure = Failure(name);
    }

    QStringList log;

private:
    TMessageCycle::TNotifyEvent Sender(const QString& name)
    {
        // The handlers capture this, so the trace must outlive every cycle it watches. Cycles
        // local to a slot are destroyed before cleanup frees the trace.
        return [this, name](TMessageCycle& cycle) {
            // NextMessage is read inside the announcement, so the log shows the request that is
            // about to be sent.
            Note(name, QStringLiteral("send ") + THexBin::BinToHex(cycle.NextMessage()));
        };
    }
    TMessageCycle::TNotifyEvent Success(const QString& name)
    {
        return [this, name](TMessageCycle& cycle) {
            // Logs the collected attributes and whether the cycle still counts as active inside
            // its own success handler; every expected log shows active 0.
            Note(name, QStringLiteral("success %1 (active %2)")
                           .arg(Listed(cycle.GetAttributes()))
                           .arg(int(cycle.GetActive())));
        };
    }
    TMessageCycle::TNotifyEvent Failure(const QString& name)
    {
        return [this, name](TMessageCycle& cycle) {
            Note(name, QStringLiteral("failure (active %1)").arg(int(cycle.GetActive())));
        };
    }
    void Note(const QString& name, const QString& what)
    {
        // msecsTo gives the elapsed virtual milliseconds, so a send after Advance(400) logs as
        // @400; arg(name, what) fills %2 and %3.
        log << QStringLiteral("@%1 %2 %3").arg(FStart.msecsTo(FClock.Now())).arg(name, what);
    }

    const TVirtualClock& FClock;
    const QDateTime FStart;
};

// A cycle with the given steps, each "request>reply prefix" in hex.
template <class Cycle = TMessageCycle>
std::unique_ptr<Cycle> MakeCycle(int retries, int timeOut, std::initializer_list<const char*> steps)
{
    auto cycle = std::make_unique<Cycle>();
    cycle->SetRetries(retries);
    cycle->SetTimeOut(timeOut);
    for (const char* step : steps) {
        // The step string is split at '>' into request and prefix. A missing part, as with ">" or
        // a step without '>', becomes empty bytes, and an empty prefix matches any reply.
        const QList<QByteArray> parts = QByteArray(step).split('>');
        cycle->Add(Bytes(parts.value(0).constData()), Bytes(parts.value(1).constData()));
    }
    return cycle;
}

} // namespace

// Message cycles on the virtual clock: steps, prefixes, time-outs and
// retries, collected attributes, handlers that act on their own cycle, and
// cycles postponed behind a running one.
class TestMessageCycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh clock, installed as the time source before the trace reads its
        // start time.
        clock = std::make_unique<TVirtualClock>();
        TTimeSource::SetCurrent(clock.get());
        trace = std::make_unique<Trace>(*clock);
    }
    void cleanup()
    {
        // The trace is freed first, and the time source is unset before the clock it points at is
        // freed.
        trace.reset();
        TTimeSource::SetCurrent(nullptr);
        clock.reset();
    }

    void newCycle_isInactiveEmptyAndSilent()
    {
        TMessageCycle cycle;
        trace->Watch(cycle);
        QVERIFY(!cycle.GetActive());
        // The defaults are one retry and a 1000 ms time-out.
        QCOMPARE(cycle.GetRetries(), 1);
        QCOMPARE(cycle.GetTimeOut(), 1000);
        QCOMPARE(cycle.NextMessage(), TCommBytes());
        QCOMPARE(cycle.GetAttributes().Size(), 0);
        cycle.SetActive(true); // no steps: stays inactive
        QVERIFY(!cycle.GetActive());
        // No handler runs in ten seconds, since nothing was ever sent.
        clock->Advance(10000);
        QCOMPARE(trace->log, QStringList());
    }

    void unansweredStep_isResentPerRetryThenFails_data()
    {
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("readBack");
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<QStringList>("log");
        // readBack is what GetRetries returns, and negative values read as 0. With r retries and
        // time-out t, the step is sent r + 1 times at 0, t, 2t and so on, and fails at (r + 1) ×
        // t; for example, two retries at 400 ms send at 0, 400 and 800 and fail at 1200.
        QTest::newRow("one retry") << 1 << 1 << 1000
                                   << QStringList{QStringLiteral("@0 A send 0E"), QStringLiteral("@1000 A send 0E"),
                                                  QStringLiteral("@2000 A failure (active 0)")};
        QTest::newRow("two retries") << 2 << 2 << 400
                                     << QStringList{QStringLiteral("@0 A send 0E"), QStringLiteral("@400 A send 0E"),
                                                    QStringLiteral("@800 A send 0E"),
                                                    QStringLiteral("@1200 A failure (active 0)")};
        QTest::newRow("negative retries count as none")
            << -3 << 0 << 400
            << QStringList{QStringLiteral("@0 A send 0E"), QStringLiteral("@400 A failure (active 0)")};
        QTest::newRow("nine retries") << 9 << 9 << 1000 << [] {
            QStringList log;
            for (int i = 0; i < 10; ++i)
                log << QStringLiteral("@%1 A send 0E").arg(i * 1000);
            return log << QStringLiteral("@10000 A failure (active 0)");
        }();
    }
    void unansweredStep_isResentPerRetryThenFails()
    {
        QFETCH(int, retries);
        QFETCH(int, readBack);
        QFETCH(int, timeOut);
        QFETCH(QStringList, log);
        // With no reply, only the first step is ever sent; 09 never appears in any row.
        const auto cycle = MakeCycle(retries, timeOut, {"0E>8E 00", "09>89"});
        QCOMPARE(cycle->GetRetries(), readBack);
        trace->Watch(*cycle);
        cycle->SetActive(true);
        // 20 s covers the longest row, where nine retries fail at 10000.
        clock->Advance(20000);
        QCOMPARE(trace->log, log);
        QVERIFY(!cycle->GetActive());
    }

    void timeOuts_areCountedPerStep_fromTheLastSend()
    {
        const auto cycle = MakeCycle(1, 1000, {"0D>8D", "08>88"});
        trace->Watch(*cycle);
        cycle->SetActive(true);
        clock->Advance(1500); // one resend of 0D at 1000
        // The reply 8D 00 00 00 starts with the prefix 8D, so the second step begins at 1500 with
        // a time-out of its own.
        cycle->HandleReply(Bytes("8D 00 00 00"), TBits());
        clock->Advance(999);
        QCOMPARE(trace->log.size(), 3); // the next step has a full interval from its send
        clock->Advance(3000);
        // 08 is resent at 2500 and fails at 3500, each 1000 ms after its own last send rather than
        // measured from the start of the cycle.
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send 0D"), QStringLiteral("@1000 A send 0D"),
                                          QStringLiteral("@1500 A send 08"), QStringLiteral("@2500 A send 08"),
                                          QStringLiteral("@3500 A failure (active 0)")}));
    }

    void reply_countsOnlyWhenItStartsWithThePrefix_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("matches");
        // Matching tests the prefix at offset 0: the reply must be at least as long as the prefix
        // and equal to it over that length. An empty prefix matches anything, even an empty reply.
        QTest::newRow("equal") << Bytes("82 03 01") << Bytes("82 03 01") << true;
        QTest::newRow("longer") << Bytes("82 03 01") << Bytes("82 03 01 7F 00") << true;
        QTest::newRow("shorter") << Bytes("82 03 01") << Bytes("82 03") << false;
        QTest::newRow("other last byte") << Bytes("82 03 01") << Bytes("82 03 02") << false;
        QTest::newRow("prefix further in") << Bytes("82 03 01") << Bytes("00 82 03 01") << false;
        QTest::newRow("none") << Bytes("82 03 01") << QByteArray() << false;
        QTest::newRow("empty prefix, any reply") << QByteArray() << Bytes("03 50") << true;
        QTest::newRow("empty prefix, no reply") << QByteArray() << QByteArray() << true;
    }
    void reply_countsOnlyWhenItStartsWithThePrefix()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, reply);
        QFETCH(bool, matches);
        TMessageCycle cycle;
        cycle.Add(Bytes("02 03 01"), prefix);
        trace->Watch(cycle);
        cycle.SetActive(true);
        clock->Advance(400);
        // The attributes come with the reply and are kept only when it matches; a match on the
        // only step ends the run with success at 400.
        cycle.HandleReply(reply, Attributes({11}));
        if (matches) {
            QCOMPARE(trace->log.last(), QStringLiteral("@400 A success 11 (active 0)"));
            return;
        }
        // A reply that does not match leaves the cycle running with nothing collected.
        QVERIFY(cycle.GetActive());
        QCOMPARE(cycle.GetAttributes(), TBits());
        clock->Advance(599); // the time-out keeps running from the send
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 A send 02 03 01")});
        // The resend comes exactly 1000 ms after the first send, unaffected by the ignored reply
        // at 400.
        clock->Advance(1);
        QCOMPARE(trace->log.last(), QStringLiteral("@1000 A send 02 03 01"));
    }

    void replyWhileInactive_isIgnored()
    {
        const auto cycle = MakeCycle(1, 1000, {"08>88"});
        trace->Watch(*cycle);
        cycle->HandleReply(Bytes("88"), Attributes({13})); // before the start
        cycle->SetActive(true);
        cycle->SetActive(false);
        cycle->HandleReply(Bytes("88"), Attributes({13})); // after a stop
        // After the stop nothing more is sent, and the replies given while inactive added no
        // attributes.
        clock->Advance(5000);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 A send 08")});
        QCOMPARE(cycle->GetAttributes(), TBits());
    }

    void lastReply_succeedsWithTheAttributesOfTheMatchingReplies()
    {
        const auto cycle = MakeCycle(2, 400, {"0D>8D", "08>88", "01>81"});
        trace->Watch(*cycle);
        cycle->SetActive(true);
        // Each matching reply adds its attributes to the collected set, and the next step is sent
        // at once, still at time 0.
        cycle->HandleReply(Bytes("8D 10 00 20"), Attributes({2, 11}));
        QCOMPARE(cycle->NextMessage(), Bytes("08"));
        cycle->HandleReply(Bytes("84 41"), Attributes({15, 1})); // unsolicited: decoded, not collected
        cycle->HandleReply(Bytes("88 50"), Attributes({13}));
        // The 8-bit set is added to the 19-bit collection without shrinking it, giving 2 7 11 13.
        // The reply to the last step ends the run with success.
        cycle->HandleReply(Bytes("81 00 10"), Attributes({7}, 8));
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send 0D"), QStringLiteral("@0 A send 08"),
                                          QStringLiteral("@0 A send 01"),
                                          QStringLiteral("@0 A success 2 7 11 13 (active 0)")}));
        TBits copy = cycle->GetAttributes();
        QCOMPARE(copy.Size(), 19);
        copy.SetBit(3);
        QVERIFY(!cycle->GetAttributes().Bit(3)); // a copy, not the cycle's own set

        cycle->SetActive(true); // the next run starts at the first step with nothing collected
        QCOMPARE(cycle->NextMessage(), Bytes("0D"));
        QCOMPARE(cycle->GetAttributes(), TBits(19));
        // With no replies, the first step is sent at 0, 400 and 800 for the two retries and fails
        // at 1200.
        clock->Advance(5000);
        QCOMPARE(trace->log.last(), QStringLiteral("@1200 A failure (active 0)"));
    }

    void activating_aRunningCycle_doesNotRestartIt()
    {
        const auto cycle = MakeCycle(1, 1000, {"0D>8D", "08>88"});
        trace->Watch(*cycle);
        cycle->SetActive(true);
        // The first reply moves the cycle on to 08 at time 0.
        cycle->HandleReply(Bytes("8D"), TBits());
        clock->Advance(600);
        // A second SetActive(true) at 600 keeps step 08 and its timer, so the resend still comes
        // at 1000 rather than 1600.
        cycle->SetActive(true);
        clock->Advance(400);
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send 0D"), QStringLiteral("@0 A send 08"),
                                          QStringLiteral("@1000 A send 08")}));
    }

    void stopAndStartWhileRunning_beginsAgainAtTheFirstStep()
    {
        const auto cycle = MakeCycle(1, 1000, {"0D>8D", "08>88"});
        trace->Watch(*cycle);
        cycle->SetActive(true);
        cycle->HandleReply(Bytes("8D"), Attributes({2}));
        clock->Advance(1500); // 08 resent at 1000
        cycle->SetActive(false);
        QVERIFY(!cycle->GetActive());
        clock->Advance(10000);
        QCOMPARE(trace->log.size(), 3); // stopped quietly
        // Restarting at 11500 begins at 0D with an empty 19-bit set, so bit 2 from the earlier run
        // is gone. With one retry, the run then fails at 13500.
        cycle->SetActive(true);
        QCOMPARE(cycle->GetAttributes(), TBits(19));
        clock->Advance(2000);
        QCOMPARE(trace->log.mid(3), (QStringList{QStringLiteral("@11500 A send 0D"), QStringLiteral("@12500 A send 0D"),
                                                 QStringLiteral("@13500 A failure (active 0)")}));
    }

    void timeOutOfZero_letsTheCurrentStepWait_andTheNextStepUsesTheOldInterval()
    {
        const auto cycle = MakeCycle(1, 400, {"0D>8D", "08>88"});
        trace->Watch(*cycle);
        cycle->SetTimeOut(700); // while inactive: nothing starts
        clock->Advance(5000);
        QCOMPARE(trace->log, QStringList());
        cycle->SetActive(true);
        // Neither 0 nor -5 changes the stored interval of 700, but the current step stops timing
        // out, so 60 s pass after its single send at 5000.
        cycle->SetTimeOut(0);
        cycle->SetTimeOut(-5);
        QCOMPARE(cycle->GetTimeOut(), 700);
        clock->Advance(60000);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@5000 A send 0D")});
        // The reply at 65000 starts 08 with the kept 700 ms interval, so 08 is resent at 65700.
        cycle->HandleReply(Bytes("8D"), TBits());
        clock->Advance(700);
        QCOMPARE(trace->log.last(), QStringLiteral("@65700 A send 08"));
        cycle->SetTimeOut(200); // a new interval counts from now
        clock->Advance(200);
        // With its one retry used, the new 200 ms interval counted from 65700 ends in failure at
        // 65900.
        QCOMPARE(trace->log.last(), QStringLiteral("@65900 A failure (active 0)"));
    }

    void addWhileRunning_extendsTheTimetable_andClearStopsQuietly()
    {
        const auto cycle = MakeCycle(1, 1000, {"0D>8D"});
        trace->Watch(*cycle);
        cycle->SetActive(true);
        // A step added while the cycle runs joins the current run, so the reply 8D moves on to 08.
        cycle->Add(Bytes("08"), Bytes("88"));
        cycle->HandleReply(Bytes("8D"), TBits());
        QCOMPARE(cycle->NextMessage(), Bytes("08"));
        // Clear removes every step and stops the cycle without calling onFailure. The reply 88
        // then completes nothing, and starting the empty cycle does nothing.
        cycle->Clear();
        QVERIFY(!cycle->GetActive());
        QCOMPARE(cycle->NextMessage(), TCommBytes());
        cycle->HandleReply(Bytes("88"), TBits());
        cycle->SetActive(true); // empty now
        clock->Advance(10000);
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send 0D"), QStringLiteral("@0 A send 08")}));
    }

    void handlerStoppingItsCycleWhileASendIsAnnounced_endsItForGood_data()
    {
        QTest::addColumn<int>("stopAtSend");
        // stopAtSend counts announcements: 1 is the first send of 0D at 0, 2 is its resend at 400,
        // and 3 is the first send of 08 after the reply.
        QTest::newRow("first send") << 1;
        QTest::newRow("resend after a time-out") << 2;
        QTest::newRow("send of the next step") << 3;
    }
    void handlerStoppingItsCycleWhileASendIsAnnounced_endsItForGood()
    {
        QFETCH(int, stopAtSend);
        // Three retries leave room for more sends, so any later announcement or failure would show
        // that the stop did not hold.
        const auto cycle = MakeCycle(3, 400, {"0D>8D", "08>88"});
        int sends = 0;
        bool failed = false;
        // A stop from inside the announcement must hold: no further sends and no failure follow,
        // and where the reply at 400 comes after the stop it is ignored.
        cycle->onNextMessageReady = [&](TMessageCycle& sender) {
            if (++sends == stopAtSend)
                sender.SetActive(false);
        };
        cycle->onFailure = [&failed](TMessageCycle&) { failed = true; };
        cycle->SetActive(true);
        clock->Advance(400);
        cycle->HandleReply(Bytes("8D"), TBits());
        clock->Advance(10000);
        QCOMPARE(sends, stopAtSend);
        QVERIFY(!failed);
        QVERIFY(!cycle->GetActive());
    }

    void handlerRestartingItsCycleOnSuccess_runsItOncePerReply()
    {
        // An open-ended listening cycle: one empty step that takes any message.
        const auto cycle = MakeCycle(1, 1200, {">"});
        trace->Watch(*cycle);
        // The trace's success handler is copied and called first, and then the cycle restarts
        // itself from inside onSuccess.
        const auto announce = cycle->onSuccess;
        cycle->onSuccess = [&announce](TMessageCycle& sender) {
            announce(sender);
            // Each restart sends the empty request again at once, so every reply produces one
            // success and one new send.
            sender.SetActive(true);
        };
        cycle->SetActive(true);
        clock->Advance(300);
        cycle->HandleReply(Bytes("03 50"), Attributes({2, 13}));
        clock->Advance(300);
        cycle->HandleReply(Bytes("03 50"), TBits());
        // No reply comes after 600: with one retry and 1200 ms, the request is resent at 1800 and
        // fails at 3000.
        clock->Advance(2400); // silence: one resend, then failure
        // The second success lists nothing, because that reply came with an empty set and the
        // restart had dropped bits 2 and 13.
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send "), QStringLiteral("@300 A success 2 13 (active 0)"),
                                          QStringLiteral("@300 A send "), QStringLiteral("@600 A success  (active 0)"),
                                          QStringLiteral("@600 A send "), QStringLiteral("@1800 A send "),
                                          QStringLiteral("@3000 A failure (active 0)")}));
    }

    void handlerFreeingItsCycle_isSafe_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("failure") << QStringLiteral("failure");
        QTest::newRow("success") << QStringLiteral("success");
        QTest::newRow("send announced by a reply") << QStringLiteral("send");
        QTest::newRow("send announced by a time-out") << QStringLiteral("resend");
    }
    void handlerFreeingItsCycle_isSafe()
    {
        QFETCH(QString, event);
        // The owner replaces its current cycle from inside the cycle's own
        // notification, as a link head does when a handler starts a command.
        auto current = MakeCycle(1, 400, {"0D>8D", "08>88"}).release();
        // Tracks whether the cycle has been deleted, since current is nulled by hand.
        const QPointer<TMessageCycle> watch = current;
        int sends = 0;
        // The handler checks that it runs for the current cycle, then deletes it and nulls the
        // pointer so that the code below can tell it is gone.
        const auto replace = [&current](TMessageCycle& sender) {
            QCOMPARE(&sender, current);
            delete current;
            current = nullptr;
        };
        // Chooses which handler deletes the cycle: failure after the time-outs, success after both
        // replies, or the second send announcement. That second announcement is caused by a reply
        // in the send row and by a time-out in the resend row.
        if (event == QLatin1String("failure"))
            current->onFailure = replace;
        else if (event == QLatin1String("success"))
            current->onSuccess = replace;
        else
            current->onNextMessageReady = [&](TMessageCycle& sender) {
                if (++sends == 2)
                    replace(sender);
            };
        current->SetActive(true);
        // Replies are given only where deleting the cycle needs them; the first reply may already
        // delete the cycle, hence the check before the second.
        if (event != QLatin1String("failure") && event != QLatin1String("resend")) {
            current->HandleReply(Bytes("8D"), TBits());
            if (current)
                current->HandleReply(Bytes("88"), TBits());
        }
        // Timers of the deleted cycle must not fire once the clock advances.
        clock->Advance(5000);
        QVERIFY(watch.isNull());
        QCOMPARE(current, nullptr);
    }

    void handlerReplacingItself_takesEffectForTheNextSend()
    {
        const auto cycle = MakeCycle(2, 400, {"0D>8D"});
        QStringList calls;
        cycle->onNextMessageReady = [&calls](TMessageCycle& sender) {
            calls << QStringLiteral("first");
            // The handler replaces itself from inside its own call; the new handler answers the
            // two resends at 400 and 800.
            sender.onNextMessageReady = [&calls](TMessageCycle&) { calls << QStringLiteral("second"); };
        };
        cycle->SetActive(true);
        clock->Advance(800);
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
    }

    void replyGivenWhileTheSendIsAnnounced_movesOnAtOnce()
    {
        // A line that answers before the send call returns.
        const auto cycle = MakeCycle(1, 1000, {"0D>8D", "08>88", "01>81"});
        trace->Watch(*cycle);
        const auto send = cycle->onNextMessageReady;
        // Inside the announcement, the reply is the request with its top bit set, so 0D becomes 8D
        // and matches the prefix. Its attribute number is the low four bits of that byte: 13, 8
        // and then 1.
        cycle->onNextMessageReady = [&send](TMessageCycle& sender) {
            send(sender);
            TCommBytes reply = sender.NextMessage();
            reply[0] = char(reply[0] | 0x80);
            sender.HandleReply(reply, Attributes({reply[0] & 0x0F}));
        };
        cycle->SetActive(true);
        clock->Advance(5000);
        // Every step completes at time 0 in nested calls, each send logged before its reply is
        // handled, and the success lists 1 8 13.
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 A send 0D"), QStringLiteral("@0 A send 08"),
                                          QStringLiteral("@0 A send 01"), QStringLiteral("@0 A success 1 8 13 (active 0)")}));
    }

    void postponedCycle_waitsForTheRunningOne_thenRunsItsOwnSteps_data()
    {
        QTest::addColumn<bool>("answerFirst");
        QTest::addColumn<QStringList>("log");
        // In both rows P sends its first request, 09, at the moment F ends: at 200 on success, or
        // at 1200 on failure after two retries at 400 ms.
        QTest::newRow("first succeeds") << true
                                        << QStringList{QStringLiteral("@0 F send 0E"),
                                                       QStringLiteral("@200 F success 13 (active 0)"),
                                                       QStringLiteral("@200 P send 09")};
        QTest::newRow("first fails") << false
                                     << QStringList{QStringLiteral("@0 F send 0E"), QStringLiteral("@400 F send 0E"),
                                                    QStringLiteral("@800 F send 0E"),
                                                    QStringLiteral("@1200 F failure (active 0)"),
                                                    QStringLiteral("@1200 P send 09")};
    }
    void postponedCycle_waitsForTheRunningOne_thenRunsItsOwnSteps()
    {
        QFETCH(bool, answerFirst);
        QFETCH(QStringList, log);
        // Behind starts F and hands it to P, which owns it from then on.
        const auto cycle = Behind(MakeCycle(2, 400, {"0E>8E 00"}), MakeCycle<TPostponedCycle>(2, 400, {"09>89", "0A>8A"}));
        const QPointer<TMessageCycle> firstAlive = FirstOf(*cycle);
        QVERIFY(firstAlive);
        cycle->SetActive(true);
        QVERIFY(cycle->GetActive());
        // While it waits, P counts as active but has no request of its own.
        QCOMPARE(cycle->NextMessage(), TCommBytes());

        clock->Advance(100);
        cycle->HandleReply(Bytes("89 31"), Attributes({17})); // routed to the first cycle, which ignores it
        clock->Advance(100);
        // F's prefix 8E 00 matches this longer reply.
        if (answerFirst)
            cycle->HandleReply(Bytes("8E 00 00 05 00 94"), Attributes({13}));
        else
            clock->Advance(1000);
        QCOMPARE(trace->log, log);
        // Once F has ended, P has freed it.
        QVERIFY(firstAlive.isNull());

        // P now takes the replies itself: 89 completes 09 and 8A completes 0A, and the success
        // lists 16 and 17 in ascending order.
        cycle->HandleReply(Bytes("89 31"), Attributes({17}));
        cycle->HandleReply(Bytes("8A 32"), Attributes({16}));
        // The expected line is the row's last entry, edited in place so that P's send becomes P's
        // success at the same time, since the replies take no virtual time.
        QCOMPARE(trace->log.last(), log.last().replace(QLatin1String("P send 09"),
                                                       QLatin1String("P success 16 17 (active 0)")));
    }

    void postponedCycle_ownTimeOutsStartOnlyAfterTheFirstEnds()
    {
        const auto cycle = Behind(MakeCycle(0, 2000, {"02 03 02>82 03 01"}), MakeCycle<TPostponedCycle>(1, 400, {"0D>8D"}));
        cycle->SetActive(true);
        clock->Advance(5000);
        // F has no retries and fails at its 2000 ms time-out. Only then does P send 0D and start
        // its own 400 ms timer, resending at 2400 and failing at 2800.
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 F send 02 03 02"), QStringLiteral("@2000 F failure (active 0)"),
                                          QStringLiteral("@2000 P send 0D"), QStringLiteral("@2400 P send 0D"),
                                          QStringLiteral("@2800 P failure (active 0)")}));
    }

    void postponedCycle_inactiveWhenTheFirstEnds_waitsToBeStarted()
    {
        const auto cycle = Behind(MakeCycle(1, 400, {"0E>8E"}), MakeCycle<TPostponedCycle>(1, 400, {"09>89"}));
        // P is never activated: the reply is routed to F, which Behind had started, and ends it
        // with success, while P stays idle for 5 s.
        cycle->HandleReply(Bytes("8E"), TBits());
        clock->Advance(5000);
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 F send 0E"), QStringLiteral("@0 F success  (active 0)")}));
        // Activating P later sends its first request at once, at 5000.
        cycle->SetActive(true);
        QCOMPARE(trace->log.last(), QStringLiteral("@5000 P send 09"));
    }

    void stoppingAWaitingCycle_stopsTheFirst_andStartingItRunsTheFirstAgain()
    {
        const auto cycle = Behind(MakeCycle(1, 400, {"0E>8E"}), MakeCycle<TPostponedCycle>(1, 400, {"09>89"}));
        cycle->SetActive(true);
        clock->Advance(100);
        // Stopping P while it waits stops F as well, so F sends nothing more.
        cycle->SetActive(false);
        QVERIFY(!cycle->GetActive());
        clock->Advance(5000);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 F send 0E")});
        cycle->SetActive(true);
        cycle->HandleReply(Bytes("8E"), TBits());
        // Starting P again restarts F from its first step at 5100. The reply passes through P to
        // F, after which P runs its own step.
        QCOMPARE(trace->log.mid(1), (QStringList{QStringLiteral("@5100 F send 0E"),
                                                 QStringLiteral("@5100 F success  (active 0)"),
                                                 QStringLiteral("@5100 P send 09")}));
    }

    void chainOfPostponedCycles_runsInOrder_eachEndReportedToItsOwnHandler()
    {
        // Identify, then read versions, then a poll queued behind both.
        auto identify = MakeCycle(2, 400, {"0E>8E 00"});
        trace->Watch(*identify, QStringLiteral("I"));
        identify->SetActive(true);
        auto versions = MakeCycle<TPostponedCycle>(2, 400, {"09>89", "0A>8A"});
        trace->Watch(*versions, QStringLiteral("V"));
        // versions takes ownership of identify, and poll then takes ownership of versions. This
        // forms a chain in which replies handed to poll reach whichever cycle in it is running.
        versions->Postpone(identify.release());
        versions->SetActive(true);
        const auto poll = MakeCycle<TPostponedCycle>(2, 400, {"0D>8D"});
        trace->Watch(*poll, QStringLiteral("P"));
        poll->Postpone(versions.release());
        poll->SetActive(true);
        for (const char* reply : {"8E 00", "89", "8A", "8D"}) {
            clock->Advance(100);
            poll->HandleReply(Bytes(reply), TBits()); // the owner knows only its current cycle
        }
        QCOMPARE(trace->log, (QStringList{QStringLiteral("@0 I send 0E"), QStringLiteral("@100 I success  (active 0)"),
                                          QStringLiteral("@100 V send 09"), QStringLiteral("@200 V send 0A"),
                                          QStringLiteral("@300 V success  (active 0)"), QStringLiteral("@300 P send 0D"),
                                          QStringLiteral("@400 P success  (active 0)")}));
        QCOMPARE(poll->children().count(), 1); // its own timer: the others are freed
    }

    void postpone_countsOnce_andIgnoresNull()
    {
        TPostponedCycle cycle;
        // A null cycle is ignored.
        cycle.Postpone(nullptr);
        auto first = MakeCycle(1, 400, {"0E>8E"}).release();
        cycle.Postpone(first);
        QCOMPARE(first->parent(), &cycle);
        const auto other = MakeCycle(1, 400, {"0D>8D"});
        trace->Watch(*other, QStringLiteral("O"));
        cycle.Postpone(other.get());
        // Only the first non-null cycle becomes P's child. The second Postpone is ignored, leaving
        // other without a parent and running on its own.
        QCOMPARE(other->parent(), nullptr);
        other->SetActive(true);
        other->HandleReply(Bytes("8D"), TBits());
        QCOMPARE(trace->log.last(), QStringLiteral("@0 O success  (active 0)"));
    }

    void destroyingAWaitingCycle_freesTheFirst()
    {
        // P is never started; it only owns F.
        auto cycle = Behind(MakeCycle(1, 400, {"0E>8E"}), std::make_unique<TPostponedCycle>());
        const QPointer<TMessageCycle> firstAlive = FirstOf(*cycle);
        QVERIFY(firstAlive);
        // Destroying P frees F, so F's pending time-out never fires and the log keeps only F's
        // first send.
        cycle.reset();
        QVERIFY(firstAlive.isNull());
        clock->Advance(5000);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 F send 0E")});
    }

    void firstCycleHandlerFreeingTheWaitingCycle_isSafe()
    {
        auto first = MakeCycle(1, 400, {"0E>8E"});
        first->SetActive(true);
        auto cycle = MakeCycle<TPostponedCycle>(1, 400, {"09>89"}).release();
        trace->Watch(*cycle, QStringLiteral("P"));
        first->onSuccess = [&cycle](TMessageCycle& sender) {
            QCOMPARE(sender.GetAttributes(), Attributes({15}));
            // F's success handler deletes P, F's owner, while P is handing the reply on to F.
            delete cycle; // the owner replaces its current cycle
            cycle = nullptr;
        };
        cycle->Postpone(first.release());
        cycle->SetActive(true);
        cycle->HandleReply(Bytes("8E"), Attributes({15}));
        QCOMPARE(cycle, nullptr);
        clock->Advance(5000);
        // With P and F deleted, nothing is logged for P in five seconds.
        QCOMPARE(trace->log, QStringList());
    }

    void firstCycleHandlerStartingTheWaitingCycle_sendsItsFirstRequestOnce_data()
    {
        QTest::addColumn<bool>("activeBefore");
        QTest::newRow("inactive before") << false;
        QTest::newRow("active before") << true;
    }
    void firstCycleHandlerStartingTheWaitingCycle_sendsItsFirstRequestOnce()
    {
        QFETCH(bool, activeBefore);
        auto first = MakeCycle(1, 400, {"0E>8E"});
        first->SetActive(true);
        // P's single step is empty, so its send is logged as "P send " with nothing after it.
        const auto cycle = MakeCycle<TPostponedCycle>(1, 400, {">"});
        trace->Watch(*cycle, QStringLiteral("P"));
        // F's success handler starts P, and P's first request must be sent only once, whether or
        // not P was already active.
        first->onSuccess = [&cycle](TMessageCycle&) { cycle->SetActive(true); };
        cycle->Postpone(first.release());
        if (activeBefore)
            cycle->SetActive(true);
        cycle->HandleReply(Bytes("8E"), TBits());
        clock->Advance(100);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 P send ")});
    }

    void firstCycleAnsweredWhileTheWaitingCycleStartsIt_handsOverAtOnce()
    {
        // A stopped first cycle, started again through the waiting one, on a
        // line that answers before the send call returns.
        auto first = MakeCycle(1, 400, {"0E>8E"});
        // F answers itself from inside its own send announcement.
        first->onNextMessageReady = [](TMessageCycle& sender) { sender.HandleReply(Bytes("8E"), TBits()); };
        const auto cycle = MakeCycle<TPostponedCycle>(1, 400, {"09>89"});
        trace->Watch(*cycle, QStringLiteral("P"));
        cycle->Postpone(first.release());
        // Starting P starts F, whose reply arrives before the send call returns; P then sends 09
        // within the same call and stays active.
        cycle->SetActive(true);
        QCOMPARE(trace->log, QStringList{QStringLiteral("@0 P send 09")});
        QVERIFY(cycle->GetActive());
    }

    void endOfAFirstCycleNobodyWaitsFor_failsAnAssertion_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        const QString failure = QStringLiteral("Forbidden postponed cycle failure state. (QVDevice/MessageCycle)");
        const QString success = QStringLiteral("Forbidden postponed cycle success state. (QVDevice/MessageCycle)");
        // Calling FirstFailed or FirstSucceeded when P waits for no cycle, or after its first
        // cycle has already ended, throws EAssertionFailed. So does a cycle postponed behind
        // itself once its time-out ends.
        QTest::newRow("failure, nothing postponed") << QStringLiteral("failure") << failure;
        QTest::newRow("success, nothing postponed") << QStringLiteral("success") << success;
        QTest::newRow("success after the first is done") << QStringLiteral("done") << success;
        QTest::newRow("postponed behind itself, times out") << QStringLiteral("self") << failure;
    }
    void endOfAFirstCycleNobodyWaitsFor_failsAnAssertion()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        const auto cycle = MakeCycle<TPostponedCycle>(0, 400, {"0D>8D"});
        try {
            if (situation == QLatin1String("failure")) {
                cycle->FirstFailed(*cycle);
            } else if (situation == QLatin1String("success")) {
                cycle->FirstSucceeded(*cycle);
            } else if (situation == QLatin1String("done")) {
                auto first = MakeCycle(0, 400, {"0E>8E"});
                first->SetActive(true);
                cycle->Postpone(first.release());
                // The reply ends the real first cycle, so the FirstSucceeded call that follows
                // comes when nothing is being waited for.
                cycle->HandleReply(Bytes("8E"), TBits());
                cycle->FirstSucceeded(*cycle);
            } else {
                // Postponed behind itself with no retries, P's 400 ms time-out ends in the failure
                // assertion.
                cycle->Postpone(cycle.get());
                cycle->SetActive(true);
                clock->Advance(400);
            }
            // Reached only if no assertion was thrown.
            QFAIL("no assertion");
        } catch (const EAssertionFailed& failure) {
            QCOMPARE(failure.Message(), message);
        }
    }

private:
    // The cycle "P", postponed behind the running cycle "F"; both traced.
    std::unique_ptr<TPostponedCycle> Behind(std::unique_ptr<TMessageCycle> first, std::unique_ptr<TPostponedCycle> cycle)
    {
        // F is watched and started before P takes ownership of it, so F's first send is logged at
        // 0.
        trace->Watch(*first, QStringLiteral("F"));
        first->SetActive(true);
        trace->Watch(*cycle, QStringLiteral("P"));
        cycle->Postpone(first.release());
        return cycle;
    }
    // The cycle it waits for, which it owns.
    static TMessageCycle* FirstOf(const TPostponedCycle& cycle)
    {
        // Only direct children count, so a cycle further down a chain is not found, and P's own
        // timer is skipped because it is not a TMessageCycle; findChild returns null when there is
        // none.
        return cycle.findChild<TMessageCycle*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Held through unique_ptr so that init can rebuild both for each test.
    std::unique_ptr<TVirtualClock> clock;
    std::unique_ptr<Trace> trace;
};

// QTEST_GUILESS_MAIN creates a core application without a GUI.
QTEST_GUILESS_MAIN(TestMessageCycle)
#include "tst_messagecycle.moc"
