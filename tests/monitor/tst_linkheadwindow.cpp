/*
 * Drives the link head window offscreen on a virtual clock, so every wait below is simulated time
 * and not wall time. `init` makes that clock the current time source before each test, and
 * `cleanup` removes it again. `RunUntil` advances the clock until a condition holds. The first
 * test polls a simulator through a real serial transport, the second uses a presenter fixture, and
 * the third uses a ready-made window fixture. `AnswerNextBox` must be armed before the click that
 * opens a modal box, because the box's own event loop is what runs the answer.
 */
#include "ClockSteps.h"
#include "AlarmGrid.h"
#include "ChartFrame.h"
#include "LinkHeadFixture.h"
#include "LinkWindowFixture.h"
#include "LinkHeadPresenter.h"
#include "LinkHeadWindow.h"
#include "MessageForm.h"
#include "RawLine.h"
#include "SerialTransport.h"
#include "Simulator.h"
#include "UnitPicture.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using E = TLinkHeadEvent;

// The simulator on a new pseudo-terminal mapped to COM6, and a link head
// polling it over the serial port.
struct TPolledSimulator {
    // The initializer list follows declaration order: the pseudo-terminal comes first, because the
    // simulator keeps a reference to it.
    explicit TPolledSimulator(const QString& model)
        : line(TRawLine::CreatePseudoTerminal()),
          simulator(std::make_unique<TLinkHeadSimulator>(*line, CreateModel(model), TSimFaults{}, 7))
    {
        // Points port 6 at the pseudo-terminal's device path, and does so before the serial
        // transport and connection are built on that port.
        qputenv("ZENTREL_COM6", line->DevicePath().toLocal8Bit());
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetPortNumber(6);
        // The chooser takes ownership of the serial transport, and the connection is then built
        // from the chooser.
        TGivenTransport chooser(std::move(serial));
        connection = std::make_unique<TConnection>(chooser);
        head.SetConnection(connection.get());
        // Polls once per 1000 ms; the cable test later checks that this interval is unchanged.
        head.SetUpdateInterval(1000);
        head.Activate();
    }
    // Detaches the head before the members are destroyed. `head` is declared last, so it goes
    // first, then the connection, simulator and line.
    ~TPolledSimulator()
    {
        head.SetConnection(nullptr);
        qunsetenv("ZENTREL_COM6");
    }

    // Declaration order is load-bearing: `line` must precede `simulator`, which is constructed
    // from `*line`.
    std::unique_ptr<TRawLine> line;
    std::unique_ptr<TLinkHeadSimulator> simulator;
    std::unique_ptr<TConnection> connection;
    TLinkHead head;
};

// Lists the identifiers of the grid's displayed rows, in display order.
QStringList GridIdentifiers(const TAlarmGrid& grid)
{
    QStringList identifiers;
    for (const TAlarm* alarm : grid.Rows().Displayed())
        identifiers << alarm->Identifier();
    return identifiers;
}

// Lists the head's active alarms in index order, so that comparing it with `GridIdentifiers`
// checks both the contents and the order of the rows.
QStringList RaisedIdentifiers(TLinkHead& head)
{
    QStringList identifiers;
    const TLinkHeadAlarms& alarms = head.GetAlarms();
    for (int index = 0; index < alarms.Count(); ++index)
        if (alarms.Items(index).IsActive())
            identifiers << alarms.Items(index).Identifier();
    return identifiers;
}

} // namespace

