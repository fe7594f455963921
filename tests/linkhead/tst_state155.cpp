/*
 * Drives the 155 link-head state against a simulated head on a virtual clock and checks the exact
 * requests and events it produces, each traced as "@<ms> <hex bytes>" or "@<ms> event <ids>". Each
 * test builds a THeadOnLine around the shared clock, calls Find(), then advances time with Run()
 * and compares the trace or the list of requests sent. Lambdas assigned to line.answer can swallow
 * chosen requests to force retries. The data-driven tests set the head's test mode and loopback
 * directly before issuing a command. isAllowed asks a bare TLinkHead with no line at all.
 */
#include "HeadOnLine.h"
#include "LinkHead155.h"
#include "MessageCycle.h"

#include <QTest>

namespace {

// The three requests that close every status cycle in these traces, after identification, after a
// poll and after a command.
const QStringList statusSteps{QStringLiteral("0D"), QStringLiteral("08"), QStringLiteral("01")};

// Turns hex strings into the expected request list, normally followed by the status steps. Hex({})
// therefore expects only 0D 08 01, whereas an empty {} expects no request at all.
QStringList Hex(std::initializer_list<const char*> requests, bool thenStatusSteps = true)
{
    QStringList list;
    for (const char* request : requests)
        list << QString::fromLatin1(request);
    return thenStatusSteps ? list + statusSteps : list;
}

// Builds simulator options in which a far-side loopback settles only after ms of virtual time; the
// commands tests use 0 so that the first 02 03 01 query already finds it settled.
TSimHeadOptions SettlingIn(int ms)
{
    TSimHeadOptions options;
    options.loopbackSettleMs = ms;
    return options;
}

} // namespace

