/*
 * Checks TLinkHeadPresenter's operation-mode commands against a simulated link head. TModesFixture
 * sets the head's loopback and test-mode statuses and announces them together. Its confirmation
 * hook records the head's poll interval at the moment of asking, runs an optional callback and
 * returns a chosen answer. Each test calls Execute or changes the reports, then compares the
 * request strings the head received, the view's Checked, Pressed and enabled state, the indicators
 * and the alarms. init installs a virtual clock as the time source and cleanup removes it.
 */
#include "LinkHeadFixture.h"
#include "LinkHeadPresenter.h"
#include "VirtualClock.h"

#include <QTest>

namespace {

using E = TLinkHeadEvent;
using L = TLoopbackStatus;
using T = TTestModeStatus;
using M = TOperationMode;

// A presenter on a link head in a given mode, polled every second, whose
// confirmations the test answers and counts.
struct TModesFixture {
    // The 1000 ms interval is set before the presenter attaches, so tests can check that it reads
    // 0 during a question and 1000 afterwards.
    TModesFixture(qint32 loopback, qint32 testMode)
    {
        head.head.SetUpdateInterval(1000);
        presenter.SetLinkHead(&head.head);
        SetMode(loopback, testMode);
        presenter.OnConfirmInterruption = [this] {
            intervalsWhileAsking << head.head.GetUpdateInterval();
            if (whileAsking)
                whileAsking();
            return confirm;
        };
    }
    // Both statuses are set before a single announcement of both events, so the presenter never
    // sees a mix of old and new values; testsOwnLoopback announces them one at a time to reach
    // that in-between state.
    void SetMode(qint32 loopback, qint32 testMode)
    {
        head.Set(E::atLoopback, loopback);
        head.Set(E::atTestMode, testMode);
        head.Announce({E::atLoopback, E::atTestMode});
    }
    // The request strings the simulated head received, such as "loopback 4" or "test 2".
    const QStringList& Asked() const { return head.modes->asked; }

    THeadFixture head;
    TLinkHeadPresenter presenter;
    bool confirm = true;
    // Runs inside the question, letting a test change the head's reports or detach it while the
    // confirmation is open.
    std::function<void()> whileAsking;
    // One entry per question asked, so its length counts the questions.
    QList<int> intervalsWhileAsking;
};

} // namespace

// Registered so these enums can be test-data columns.
Q_DECLARE_METATYPE(TOperationMode)
Q_DECLARE_METATYPE(TModeButton)