// The link head window offscreen: it follows a simulated 155 over a serial
// port (arrows, alarm rows, the Test Modes tab after a confirmed cable test),
// and its controls reach the presenter (threshold track bar, commands, the
// confirmation box, closing).
class TestLinkHeadWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the probe messages and registers the probe again, so no test sees what an earlier one
    // left behind.
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        TConnection::ClearProbeMessages();
        RegisterLinkHeadProbe();
    }
    // Unsets the time source so that no later code keeps reading this test's clock.
    void cleanup()
    {
        TConnection::ClearProbeMessages();
        TTimeSource::SetCurrent(nullptr);
    }

    void followsSimulatedHead_andRunsAConfirmedCableTest()
    {
        TPolledSimulator sim(QStringLiteral("155"));
        // Every `RunUntil` limit is in milliseconds of virtual time.
        QVERIFY(RunUntil([&] { return sim.head.IsConnected(); }, 5000));
        TfrmFELinkhead window;
        window.resize(760, 720);
        window.SetLinkHead(&sim.head);
        window.show();
        const auto* receive = window.findChild<TUnitArrow*>(QStringLiteral("arwFreeSpaceReceive"));
        const auto* fiberReceive = window.findChild<TUnitArrow*>(QStringLiteral("arwFiberReceive2"));
        // Every status reported once: the cable test result, and both
        // received signals turn their arrows green.
        QVERIFY(RunUntil([&] {
            // (32, 192, 32) is the green that both receive arrows must show before the test goes
            // on.
            return !sim.head.GetCableTestResult().IsNotAvailable() && receive->Colour() == QColor(32, 192, 32) &&
                   fiberReceive->Colour() == QColor(32, 192, 32);
        }, 8000));
        const auto* grid = window.findChild<TAlarmGrid*>(QStringLiteral("alarmGridLinkHead"));
        // The grid must show exactly the head's raised alarms, in the same order.
        QCOMPARE(GridIdentifiers(*grid), RaisedIdentifiers(sim.head));
        QVERIFY(window.findChild<QToolButton*>(QStringLiteral("spdbtnNormal"))->isChecked());

        QString asked;
        // Armed before the click: the click opens a modal box, and the queued answer runs inside
        // that box's loop.
        AnswerNextBox(mrOk, &asked);
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("spdbtnCableTest")), Qt::LeftButton);
        QCOMPARE(asked, QStringLiteral("Confirm Service Interruption"));
        // Confirming the cable test leaves the polling interval at 1000 ms.
        QCOMPARE(sim.head.GetUpdateInterval(), 1000);

        const auto* caption = window.findChild<QLabel*>(QStringLiteral("lblTestResultCaption"));
        const auto* result = window.findChild<QLabel*>(QStringLiteral("lblTestResult"));
        QVERIFY2(RunUntil([&] { return result->text() == QLatin1String("Test Passed"); }, 15000),
                 qPrintable(result->text()));
        QCOMPARE(caption->text(), QStringLiteral("Cable Test: "));
        QVERIFY(caption->isEnabled());
        QVERIFY(window.CommandAction(TOperationMode::CableTest)->isChecked());
        QVERIFY(window.findChild<QToolButton*>(QStringLiteral("spdbtnCableTest"))->isChecked());
        // During the cable test the fibre receive arrow turns pure blue and the fibre loopback
        // arrow is shown.
        QCOMPARE(fiberReceive->Colour(), QColor(0, 0, 255));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("arwFiberLoopback2"))->isVisible());
        const QStringList rows = GridIdentifiers(*grid);
        QVERIFY2(rows.contains(QStringLiteral("LH008")) && rows.contains(QStringLiteral("LH003")),
                 qPrintable(rows.join(QLatin1Char(' '))));
        // If LH009 appears, the failure prints the head's loopback-mode alarm message.
        QVERIFY2(!rows.contains(QStringLiteral("LH009")), qPrintable(sim.head.GetAlarms().LoopbackModes().Message()));
        QVERIFY(window.Graph().Series(0).Count() > 0);

        // The picture of the live window, for whoever wants to look.
        const QString picture = QCoreApplication::applicationDirPath() + QStringLiteral("/linkhead.png");
        QVERIFY(window.grab().save(picture));

        // Detaching the head clears the graph's first series and the grid's alarm source.
        window.SetLinkHead(nullptr);
        QCOMPARE(window.Graph().Series(0).Count(), 0);
        QVERIFY(grid->Rows().Alarms() == nullptr);
    }

    void controls_reachThePresenter()
    {
        THeadFixture fixture(1, 2); // bars only, threshold 3
        TfrmFELinkhead window;
        window.SetLinkHead(&fixture.head);
        auto* track = window.findChild<QSlider*>(QStringLiteral("trackPowerWarning"));
        QCOMPARE(track->value(), 3);
        const auto* tab = window.findChild<QWidget*>(QStringLiteral("tabThresholds"));
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lblThrDbmCaption"))->isVisibleTo(tab));
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblThrBarCaption"))->isVisibleTo(tab));
        QCOMPARE(window.Graph().Scale().Title, QStringLiteral("Bars"));

        // Four bars against a track bar moved to 5 must leave input power low at warning level.
        fixture.SetInteger(E::atInputPower, 58); // 4 bars
        fixture.Announce({E::atInputPower});
        track->setValue(5);
        QCOMPARE(int(fixture.head.GetAlarms().InputPowerLow().Level()), int(alWarning));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblThrBarVal"))->text(), QStringLiteral("4"));

        // The Configure menu holds the six commands; a declined box keeps Normal Operation.
        QCOMPARE(window.ConfigureMenu()->actions().size(), OperationModeCount);
        fixture.Set(E::atLoopback, TLoopbackStatus::DataPassthrough);
        fixture.SetAndAnnounce(E::atTestMode, TTestModeStatus::DataMode);
        QString asked;
        AnswerNextBox(mrCancel, &asked);
        window.CommandAction(TOperationMode::FarSideLoopback)->trigger();
        QCOMPARE(asked, QStringLiteral("Confirm Service Interruption"));
        // A declined box sends no mode command at all.
        QVERIFY(fixture.modes->asked.isEmpty());
        QVERIFY(window.CommandAction(TOperationMode::NormalOperation)->isChecked());
        QVERIFY(!window.CommandAction(TOperationMode::FarSideLoopback)->isChecked());
        QVERIFY(window.findChild<QToolButton*>(QStringLiteral("spdbtnNormal"))->isChecked());

        // Closing runs the close handler the creator installed.
        int closings = 0;
        // Setting `caNone` refuses the close, so `close()` returns false, and the handler runs
        // exactly once.
        window.OnClose = [&](QWidget& sender, TCloseAction& action) {
            QCOMPARE(&sender, static_cast<QWidget*>(&window));
            ++closings;
            action = caNone;
        };
        QVERIFY(!window.close());
        QCOMPARE(closings, 1);
        window.SetLinkHead(nullptr);
    }

    // While the head is not up its last input power stays greyed and the
    // temperature reads N/A; the next status brings both back.
    void linkDown_lastPowerGreyed_temperatureNotAvailable()
    {
        TLinkWindowFixture shown;
        const auto* gauge = shown.window.findChild<QProgressBar*>(QStringLiteral("pbMiniInputPower"));
        const QList<QWidget*> power{shown.Label("lblBarValue"), shown.Label("lblDbmValue"),
                                    shown.Label("lblThrBarVal"), shown.Label("lblThrDbmVal"),
                                    shown.window.findChild<QProgressBar*>(QStringLiteral("inputPowerBar")),
                                    shown.window.findChild<QProgressBar*>(QStringLiteral("pbMiniInputPower"))};
        const auto enabled = [](const QWidget* widget) { return widget->isEnabled(); };
        QVERIFY(std::all_of(power.begin(), power.end(), enabled));
        // The temperature label carries a degree sign.
        QCOMPARE(shown.Label("lblInternalTemperature")->text(), QStringLiteral("35\u00B0C"));
        const QString barsShown = shown.Label("lblBarValue")->text();

        // Losing the device disables every power widget, greys the gauge's highlight to the
        // disabled text colour and keeps the last bar value. The temperature reads "N/A " with a
        // trailing space.
        shown.fixture.GoDown(ceDeviceLost);
        QVERIFY(std::none_of(power.begin(), power.end(), enabled));
        QCOMPARE(gauge->palette().color(QPalette::Highlight), gauge->palette().color(QPalette::Disabled, QPalette::Text));
        QCOMPARE(shown.Label("lblBarValue")->text(), barsShown);
        QCOMPARE(shown.Label("lblInternalTemperature")->text(), QStringLiteral("N/A "));
        QVERIFY(!shown.Label("lblInternalTemperature")->isEnabled());
        QVERIFY(shown.Label("imgMiniTemperatureDisabled")->isVisible());

        // A found event followed by fresh readings enables the widgets again, and the temperature
        // becomes 36 °C.
        shown.fixture.head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, 2, 1));
        shown.fixture.TellReadings(140, 36);
        QVERIFY(std::all_of(power.begin(), power.end(), enabled));
        QCOMPARE(shown.Label("lblInternalTemperature")->text(), QStringLiteral("36\u00B0C"));
        QVERIFY(shown.Label("imgMiniTemperature")->isVisible());
    }

private:
    // Answers the next modal message box with result, noting its caption.
    void AnswerNextBox(int result, QString* caption)
    {
        // A zero timer fires on the next event loop pass. If no message form is modal yet, it
        // schedules itself again, so it keeps retrying until the box is open. `done()` closes the
        // box with the given result.
        QTimer::singleShot(0, this, [this, result, caption] {
            auto* box = qobject_cast<TTntMessageForm*>(QApplication::activeModalWidget());
            if (!box) {
                AnswerNextBox(result, caption);
                return;
            }
            *caption = box->windowTitle();
            box->done(result);
        });
    }

    // Advances this test's virtual clock until `done` returns true or `ms` has passed.
    bool RunUntil(const std::function<bool()>& done, int ms) { return RunClockUntil(clock, done, ms); }

    TVirtualClock clock;
};

QTEST_MAIN(TestLinkHeadWindow)
#include "tst_linkheadwindow.moc"