// The 155 model's timetables on the virtual clock against a simulated head:
// identify and versions, polls, the loopback and test-mode commands with
// their retries and time-outs, and which commands are allowed.
class TestState155 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Every test runs on this virtual clock, so the timestamps in the traces are exact and
        // repeatable.
        TTimeSource::SetCurrent(&clock);
        // Probe messages left by an earlier test would otherwise show up in this test's requests.
        TConnection::ClearProbeMessages();
    }
    // Uninstalls the clock so that nothing outlives this test holding a pointer to the member
    // clock.
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    void newState_identifiesFirst_thenReadsVersions_thenThePollWaiting()
    {
        THeadOnLine line(clock, {});
        line.Find();
        // Requests go out 10 ms apart, so identify (0E) at 0 and the three version reads at 10, 20
        // and 30 are all done well inside 200 ms.
        line.Run(200);
        QCOMPARE(line.trace.mid(0, 6), QStringList({QStringLiteral("@0 0E"), QStringLiteral("@10 event 13"),
                                                    QStringLiteral("@10 09"), QStringLiteral("@20 0A"),
                                                    QStringLiteral("@30 0B"), QStringLiteral("@40 event 16 17 18")}));
        // The poll asks for the serial number first: the head has not told it.
        QCOMPARE(line.Requests(), Hex({"0E", "09", "0A", "0B", "04"}));
        // Missing presumably yields the expected "field=value" texts the head does not show, so an
        // empty list means every field was filled in.
        QCOMPARE(Missing(line.head, {QStringLiteral("firmware=  SIM155 V4.20.1"), QStringLiteral("flash=R07"),
                                     QStringLiteral("auxText=SIM-A"), QStringLiteral("temperature=35"),
                                     QStringLiteral("loopback=Data Passthrough"), QStringLiteral("power=150")}),
                 QStringList());
    }

    void identifyUnanswered_sentThrice400msApart_andNoPollQueuedMeanwhile()
    {
        THeadOnLine line(clock, {});
        // Swallows only identify (0E) and passes every other request to the simulator.
        line.answer = [&](const TCommBytes& request) {
            return request == Bytes(QStringLiteral("0E")) ? TCommBytes() : line.simulated.Answer(request);
        };
        line.head.SetUpdateInterval(1000);
        line.Find();
        line.Run(2100);
        // Tries are 400 ms apart: 0, 400 and 800. After the third goes unanswered at 1200 the head
        // gives up on identify and reads the versions anyway.
        QCOMPARE(line.trace.mid(0, 6), QStringList({QStringLiteral("@0 0E"), QStringLiteral("@400 0E"),
                                                    QStringLiteral("@800 0E"), QStringLiteral("@1200 09"),
                                                    QStringLiteral("@1210 0A"), QStringLiteral("@1220 0B")}));
        // With a 1000 ms interval the first poll comes at 2000, not during the identify retries,
        // and the head still asks for the serial number (04) first.
        QCOMPARE(line.TraceFrom(1230).mid(0, 2),
                 QStringList({QStringLiteral("@1230 event 16 17 18"), QStringLiteral("@2000 04")}));
        QCOMPARE(line.Requests(), Hex({"0E", "0E", "0E", "09", "0A", "0B", "04"}));
        // Three unanswered identifies do not close the connection.
        QVERIFY(line.Connection().GetOpen());
    }

    void serialNumberUntold_askedAgainAtTheNextPoll_untilTold()
    {
        THeadOnLine line(clock, {});
        int identityAsked = 0;
        // Counts identity requests (04). The 1st is answered, the 2nd to 4th are swallowed and the
        // 5th is answered.
        line.answer = [&](const TCommBytes& request) {
            const bool identity = request == Bytes(QStringLiteral("04"));
            identityAsked += identity ? 1 : 0;
            // The probe is answered, as a head found again by a status reply
            // would not be told; the first identity cycle's three tries are not.
            return identity && identityAsked > 1 && identityAsked <= 4 ? TCommBytes() : line.simulated.Answer(request);
        };
        line.Find();
        line.head.SetUpdateInterval(1000);
        line.Run(6000);
        // Exactly five asks: one answered, three tries in one cycle, then one more at the next
        // poll, which finally gets the serial number.
        QVERIFY2(identityAsked == 5, qPrintable(line.trace.join(QLatin1Char(' '))));
        QVERIFY2(line.head.GetSerialNumberStatus().GetText().startsWith(QLatin1String("SIM-0001")),
                 qPrintable(Describe(line.head).join(QLatin1Char(' '))));
        // Once the serial number is known, later polls stop asking for 04.
        QVERIFY(!line.Requests(4000).contains(QStringLiteral("04")));
    }

    void pollWhileIdle_runsTheStatusSteps_andAnnouncesOnce()
    {
        THeadOnLine line(clock, {});
        line.Find();
        line.Run(1000);
        line.trace.clear();
        line.head.SetUpdateInterval(1000);
        // The clock stands at 1000 after the first Run, so with a 1000 ms interval the poll fires
        // at 2000. Running to 2100 lets it finish but leaves no room for a second poll.
        line.Run(1100);
        // A poll that changes nothing still ends with exactly one event carrying an empty list of
        // ids.
        QCOMPARE(line.trace, QStringList({QStringLiteral("@2000 0D"), QStringLiteral("@2010 08"),
                                          QStringLiteral("@2020 01"), QStringLiteral("@2030 event ")}));
    }

    void farSideLoopback_askedEvery1000ms_untilItSettles_data()
    {
        QTest::addColumn<int>("settleMs");
        QTest::addColumn<QStringList>("trace");
        // Remote loopback is set at 1000 and queried with 02 03 01 every 1000 ms from 1010. At
        // 3010 only about 2000 ms have passed, less than the 2500 ms settle time. At 4010 about
        // 3000 ms have passed, so it has settled and event 11 is followed by the status steps.
        QTest::newRow("settles after 2.5 s")
            << 2500
            << QStringList{QStringLiteral("@1000 02 03 02"), QStringLiteral("@1010 event 11"),
                           QStringLiteral("@1010 02 03 01"), QStringLiteral("@2010 02 03 01"),
                           QStringLiteral("@3010 02 03 01"), QStringLiteral("@4010 02 03 01"),
                           QStringLiteral("@4020 event 11"), QStringLiteral("@4020 0D"),
                           QStringLiteral("@4030 08"), QStringLiteral("@4040 01"),
                           QStringLiteral("@4050 event 11")};
        // With a 60 s settle time the query is sent ten times, at 1010 through 10010. At 11010 the
        // head stops and raises event 8 together with 11.
        QStringList never{QStringLiteral("@1000 02 03 02"), QStringLiteral("@1010 event 11")};
        for (int send = 0; send < 10; ++send)
            never << QStringLiteral("@%1 02 03 01").arg(1010 + 1000 * send);
        never << QStringLiteral("@11010 event 8 11");
        QTest::newRow("never settles: ten tries, then the mode is shown again") << 60000 << never;
    }
    void farSideLoopback_askedEvery1000ms_untilItSettles()
    {
        QFETCH(int, settleMs);
        QFETCH(QStringList, trace);
        THeadOnLine line(clock, SettlingIn(settleMs));
        line.Find();
        line.Run(1000);
        line.trace.clear();
        QVERIFY(line.head.SetLoopback(TLoopbackStatus(TLoopbackStatus::RemoteLoopback)));
        // Runs for 14000 ms so that the give-up at 11010 in the never-settling row falls inside
        // the run.
        line.Run(14000);
        QCOMPARE(line.trace, trace);
        // Giving up on settling does not close the connection.
        QVERIFY(line.Connection().GetOpen());
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<int>("loopback");
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("requests");
        using T = TTestModeStatus;
        using L = TLoopbackStatus;
        // Both helpers give a row: the current test mode t, the current loopback l, the value
        // requested, whether the command is accepted, and the requests expected from it.
        const auto loop = [](const char* name, int t, int l, int requested, bool started, QStringList requests) {
            QTest::newRow(name) << QStringLiteral("loopback") << t << l << requested << started << requests;
        };
        const auto test = [](const char* name, int t, int l, int requested, bool started, QStringList requests) {
            QTest::newRow(name) << QStringLiteral("test mode") << t << l << requested << started << requests;
        };
        // Across these rows, 02 02 02 and 02 02 03 switch the fiber loopback on and off. 02 03 02
        // and 02 03 03 switch the far side on and off, each followed by one settle query, 02 03
        // 01. 03 02 and 03 03 enter and leave a test mode.
        loop("passthrough to fiber loopback", T::DataMode, L::DataPassthrough, L::LocalLoopback, true,
             Hex({"02 02 02"}));
        loop("passthrough to far side", T::DataMode, L::DataPassthrough, L::RemoteLoopback, true,
             Hex({"02 03 02", "02 03 01"}));
        loop("passthrough to passthrough refused", T::DataMode, L::DataPassthrough, L::DataPassthrough, false, {});
        loop("passthrough to local air refused", T::DataMode, L::DataPassthrough, L::LocalAirLoopback, false, {});
        loop("fiber loopback off", T::DataMode, L::LocalLoopback, L::DataPassthrough, true, Hex({"02 02 03"}));
        loop("fiber loopback to far side", T::DataMode, L::LocalLoopback, L::RemoteLoopback, true,
             Hex({"02 02 03", "02 03 02", "02 03 01"}));
        loop("far side off", T::DataMode, L::RemoteLoopback, L::DataPassthrough, true, Hex({"02 03 03", "02 03 01"}));
        loop("far side to fiber loopback", T::DataMode, L::RemoteLoopback, L::LocalLoopback, true,
             Hex({"02 03 03", "02 03 01", "02 02 02"}));
        loop("fiber loopback again: statuses only", T::DataMode, L::LocalLoopback, L::LocalLoopback, true, Hex({}));
        loop("unknown loopback: statuses only", T::DataMode, TStatusType::NotAvailable, L::RemoteLoopback, true,
             Hex({}));
        loop("refused in test mode", T::TestMode, L::LocalLoopback, L::DataPassthrough, false, {});
        loop("refused in transition", T::DataMode, L::LoopbackTransition, L::DataPassthrough, false, {});
        // A system test needs the far side looped first, and a cable test needs the fiber looped.
        // Leaving a test mode sends 03 03 before the loopback is undone.
        test("system test from data", T::DataMode, L::DataPassthrough, T::ActiveSystemTestMode, true,
             Hex({"02 03 02", "02 03 01", "03 02"}));
        test("system test from cable test", T::CableTestMode, L::LocalLoopback, T::ActiveSystemTestMode, true,
             Hex({"03 03", "02 02 03", "02 03 02", "02 03 01", "03 02"}));
        test("system test from test mode", T::TestMode, L::DataPassthrough, T::ActiveSystemTestMode, true,
             Hex({"03 03", "02 03 02", "02 03 01", "03 02"}));
        test("system test with the far side looped", T::DataMode, L::RemoteLoopback, T::ActiveSystemTestMode, true,
             Hex({"03 02"}));
        test("cable test from data", T::DataMode, L::DataPassthrough, T::CableTestMode, true,
             Hex({"02 02 02", "03 02"}));
        test("cable test from system test", T::ActiveSystemTestMode, L::RemoteLoopback, T::CableTestMode, true,
             Hex({"03 03", "02 03 03", "02 03 01", "02 02 02", "03 02"}));
        test("cable test from test mode", T::TestMode, L::DataPassthrough, T::CableTestMode, true,
             Hex({"03 03", "02 02 02", "03 02"}));
        test("cable test with the fiber looped", T::DataMode, L::LocalLoopback, T::CableTestMode, true,
             Hex({"03 02"}));
        test("test mode from data", T::DataMode, L::DataPassthrough, T::TestMode, true, Hex({"03 02"}));
        test("test mode from cable test", T::CableTestMode, L::LocalLoopback, T::TestMode, true,
             Hex({"03 03", "02 02 03", "03 02"}));
        // Going back to data mode ends with a second 03 03 after the loopback is undone.
        test("data from cable test in fiber loopback", T::CableTestMode, L::LocalLoopback, T::DataMode, true,
             Hex({"03 03", "02 02 03", "03 03"}));
        test("data from system test", T::ActiveSystemTestMode, L::RemoteLoopback, T::DataMode, true,
             Hex({"03 03", "02 03 03", "02 03 01", "03 03"}));
        test("data from test mode", T::TestMode, L::DataPassthrough, T::DataMode, true, Hex({"03 03"}));
        test("same mode refused", T::TestMode, L::DataPassthrough, T::TestMode, false, {});
        test("refused in transition", T::DataMode, L::LoopbackTransition, T::TestMode, false, {});
        // Requesting the transition value itself is accepted but only refreshes the statuses.
        test("transition requested: statuses only", T::DataMode, L::DataPassthrough, T::TestTransition, true,
             Hex({}));
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(int, testMode);
        QFETCH(int, loopback);
        QFETCH(int, requested);
        QFETCH(bool, started);
        QFETCH(QStringList, requests);
        // A settle time of 0 keeps every far-side change to a single 02 03 01 in the expected
        // requests.
        THeadOnLine line(clock, SettlingIn(0));
        line.Find();
        line.Run(1000);
        // Forces the starting state straight into the status objects, so no commands are sent to
        // reach it.
        line.head.GetTestMode().SetValue(testMode);
        line.head.GetLoopback().SetValue(loopback);
        line.trace.clear();
        // A refused command must not replace the running cycle, so the pointer is kept to compare
        // against afterwards.
        const TMessageCycle* before = line.head.GetCycle();
        const bool accepted = command == QLatin1String("loopback")
                                  ? line.head.SetLoopback(TLoopbackStatus(requested))
                                  : line.head.SetTestMode(TTestModeStatus(requested));
        QCOMPARE(accepted, started);
        if (!started)
            QCOMPARE(line.head.GetCycle(), before); // left alone
        // 3000 ms is enough for the longest chains above, since each step takes about 10 ms here.
        line.Run(3000);
        QCOMPARE(line.Requests(), requests);
    }

    void commandDuringAPoll_waitsForItsEnd()
    {
        THeadOnLine line(clock, {});
        line.Find();
        line.Run(1000);
        line.trace.clear();
        // Poll() starts at 1000, so the loopback command issued next must queue behind it.
        line.head.Poll();
        QVERIFY(line.head.SetLoopback(TLoopbackStatus(TLoopbackStatus::LocalLoopback)));
        line.Run(200);
        // The poll's three steps and its empty event finish at 1030. Only then is 02 02 02 sent,
        // followed by its own status steps and a second event 11.
        QCOMPARE(line.trace, QStringList({QStringLiteral("@1000 0D"), QStringLiteral("@1010 08"),
                                          QStringLiteral("@1020 01"), QStringLiteral("@1030 event "),
                                          QStringLiteral("@1030 02 02 02"), QStringLiteral("@1040 event 11"),
                                          QStringLiteral("@1040 0D"), QStringLiteral("@1050 08"),
                                          QStringLiteral("@1060 01"), QStringLiteral("@1070 event 11")}));
        QCOMPARE(Missing(line.head, {QStringLiteral("loopback=Local Loopback")}), QStringList());
    }

    void isAllowed_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<int>("loopback");
        // The "own" choices ask about the head's current loopback or test-mode object, which tells
        // whether that setting can be changed at all. For those rows the value column is unused.
        QTest::addColumn<QString>("asked"); // "loopback", "test mode", "own loopback", "own test mode", "signal"
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("allowed");
        using T = TTestModeStatus;
        using L = TLoopbackStatus;
        // Any firmware text other than the old one counts as current here.
        const QString current = QStringLiteral("SIM155 V4.20.1");
        const QString old = QStringLiteral("SIM155 V4.16.2");
        const auto row = [](const char* name, const QString& firmware, const char* serial, int t, int l,
                            const char* asked, int value, bool allowed) {
            QTest::newRow(name) << firmware << QString::fromLatin1(serial) << t << l << QString::fromLatin1(asked)
                                << value << allowed;
        };
        row("loopback changeable", current, "", T::DataMode, L::DataPassthrough, "own loopback", 0, true);
        // With the old firmware the loopback cannot be changed, while the test mode still can in
        // the next row, even during a loopback transition.
        row("loopback fixed with old firmware", old, "", T::DataMode, L::DataPassthrough, "own loopback", 0, false);
        row("test mode changeable, old firmware too", old, "", T::DataMode, L::LoopbackTransition, "own test mode",
            0, true);
        row("nothing in transition", current, "", T::DataMode, L::LoopbackTransition, "test mode", T::TestMode,
            false);
        row("nothing in local air loopback", current, "", T::DataMode, L::LocalAirLoopback, "loopback",
            L::DataPassthrough, false);
        row("loopback not available", current, "", T::DataMode, L::DataPassthrough, "loopback",
            TStatusType::NotAvailable, false);
        row("local air never", current, "", T::DataMode, L::DataPassthrough, "loopback", L::LocalAirLoopback, false);
        row("old firmware: no far side", old, "", T::DataMode, L::DataPassthrough, "loopback", L::RemoteLoopback,
            false);
        // Fiber loopback in test mode is refused with current firmware but allowed with old
        // firmware.
        row("old firmware: fiber loopback in test mode", old, "", T::TestMode, L::DataPassthrough, "loopback",
            L::LocalLoopback, true);
        row("far side in data mode", current, "", T::DataMode, L::DataPassthrough, "loopback", L::RemoteLoopback,
            true);
        row("far side not in a test", current, "", T::CableTestMode, L::LocalLoopback, "loopback",
            L::RemoteLoopback, false);
        row("fiber loopback not in test mode", current, "", T::TestMode, L::DataPassthrough, "loopback",
            L::LocalLoopback, false);
        row("passthrough in test mode", current, "", T::TestMode, L::LocalLoopback, "loopback", L::DataPassthrough,
            true);
        row("test mode not available", current, "", T::DataMode, L::DataPassthrough, "test mode",
            TStatusType::NotAvailable, false);
        // The serial number rule looks at the 7th character only: "123456S89" has S there and
        // loses the cable test, while "12345S" has S 6th and keeps it.
        row("no cable test with S as 7th character", current, "123456S89", T::DataMode, L::DataPassthrough,
            "test mode", T::CableTestMode, false);
        row("cable test with S elsewhere", current, "12345S", T::DataMode, L::DataPassthrough, "test mode",
            T::CableTestMode, true);
        // "na" leaves the serial number unset.
        row("cable test without serial number", current, "na", T::DataMode, L::DataPassthrough, "test mode",
            T::CableTestMode, true);
        row("system test", current, "", T::DataMode, L::DataPassthrough, "test mode", T::ActiveSystemTestMode,
            true);
        row("no system test with old firmware", old, "", T::DataMode, L::DataPassthrough, "test mode",
            T::ActiveSystemTestMode, false);
        // The firmware text becomes "SIM155 V4.20.14.16.2 ", which still counts as current, so
        // merely containing "4.16.2" does not make the firmware old.
        row("version padded after 4.16.2 is not old", current + QStringLiteral("4.16.2 "), "", T::DataMode,
            L::DataPassthrough, "test mode", T::ActiveSystemTestMode, true);
        row("test mode", old, "", T::DataMode, L::DataPassthrough, "test mode", T::TestMode, true);
        // A status of another kind, here a signal value, is never restricted.
        row("anything else", current, "", T::DataMode, L::DataPassthrough, "signal", TSignalStatus::DataSignal,
            true);
    }
    void isAllowed()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, serial);
        QFETCH(int, testMode);
        QFETCH(int, loopback);
        QFETCH(QString, asked);
        QFETCH(int, value);
        QFETCH(bool, allowed);
        TLinkHead head;
        // A head with only the 155 state attached: no line and no clock run, so IsAllowed is
        // judged purely from the fields set below.
        head.SetState(std::make_shared<T155LinkHeadState>(head));
        head.GetFirmwareVersion().SetString(firmware);
        if (serial != QLatin1String("na"))
            head.SetSerialNumber(serial);
        head.GetTestMode().SetValue(testMode);
        head.GetLoopback().SetValue(loopback);
        // All three candidates are built from the same value; asked picks which one is handed to
        // IsAllowed.
        TSignalStatus signal;
        signal.SetValue(value);
        const TTestModeStatus requestedMode(value);
        const TLoopbackStatus requestedLoopback(value);
        // Returns a reference to one of the locals above or to the head's own status, all of which
        // outlive the call on the next line.
        const auto requested = [&]() -> const TStatusType& {
            if (asked == QLatin1String("own loopback"))
                return head.GetLoopback();
            if (asked == QLatin1String("own test mode"))
                return head.GetTestMode();
            if (asked == QLatin1String("test mode"))
                return requestedMode;
            if (asked == QLatin1String("loopback"))
                return requestedLoopback;
            return signal;
        };
        QCOMPARE(head.IsAllowed(requested()), allowed);
    }

private:
    // The single virtual clock shared by every test, installed in init and reset by the line
    // objects' timing.
    TVirtualClock clock;
};

// Runs the tests without a GUI application, since only the event loop and the virtual clock are
// needed.
QTEST_GUILESS_MAIN(TestState155)
#include "tst_state155.moc"