// The six operation-mode commands of the link head presenter: enabling, the
// confirmation before interrupting service, what each asks the link head for,
// and the loopback and test displays that check the command of the unit's
// actual mode.
class TestOperationModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test reads time from the member clock; cleanup sets no source again so nothing
    // outlives the test.
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    // The predicate accepts only a remote loopback and the cable test, and SetMode announces again
    // so the presenter reads the enabled state under it. NormalOperation is expected enabled even
    // though the predicate names only the two other requests.
    void commands_enabledAsTheHeadAllows()
    {
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        fixture.head.modes->allowed = [](const TStatusType& requested) {
            return requested.Equals(TLoopbackStatus(L::RemoteLoopback)) ||
                   requested.Equals(TTestModeStatus(T::CableTestMode));
        };
        fixture.SetMode(L::DataPassthrough, T::DataMode);
        const TLinkHeadView& view = fixture.presenter.View();
        QVERIFY(view.IsEnabled(M::NormalOperation));
        QVERIFY(view.IsEnabled(M::FarSideLoopback));
        QVERIFY(!view.IsEnabled(M::NearSideLoopback));
        QVERIFY(!view.IsEnabled(M::TestMode));
        QVERIFY(view.IsEnabled(M::CableTest));
        QVERIFY(!view.IsEnabled(M::ActiveSystemTest));

        // A disabled command asks nothing.
        fixture.presenter.Execute(M::TestMode);
        // Execute on a disabled command must neither ask the head nor open a confirmation.
        QVERIFY(fixture.Asked().isEmpty());
        QVERIFY(fixture.intervalsWhileAsking.isEmpty());
    }

    // Passthrough, local and remote loopback enable normal operation; an unknown value, local air
    // and a transition do not.
    void normalOperation_enabledByLoopback_data()
    {
        QTest::addColumn<int>("loopback");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("unknown") << int(TStatusType::NotAvailable) << false;
        QTest::newRow("passthrough") << int(L::DataPassthrough) << true;
        QTest::newRow("local") << int(L::LocalLoopback) << true;
        QTest::newRow("local air") << int(L::LocalAirLoopback) << false;
        QTest::newRow("remote") << int(L::RemoteLoopback) << true;
        QTest::newRow("transition") << int(L::LoopbackTransition) << false;
    }
    void normalOperation_enabledByLoopback()
    {
        QFETCH(int, loopback);
        TModesFixture fixture(loopback, T::DataMode);
        QTEST(fixture.presenter.View().IsEnabled(M::NormalOperation), "enabled");
    }

    // Result joins caption and text with '|', so "Not Testing|" means an empty result text. In the
    // test rows the loopback message reads passthrough although the unit reports a loopback.
    void displays_checkTheReportedMode_data()
    {
        QTest::addColumn<int>("loopback");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<TOperationMode>("checked");
        QTest::addColumn<TModeButton>("pressed");
        QTest::addColumn<int>("testAlarm");
        QTest::addColumn<QString>("loopbackMessage");
        QTest::addColumn<QString>("result"); // caption and text of the test result panel
        const int cleared = alCleared;
        const int warning = alWarning;
        QTest::newRow("normal") << int(L::DataPassthrough) << int(T::DataMode) << M::NormalOperation
                                << TModeButton::NormalOperation << cleared
                                << QStringLiteral("The link head is in Data Passthrough (non-loopback) Mode")
                                << QStringLiteral("Not Testing|");
        QTest::newRow("near side") << int(L::LocalLoopback) << int(T::DataMode) << M::NearSideLoopback
                                   << TModeButton::NearSideLoopback << cleared
                                   << QStringLiteral("The link head is in Local Loopback Mode")
                                   << QStringLiteral("Not Testing|");
        QTest::newRow("far side") << int(L::RemoteLoopback) << int(T::DataMode) << M::FarSideLoopback
                                  << TModeButton::FarSideLoopback << cleared
                                  << QStringLiteral("The link head is in Remote Loopback Mode")
                                  << QStringLiteral("Not Testing|");
        // The tests' own loopbacks check nothing and raise nothing.
        QTest::newRow("cable test, fibre looped") << int(L::LocalLoopback) << int(T::CableTestMode) << M::CableTest
                                                  << TModeButton::CableTest << warning
                                                  << QStringLiteral("The link head is in Data Passthrough (non-loopback) Mode")
                                                  << QStringLiteral("Cable Test: |Test Passed");
        QTest::newRow("active test, far side looped")
            << int(L::RemoteLoopback) << int(T::ActiveSystemTestMode) << M::ActiveSystemTest
            << TModeButton::ActiveSystemTest << warning
            << QStringLiteral("The link head is in Data Passthrough (non-loopback) Mode")
            << QStringLiteral("Active System Test: |Test Passed");
        QTest::newRow("test mode") << int(L::DataPassthrough) << int(T::TestMode) << M::TestMode
                                   << TModeButton::TestMode << warning
                                   << QStringLiteral("The link head is in Data Passthrough (non-loopback) Mode")
                                   << QStringLiteral("Test Result: |Not Available");
        // The indicators show modes no command stands for.
        QTest::newRow("local air") << int(L::LocalAirLoopback) << int(T::DataMode) << M::NormalOperation
                                   << TModeButton::LocalAirLoopback << cleared
                                   << QStringLiteral("The link head is in Local Air Loopback Mode")
                                   << QStringLiteral("Not Testing|");
        QTest::newRow("transition") << int(L::LoopbackTransition) << int(T::DataMode) << M::NormalOperation
                                    << TModeButton::LoopbackTransition << cleared
                                    << QStringLiteral("The link head is in a Loopback Transition State")
                                    << QStringLiteral("Not Testing|");
    }
    void displays_checkTheReportedMode()
    {
        QFETCH(int, loopback);
        QFETCH(int, testMode);
        QFETCH(QString, loopbackMessage);
        QFETCH(TOperationMode, checked);
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        // Both test results are set to TestPassed first, so the cable and active system test rows
        // can show "Test Passed".
        fixture.head.Set(E::atCableTestResult, TTestResultStatus::TestPassed);
        fixture.head.Set(E::atActiveSystemTestResult, TTestResultStatus::TestPassed);
        fixture.SetMode(loopback, testMode);

        const TLinkHeadView& view = fixture.presenter.View();
        QCOMPARE(view.Checked, std::optional<TOperationMode>(checked));
        QTEST(view.Pressed, "pressed");
        QTEST(int(fixture.head.head.GetAlarms().TestModes().Level()), "testAlarm");
        const TAlarm& loopbackAlarm = fixture.head.head.GetAlarms().LoopbackModes();
        QCOMPARE(loopbackAlarm.Message(), loopbackMessage);
        // The loopback alarm is expected at warning level exactly when its message is not the
        // non-loopback one.
        QCOMPARE(loopbackAlarm.Level() == alWarning, !loopbackMessage.contains(QLatin1String("non-loopback")));
        QTEST(view.TestResultCaption.Text + QLatin1Char('|') + view.TestResult.Text, "result");
        QCOMPARE(view.TestResultCaption.Enabled, testMode != T::DataMode);
        // The loopback indicators follow the raw report; in the cable test row FiberLoopback is on
        // while the loopback alarm stays quiet.
        QCOMPARE(view.FiberLoopback, loopback == L::LocalLoopback);
        QCOMPARE(view.FreeSpaceLoopback, loopback == L::LocalAirLoopback);
        QCOMPARE(view.RemoteLoopback, loopback == L::RemoteLoopback);
        QCOMPARE(view.LocalAirLoopbackEnabled, loopback == L::LocalAirLoopback);
        QCOMPARE(view.LoopbackTransitionEnabled, loopback == L::LoopbackTransition);
    }

    void testsOwnLoopback_reportedBeforeTheTest_raisesNothing_data()
    {
        QTest::addColumn<int>("loopback");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<TOperationMode>("checked");
        QTest::newRow("cable test") << int(L::LocalLoopback) << int(T::CableTestMode) << M::CableTest;
        QTest::newRow("active system test") << int(L::RemoteLoopback) << int(T::ActiveSystemTestMode)
                                            << M::ActiveSystemTest;
    }
    // The test's loopback reported alone raises the loopback warning. Once the matching test mode
    // follows, that alarm must clear and the test-mode alarm carries the warning instead, with the
    // test command checked.
    void testsOwnLoopback_reportedBeforeTheTest_raisesNothing()
    {
        QFETCH(int, loopback);
        QFETCH(int, testMode);
        QFETCH(TOperationMode, checked);
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        // A head switching to a test reports the loopback one poll early.
        fixture.head.SetAndAnnounce(E::atLoopback, loopback);
        const TAlarm& loopbackAlarm = fixture.head.head.GetAlarms().LoopbackModes();
        QCOMPARE(int(loopbackAlarm.Level()), int(alWarning));
        fixture.head.SetAndAnnounce(E::atTestMode, testMode);
        QVERIFY(!loopbackAlarm.IsActive());
        QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(checked));
        QCOMPARE(int(fixture.head.head.GetAlarms().TestModes().Level()), int(alWarning));
    }

    void interruptingCommand_inPlainNormalOperation_asksWithPollingStopped_data()
    {
        QTest::addColumn<TOperationMode>("mode");
        QTest::addColumn<QString>("request");
        QTest::newRow("far side") << M::FarSideLoopback << QStringLiteral("loopback 4");
        QTest::newRow("near side") << M::NearSideLoopback << QStringLiteral("loopback 2");
        QTest::newRow("test mode") << M::TestMode << QStringLiteral("test 2");
        QTest::newRow("cable test") << M::CableTest << QStringLiteral("test 3");
        QTest::newRow("active test") << M::ActiveSystemTest << QStringLiteral("test 4");
    }
    // intervalsWhileAsking equal to {0} proves exactly one confirmation, asked while polling was
    // stopped; polling must be back at 1000 afterwards and exactly one request sent.
    void interruptingCommand_inPlainNormalOperation_asksWithPollingStopped()
    {
        QFETCH(TOperationMode, mode);
        QFETCH(QString, request);
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        fixture.presenter.Execute(mode);
        QCOMPARE(fixture.intervalsWhileAsking, QList<int>{0});
        QCOMPARE(fixture.head.head.GetUpdateInterval(), 1000);
        QCOMPARE(fixture.Asked(), QStringList{request});
        // The command stays checked until the unit reports its new mode.
        QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(mode));
    }

    // Declining must send nothing and leave polling at 1000, with both Checked and Pressed on
    // normal operation. This holds for a loopback command and a test command alike, and each of
    // the two declines asked once with polling stopped.
    void declinedConfirmation_restoresCheckAndPolling()
    {
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        fixture.confirm = false;
        for (M mode : {M::FarSideLoopback, M::CableTest}) {
            fixture.presenter.Execute(mode);
            QVERIFY(fixture.Asked().isEmpty());
            QCOMPARE(fixture.head.head.GetUpdateInterval(), 1000);
            QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(M::NormalOperation));
            QCOMPARE(fixture.presenter.View().Pressed, TModeButton::NormalOperation);
        }
        QCOMPARE(fixture.intervalsWhileAsking, (QList<int>{0, 0}));
    }

    // Inside the question, a reported test mode is expected to become checked, and the later
    // report of plain data mode is not to take that check away. Once the question is declined, the
    // check is back on normal operation.
    void modeReportedWhileAsking_isNotOverruledByNormalOperation()
    {
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        fixture.confirm = false;
        // Someone else put the unit in test mode and back while the box was open.
        fixture.whileAsking = [&] {
            fixture.SetMode(L::DataPassthrough, T::TestMode);
            fixture.SetMode(L::DataPassthrough, T::DataMode);
            QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(M::TestMode));
        };
        fixture.presenter.Execute(M::FarSideLoopback);
        QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(M::NormalOperation));
    }

    // No row opens a confirmation. A command matching the current mode, or far side during a test,
    // sends nothing. Commands from an already interrupted mode are sent without asking. Normal
    // operation ends a test with "test 1" and a loopback with "loopback 1".
    void commandsOutsidePlainNormalOperation_data()
    {
        QTest::addColumn<int>("loopback");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<TOperationMode>("mode");
        QTest::addColumn<QString>("request"); // empty: nothing asked
        QTest::addColumn<TOperationMode>("checked");
        QTest::newRow("far side in a test mode does nothing")
            << int(L::DataPassthrough) << int(T::TestMode) << M::FarSideLoopback << QString() << M::TestMode;
        QTest::newRow("far side when already there")
            << int(L::RemoteLoopback) << int(T::DataMode) << M::FarSideLoopback << QString() << M::FarSideLoopback;
        QTest::newRow("test mode from a loopback, unasked")
            << int(L::LocalLoopback) << int(T::DataMode) << M::TestMode << QStringLiteral("test 2") << M::TestMode;
        QTest::newRow("active test from a test mode, unasked")
            << int(L::DataPassthrough) << int(T::TestMode) << M::ActiveSystemTest << QStringLiteral("test 4")
            << M::ActiveSystemTest;
        QTest::newRow("normal from a test mode ends the test")
            << int(L::LocalLoopback) << int(T::CableTestMode) << M::NormalOperation << QStringLiteral("test 1")
            << M::NormalOperation;
        QTest::newRow("normal from a loopback ends it")
            << int(L::RemoteLoopback) << int(T::DataMode) << M::NormalOperation << QStringLiteral("loopback 1")
            << M::NormalOperation;
        QTest::newRow("normal in normal operation does nothing")
            << int(L::DataPassthrough) << int(T::DataMode) << M::NormalOperation << QString() << M::NormalOperation;
    }
    void commandsOutsidePlainNormalOperation()
    {
        QFETCH(int, loopback);
        QFETCH(int, testMode);
        QFETCH(TOperationMode, mode);
        QFETCH(QString, request);
        QFETCH(TOperationMode, checked);
        TModesFixture fixture(loopback, testMode);
        fixture.presenter.Execute(mode);
        QVERIFY(fixture.intervalsWhileAsking.isEmpty());
        QCOMPARE(fixture.Asked(), request.isEmpty() ? QStringList() : QStringList{request});
        QCOMPARE(fixture.presenter.View().Checked, std::optional<TOperationMode>(checked));
    }

    // whileAsking mimics closing the window: polling is stopped and the presenter detached before
    // the confirmed question returns. The presenter must then send nothing and leave the interval
    // at 0 instead of restoring 1000 on a head it no longer holds.
    void headTakenAwayWhileAsking_asksNothingOfIt()
    {
        TModesFixture fixture(L::DataPassthrough, T::DataMode);
        fixture.whileAsking = [&] {
            fixture.head.head.SetUpdateInterval(0); // as closing the window does
            fixture.presenter.SetLinkHead(nullptr);
        };
        fixture.presenter.Execute(M::CableTest);
        QVERIFY(fixture.Asked().isEmpty());
        QCOMPARE(fixture.head.head.GetUpdateInterval(), 0);
    }

private:
    // Installed as the time source by init for every test.
    TVirtualClock clock;
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestOperationModes)
#include "tst_operationmodes.moc"
