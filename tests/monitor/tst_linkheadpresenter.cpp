/*
 * Qt Test cases for TLinkHeadPresenter without a window. Each test builds a THeadFixture, attaches
 * its head with SetLinkHead, sets statuses on it and announces them, then reads the presenter's
 * View() and the head's alarms. init installs the member TVirtualClock as the current time source
 * and cleanup removes it, so clock.Advance drives the graph timer with no real waiting. Graph
 * tests call SetGraph before SetLinkHead so the points made on attach land in the TChartSeries.
 * Detaching with nullptr, or freeing the head while attached, must clear the graph, stop the timer
 * and leave later calls with no head to act on.
 */
#include "ChartSeries.h"
#include "LinkHeadFixture.h"
#include "LinkHeadPresenter.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using E = TLinkHeadEvent;

// Alarm keys count from 1 and Items takes key - 1, so key 1 maps to index 0.
TAlarm& AlarmOf(TLinkHead& head, int key)
{
    return head.GetAlarms().Items(key - 1);
}

} // namespace

// Registers TStateColour so it can be a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(TStateColour)

// The link head presenter with no window: signal paths, input power and its
// thresholds, power units, temperature and heater, identification, and the
// points of the one-day graph, on link heads whose statuses the test sets.
class TestLinkHeadPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test uses the virtual clock for its timers; cleanup takes it away again after each
    // test.
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    void signalPath_colourAndAlarm_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("value");
        QTest::addColumn<TStateColour>("colour");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        struct TPath {
            const char* name;
            int attribute;
            std::array<const char*, 4> messages; // normal, test, idle, none
        };
        const TPath paths[] = {
            {"fs receive", E::atFreeSpaceReceive,
             {"The Free-Space Received Signal has returned to normal", "Receiving a Test Signal on the Free-Space Input",
              "Receiving an Idle Signal on the Free-Space Input",
              "No known signal is being received on the Free-Space Input"}},
            {"fs transmit", E::atFreeSpaceTransmit,
             {"The Free-Space Transmit Signal has returned to normal",
              "Transmitting a Test Signal on the Free-Space Output",
              "Transmitting an Idle Signal on the Free-Space Output", "No signal is being sent on the Free-Space Output"}},
            {"fiber receive", E::atFiberReceive,
             {"The Fiber Received Signal has returned to normal", "Receiving a Test Signal on the Fiber Input",
              "Receiving an Idle Signal on the Fiber Input", "No known signal is being received on the Fiber Input"}},
            {"fiber transmit", E::atFiberTransmit,
             {"The Fiber Transmit Signal has returned to normal", "Transmitting a Test Signal on the Fiber Output",
              "Transmitting an Idle Signal on the Fiber Output", "No signal is being sent on the Fiber Output"}},
        };
        using S = TSignalStatus;
        using C = TStateColour;
        for (const TPath& path : paths) {
            // Adds one row per status for the current path, named e.g. "fs receive idle"; the last
            // argument indexes that path's messages.
            const auto row = [&](const char* status, int value, C colour, int level, int message) {
                QTest::addRow("%s %s", path.name, status)
                    << path.attribute << value << colour << level << QString::fromLatin1(path.messages[message]);
            };
            // NotAvailable is never set (see the check before SetAndAnnounce), so this row tests
            // the head's initial state: grey, cleared, with the normal message.
            row("unknown", TStatusType::NotAvailable, C::Grey, alCleared, 0);
            row("data", S::DataSignal, C::Green, alCleared, 0);
            row("test", S::TestSignal, C::Blue, alInformation, 1);
            row("idle", S::IdleSignal, C::Yellow, alWarning, 2);
            row("no signal", S::NoSignal, C::Red, alCritical, 3);
        }
        // Any other value counts as no signal.
        QTest::newRow("fs receive unknown signal") << int(E::atFreeSpaceReceive) << int(S::UnknownSignal) << C::Red
                                                   << int(alCritical) << QString::fromLatin1(paths[0].messages[3]);
    }
    void signalPath_colourAndAlarm()
    {
        QFETCH(int, attribute);
        QFETCH(int, value);
        QFETCH(TStateColour, colour);
        QFETCH(int, level);
        QFETCH(QString, message);
        THeadFixture fixture;
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        // The unknown row leaves the fixture untouched and reads the view as attached.
        if (value != TStatusType::NotAvailable)
            fixture.SetAndAnnounce(attribute, value);

        const TLinkHeadView& view = presenter.View();
        const TStateColour arrows[] = {view.FreeSpaceReceive, view.FreeSpaceTransmit, view.FiberReceive,
                                       view.FiberTransmit};
        // Indexing by the offset from atFreeSpaceReceive relies on the four attributes being
        // consecutive in the order of this array.
        QCOMPARE(arrows[attribute - E::atFreeSpaceReceive], colour);
        const TAlarm& alarm = AlarmOf(fixture.head, attribute - 1); // LH001 is attribute 2
        QCOMPARE(int(alarm.Level()), level);
        QCOMPARE(alarm.Message(), message);
    }

    void inputPower_againstWarningThreshold_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("overloaded");
        QTest::addColumn<int>("lowLevel");
        QTest::addColumn<int>("overloadLevel");
        QTest::addColumn<TStateColour>("colour");
        // A 622 reads 3 bars from raw 44, 4 from 58; its threshold is 3.
        QTest::newRow("bars equal to the threshold") << 44 << false << int(alWarning) << 0 << TStateColour::Yellow;
        QTest::newRow("one bar above") << 58 << false << 0 << 0 << TStateColour::Green;
        QTest::newRow("overload") << 200 << true << 0 << int(alWarning) << TStateColour::Yellow;
    }
    void inputPower_againstWarningThreshold()
    {
        QFETCH(int, raw);
        QFETCH(bool, overloaded);
        QFETCH(int, lowLevel);
        QFETCH(int, overloadLevel);
        QFETCH(TStateColour, colour);
        // Class 1, subclass 2 is the 622 of the units test, whose warning threshold is 3 bars.
        THeadFixture fixture(1, 2);
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        fixture.SetInteger(E::atInputPower, raw);
        // The overload status is set after the raw value and both go out in one Announce, so the
        // presenter sees them together.
        if (overloaded)
            fixture.Set(E::atInputPower, TInputPowerStatus::Overloaded);
        fixture.Announce({E::atInputPower});

        QCOMPARE(presenter.View().WarningThreshold, 3);
        QCOMPARE(int(fixture.head.GetAlarms().InputPowerLow().Level()), lowLevel);
        QCOMPARE(int(fixture.head.GetAlarms().InputPowerOverload().Level()), overloadLevel);
        QCOMPARE(presenter.View().InputPowerBars.Colour, colour);
        // The bar label shows the bar gauge's position as text and is enabled.
        QCOMPARE(presenter.View().BarValue,
                 (TLabelView{QString::number(presenter.View().InputPowerBars.Position), true}));
    }

    void movingThreshold_raisesAndClearsAtOnce()
    {
        THeadFixture fixture(1, 2);
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        // 58 reads 4 bars against the threshold of 3, so the low alarm starts cleared.
        fixture.SetInteger(E::atInputPower, 58); // 4 bars
        fixture.Announce({E::atInputPower});
        const TAlarm& low = fixture.head.GetAlarms().InputPowerLow();
        QCOMPARE(int(low.Level()), int(alCleared));

        QSignalSpy changed(&presenter, &TLinkHeadPresenter::Changed);
        // With 4 bars, a threshold of 4 raises the warning at once with no new status, since bars
        // equal to the threshold count as low; it also emits Changed exactly once.
        presenter.SetWarningThreshold(4);
        QCOMPARE(int(low.Level()), int(alWarning));
        QCOMPARE(low.Message(), QStringLiteral("The Free-Space input power has dropped below the warning threshold"));
        QCOMPARE(changed.count(), 1);
        // Back at 3, the same 4 bars are above it and the alarm clears at once.
        presenter.SetWarningThreshold(3);
        QCOMPARE(int(low.Level()), int(alCleared));
        QCOMPARE(low.Message(), QStringLiteral("The Free-Space input power has returned to normal levels"));
    }

    void powerUnits_chooseDisplaysAndAxis_data()
    {
        QTest::addColumn<int>("deviceClass");
        QTest::addColumn<int>("subclass");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<bool>("dbm");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<double>("axisMaximum");
        QTest::addColumn<double>("axisIncrement");
        QTest::addColumn<int>("threshold");
        // Class 2, subclass 1 is a 155 with both displays and a dBm axis from a maximum of -10 in
        // steps of 5; class 0 has no model and falls back to a raw 0 to 255 axis in steps of 25.
        QTest::newRow("155: bars and dBm") << 2 << 1 << true << true << QStringLiteral("dBm") << -10.0 << 5.0 << 2;
        QTest::newRow("622: bars") << 1 << 2 << true << false << QStringLiteral("Bars") << 10.0 << 1.0 << 3;
        QTest::newRow("no model: raw") << 0 << 0 << false << false << QStringLiteral("Raw") << 255.0 << 25.0 << 2;
    }
    void powerUnits_chooseDisplaysAndAxis()
    {
        QFETCH(int, deviceClass);
        QFETCH(int, subclass);
        THeadFixture fixture(deviceClass, subclass);
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        const TLinkHeadView& view = presenter.View();
        QTEST(view.ShowBars, "bars");
        QTEST(view.ShowDbm, "dbm");
        QTEST(view.Scale.Title, "axis");
        QTEST(view.Scale.Maximum, "axisMaximum");
        QTEST(view.Scale.Increment, "axisIncrement");
        QTEST(view.WarningThreshold, "threshold");
        // Axis markers exist exactly when dBm is shown.
        QCOMPARE(view.Scale.Markers.has_value(), view.ShowDbm);
        if (view.ShowDbm) {
            // For the 155 the dBm label maximum is -10 - 5, i.e. "-15", and the dBm gauge starts 5
            // above the axis minimum.
            QCOMPARE(view.DbmMaximum, QString::number(view.Scale.Maximum - 5));
            QCOMPARE(view.InputPowerDbm.Minimum, view.Scale.Minimum + 5);
        }
        if (!view.ShowBars && !view.ShowDbm)
            QCOMPARE(view.Scale.Minimum, 0.0);

        // Detaching hides both power displays.
        presenter.SetLinkHead(nullptr);
        QVERIFY(!presenter.View().ShowBars && !presenter.View().ShowDbm);
    }

    void temperature_withinOrOutsideOperatingRange_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<int>("gauge");
        QTest::addColumn<TStateColour>("colour");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        const QString within = QStringLiteral("The Internal Temperature is now within operating limits");
        const QString outside = QStringLiteral("The Internal Temperature is outside operating limits");
        // With a range of -40 to 85 the gauge is held to -30 to 60: 61 shows 60 and -31 shows -30,
        // each yellow with a warning.
        QTest::newRow("60") << 60 << 60 << TStateColour::Green << 0 << within;
        QTest::newRow("-30") << -30 << -30 << TStateColour::Green << 0 << within;
        QTest::newRow("61") << 61 << 60 << TStateColour::Yellow << int(alWarning) << outside;
        QTest::newRow("-31") << -31 << -30 << TStateColour::Yellow << int(alWarning) << outside;
    }
    void temperature_withinOrOutsideOperatingRange()
    {
        QFETCH(int, temperature);
        THeadFixture fixture;
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        // Before any reading the label is "N/A " with a trailing space, and disabled.
        QCOMPARE(presenter.View().TemperatureLabel, (TLabelView{QStringLiteral("N/A "), false}));
        QVERIFY(!presenter.View().TemperatureKnown);

        fixture.head.GetTemperature().SetRange(-40, 85);
        fixture.SetInteger(E::atTemperature, temperature);
        fixture.Announce({E::atTemperature});
        const TLinkHeadView& view = presenter.View();
        QTEST(view.Temperature.Position, "gauge");
        QTEST(view.Temperature.Colour, "colour");
        QCOMPARE(view.Temperature.Minimum, -40);
        // The label keeps the true reading, e.g. "61°C" while the gauge shows 60.
        QCOMPARE(view.TemperatureLabel, (TLabelView{QString::number(temperature) + QStringLiteral("\u00B0C"), true}));
        QTEST(int(fixture.head.GetAlarms().Temperature().Level()), "level");
        QTEST(fixture.head.GetAlarms().Temperature().Message(), "message");
    }

    void heater_onShowsBlueUntilItSwitchesOff()
    {
        THeadFixture fixture;
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        fixture.head.GetTemperature().SetRange(-40, 85);
        fixture.SetInteger(E::atTemperature, -35);
        fixture.Set(E::atHeater, TSwitchStatus::SwitchOn);
        // -35 is outside the -30 limit, yet with the heater on the gauge shows blue instead of
        // yellow and the heater alarm is only information.
        fixture.Announce({E::atTemperature, E::atHeater});
        const TAlarm& heater = fixture.head.GetAlarms().Heater();
        QCOMPARE(presenter.View().Temperature.Colour, TStateColour::Blue);
        QCOMPARE(int(heater.Level()), int(alInformation));
        QCOMPARE(heater.Message(), QStringLiteral("The Heater has switched on"));

        // A new temperature while heating keeps the blue.
        fixture.SetInteger(E::atTemperature, -20);
        fixture.Announce({E::atTemperature});
        QCOMPARE(presenter.View().Temperature.Colour, TStateColour::Blue);

        // Heater off at -20, which is within limits, turns the gauge green and clears the heater
        // alarm.
        fixture.SetAndAnnounce(E::atHeater, TSwitchStatus::SwitchOff);
        QCOMPARE(presenter.View().Temperature.Colour, TStateColour::Green);
        QCOMPARE(int(heater.Level()), int(alCleared));
        QCOMPARE(heater.Message(), QStringLiteral("The Heater has switched off"));
    }

    void outputPower_positionAndAlarm()
    {
        THeadFixture fixture;
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        const TAlarm& alarm = fixture.head.GetAlarms().OutputPower();
        // LowPower places the output gauge at 50 and raises an information alarm; HighPower moves
        // it to 100 and clears it.
        fixture.SetAndAnnounce(E::atOutputPower, TOutputPowerStatus::LowPower);
        QCOMPARE(presenter.View().OutputPower.Position, 50);
        QVERIFY(!presenter.View().OutputPower.Enabled); // transmit not known yet
        QCOMPARE(int(alarm.Level()), int(alInformation));

        // The transmit status is set without its own announce; the output power announce that
        // follows enables the gauge.
        fixture.Set(E::atFreeSpaceTransmit, TSignalStatus::DataSignal);
        fixture.SetAndAnnounce(E::atOutputPower, TOutputPowerStatus::HighPower);
        QCOMPARE(presenter.View().OutputPower.Position, 100);
        QVERIFY(presenter.View().OutputPower.Enabled);
        QCOMPARE(int(alarm.Level()), int(alCleared));
        QCOMPARE(alarm.Message(), QStringLiteral("Using the Normal Power setting for Free-Space output power"));

        fixture.SetAndAnnounce(E::atFreeSpaceTransmit, TSignalStatus::NoSignal);
        // Announcing output power again after transmit went to NoSignal disables the gauge.
        fixture.Announce({E::atOutputPower});
        QVERIFY(!presenter.View().OutputPower.Enabled);
    }

    void identification_buildStringFromVersion_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("shown");
        // Text from "Version" on is shown: "FSO 155 Version 4.16.2 (c)" becomes "Version 4.16.2
        // (c)"; a string without it is shown whole.
        QTest::newRow("with Version") << QStringLiteral("FSO 155 Version 4.16.2 (c)")
                                      << QStringLiteral("Version 4.16.2 (c)");
        QTest::newRow("without") << QStringLiteral("build 77") << QStringLiteral("build 77");
    }
    void identification_buildStringFromVersion()
    {
        QFETCH(QString, build);
        THeadFixture fixture;
        TLinkHeadPresenter presenter;
        presenter.SetLinkHead(&fixture.head);
        // Before the build string is announced the label reads "Not Available", disabled.
        QCOMPARE(presenter.View().BuildString, (TLabelView{QStringLiteral("Not Available"), false}));
        fixture.head.GetBuildString().SetString(build);
        fixture.head.GetFlashRevision().SetString(QStringLiteral("F1"));
        fixture.Announce({E::atBuildString, E::atFlashRevision});
        QTEST(presenter.View().BuildString.Text, "shown");
        QVERIFY(presenter.View().BuildString.Enabled);
        QCOMPARE(presenter.View().FlashRevision, (TLabelView{QStringLiteral("F1"), true}));
        // The transport class label is the subclass's text.
        QCOMPARE(presenter.View().TransportClass, fixture.head.GetSubclass().GetText());
    }

    void graphPoints_onNotableChangesAndEachMinute()
    {
        THeadFixture fixture;
        TChartSeries graph;
        TLinkHeadPresenter presenter;
        presenter.SetGraph(&graph);
        // The raw value is set before attaching, so the refresh on attach already has a reading
        // for the first point.
        fixture.SetInteger(E::atInputPower, 100);
        presenter.SetLinkHead(&fixture.head);
        QCOMPARE(graph.Count(), 1); // attaching refreshes everything

        fixture.SetInteger(E::atInputPower, 120);
        fixture.Announce({E::atInputPower});
        QCOMPARE(graph.Count(), 1); // a lone reading is the timer's

        // 30 s later the overload status changes, which adds a point at once, coloured yellow,
        // qRgb(255, 255, 0).
        clock.Advance(30000);
        fixture.Set(E::atInputPower, TInputPowerStatus::Overloaded);
        fixture.Announce({E::atInputPower});
        QCOMPARE(graph.Count(), 2); // the overload changed
        QCOMPARE(graph.At(1).Colour, qRgb(255, 255, 0));

        // The timer restarted with that point: the next comes a minute later.
        clock.Advance(59000);
        QCOMPARE(graph.Count(), 2);
        clock.Advance(1000);
        QCOMPARE(graph.Count(), 3);

        // A change of the receive signal also counts as notable and adds a fourth point.
        fixture.Set(E::atFreeSpaceReceive, TSignalStatus::DataSignal);
        fixture.Announce({E::atFreeSpaceReceive, E::atInputPower});
        QCOMPARE(graph.Count(), 4);

        // Detaching empties the series and stops the graph timer.
        presenter.SetLinkHead(nullptr);
        QCOMPARE(graph.Count(), 0);
        QVERIFY(!presenter.GraphTimer().Enabled());
    }

    void unknownInputPower_addsNoPointAndKeepsTheDisplays()
    {
        THeadFixture fixture;
        TChartSeries graph;
        TLinkHeadPresenter presenter;
        presenter.SetGraph(&graph);
        presenter.SetLinkHead(&fixture.head);
        // Announcing attributes never set leaves input power unknown: two intervals pass with no
        // point, no raw text and no low alarm.
        fixture.Announce({E::atInputPower, E::atFreeSpaceReceive});
        clock.Advance(2 * TLinkHeadPresenter::GraphIntervalMs);
        QCOMPARE(graph.Count(), 0);
        QVERIFY(presenter.View().RawText.isEmpty());
        QCOMPARE(int(fixture.head.GetAlarms().InputPowerLow().Level()), int(alCleared));
    }

    // A head whose line closed or that fell silent keeps its last readings:
    // they show as not known, and go on no graph, until it tells them again.
    void linkDown_readingsNotKnown_untilTheNextStatus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("head lost") << int(ceDeviceLost);
        QTest::newRow("line closed") << int(ceClosed);
    }
    void linkDown_readingsNotKnown_untilTheNextStatus()
    {
        QFETCH(int, kind);
        THeadFixture fixture; // a 155: bars and dBm
        TChartSeries graph;
        TLinkHeadPresenter presenter;
        presenter.SetGraph(&graph);
        presenter.SetLinkHead(&fixture.head);
        const TLinkHeadView& view = presenter.View();
        // The second argument is the temperature, as the later "36°C" label after
        // TellReadings(140, 36) shows.
        fixture.TellReadings(150, 35);
        const auto known = [&] {
            return view.InputPowerBars.Enabled && view.InputPowerDbm.Enabled && view.BarValue.Enabled &&
                   view.DbmValue.Enabled && view.InputPowerBars.Colour != TStateColour::Grey && view.TemperatureKnown;
        };
        QVERIFY(known());
        QCOMPARE(graph.Count(), 1);
        // Kept to check that going down keeps the bar text and only disables it.
        const TLabelView bars = view.BarValue;

        fixture.GoDown(quint8(kind));
        for (const TGaugeView& gauge : {view.InputPowerBars, view.InputPowerDbm}) {
            QVERIFY(!gauge.Enabled);
            QCOMPARE(gauge.Colour, TStateColour::Grey);
        }
        QCOMPARE(view.BarValue, (TLabelView{bars.Text, false}));
        QVERIFY(!view.DbmValue.Enabled);
        QVERIFY(!view.TemperatureKnown);
        QCOMPARE(view.TemperatureLabel, (TLabelView{QStringLiteral("N/A "), false}));
        // With no known temperature the gauge rests at its minimum.
        QCOMPARE(view.Temperature.Position, view.Temperature.Minimum);
        presenter.SetWarningThreshold(9); // nothing current to hold against it
        QCOMPARE(int(fixture.head.GetAlarms().InputPowerLow().Level()), int(alCleared));
        // Three intervals pass with the head down and no point is added.
        clock.Advance(3 * TLinkHeadPresenter::GraphIntervalMs);
        QCOMPARE(graph.Count(), 1);

        // Found again, the head tells nothing at first; then its status shows.
        fixture.head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, 2, 1));
        QVERIFY(!view.BarValue.Enabled && !view.TemperatureKnown);
        fixture.TellReadings(140, 36);
        QVERIFY(known());
        QCOMPARE(view.TemperatureLabel, (TLabelView{QStringLiteral("36\u00B0C"), true}));
        // The first status after coming back adds the second point.
        QCOMPARE(graph.Count(), 2);
    }

    void headFreedWhileAttached_isForgotten()
    {
        // Held on the heap so the head can be freed while the presenter still points at it.
        auto fixture = std::make_unique<THeadFixture>();
        TChartSeries graph;
        TLinkHeadPresenter presenter;
        presenter.SetGraph(&graph);
        fixture->SetInteger(E::atInputPower, 100);
        presenter.SetLinkHead(&fixture->head);
        // Freeing the head must clear the presenter's pointer; the timer, the threshold and
        // Execute after it must add no point, leaving the one made on attach.
        fixture.reset();
        QVERIFY(!presenter.LinkHead());
        clock.Advance(TLinkHeadPresenter::GraphIntervalMs);
        presenter.SetWarningThreshold(5);
        presenter.Execute(TOperationMode::CableTest);
        QCOMPARE(graph.Count(), 1);
    }

private:
    // Lives as long as the test object, so the pointer given to SetCurrent in init stays valid
    // through each test.
    TVirtualClock clock;
};

// No widgets are shown, so a non-GUI application object is enough.
QTEST_GUILESS_MAIN(TestLinkHeadPresenter)
#include "tst_linkheadpresenter.moc"
