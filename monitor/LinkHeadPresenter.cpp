/*
 * Turns one link head's reported statuses into a TLinkHeadView, and raises or clears the head's
 * alarms from them. A listener, held by shared pointer and registered with the head, forwards
 * head, attribute and connection events to the matching Show methods. Each handler ends with
 * Publish, which emits Changed only when the view differs from the one last announced. SetLinkHead
 * lets go of any previous head, picks the power units by the head's subclass and redraws
 * everything. Detach unregisters and releases the listener. A one-minute graph timer adds an input
 * power point, and each point added restarts it.
 */
#include "LinkHeadPresenter.h"

#include "ChartDayGraph.h"
#include "LinkHead.h"
#include "PowerTrans.h"
#include "Timer.h"
#include "Translation.h"

// Follows the link head for the presenter; a broadcast that still reaches it
// after the presenter let go goes nowhere.
class TLinkHeadPresenter::TListener : public ILinkHeadListener, public IAttributeListener, public IConnectionListener {
public:
    explicit TListener(TLinkHeadPresenter* presenter) : FPresenter(presenter) {}
    // Called from Detach: afterwards every callback below does nothing, so a broadcast that still
    // carries this listener cannot reach a presenter that let go or was destroyed.
    void Release() { FPresenter = nullptr; }

    void LinkHeadEvent(const TLinkHeadEvent& event) override
    {
        if (FPresenter)
            FPresenter->LinkHeadEvent(event);
    }
    void AttributeEvent(const TAttributeEvent& event) override
    {
        // Only the identity attribute matters here; changes to any other attribute are ignored.
        if (FPresenter && event.IsSet(TAttributeEvent::atIdentity))
            FPresenter->IdentityChanged();
    }
    void ConnectionEvent(const TConnectionEvent& event) override
    {
        if (FPresenter)
            FPresenter->ConnectionEvent(event);
    }

private:
    TLinkHeadPresenter* FPresenter;
};

namespace {

// A signal path: its status, its alarm and the alarm texts by row.
struct TSignalPath {
    // Member pointers pick, per path, the head's getter, the alarm in the alarm set and the arrow
    // field of the view. The four texts are untranslated keys passed through Tr when used.
    TSignalStatus& (ILinkHead::*status)();
    TAlarm& (TLinkHeadAlarms::*alarm)() const;
    TStateColour TLinkHeadView::*arrow;
    const char* normal;
    const char* test;
    const char* idle;
    const char* none;
};

const TSignalPath& PathOf(int attribute)
{
    // Indexed by the attribute minus atFreeSpaceReceive, so the four rows must stay in the order
    // of the path attributes from atFreeSpaceReceive to atFiberTransmit that the refresh loops
    // walk.
    static const TSignalPath paths[] = {
        {&ILinkHead::GetFreeSpaceReceive, &TLinkHeadAlarms::FreeSpaceReceive, &TLinkHeadView::FreeSpaceReceive,
         TrNoop("The Free-Space Received Signal has returned to normal"),
         TrNoop("Receiving a Test Signal on the Free-Space Input"),
         TrNoop("Receiving an Idle Signal on the Free-Space Input"),
         TrNoop("No known signal is being received on the Free-Space Input")},
        {&ILinkHead::GetFreeSpaceTransmit, &TLinkHeadAlarms::FreeSpaceTransmit, &TLinkHeadView::FreeSpaceTransmit,
         TrNoop("The Free-Space Transmit Signal has returned to normal"),
         TrNoop("Transmitting a Test Signal on the Free-Space Output"),
         TrNoop("Transmitting an Idle Signal on the Free-Space Output"),
         TrNoop("No signal is being sent on the Free-Space Output")},
        {&ILinkHead::GetFiberReceive, &TLinkHeadAlarms::FiberReceive, &TLinkHeadView::FiberReceive,
         TrNoop("The Fiber Received Signal has returned to normal"),
         TrNoop("Receiving a Test Signal on the Fiber Input"), TrNoop("Receiving an Idle Signal on the Fiber Input"),
         TrNoop("No known signal is being received on the Fiber Input")},
        {&ILinkHead::GetFiberTransmit, &TLinkHeadAlarms::FiberTransmit, &TLinkHeadView::FiberTransmit,
         TrNoop("The Fiber Transmit Signal has returned to normal"),
         TrNoop("Transmitting a Test Signal on the Fiber Output"),
         TrNoop("Transmitting an Idle Signal on the Fiber Output"), TrNoop("No signal is being sent on the Fiber Output")},
    };
    return paths[attribute - TLinkHeadEvent::atFreeSpaceReceive];
}

// The clearing text shared by the overload alarm and the low power alarm.
const char* const PowerNormal = TrNoop("The Free-Space input power has returned to normal levels");

// Fixed limits for the temperature alarm. The gauge position is clamped to them, while the gauge's
// own range comes from the reading.
constexpr int MinTemperature = -30;
constexpr int MaxTemperature = 60;

// The text of a string status for an identification label.
TLabelView LabelOf(const TStatusType& status)
{
    // The label is enabled only when the status has a value.
    return {status.GetText(), !status.IsNotAvailable()};
}

} // namespace

// FPublished starts equal to FView, so the first Publish emits only if something changed after
// construction.
TLinkHeadPresenter::TLinkHeadPresenter(QObject* parent)
    : QObject(parent), graphTimer(new TTimer(this)), FView(DetachedView()), FPublished(FView)
{
    graphTimer->setObjectName(QStringLiteral("graphTimer"));
    // The timer stays off until a head is attached.
    graphTimer->SetEnabled(false);
    graphTimer->SetInterval(GraphIntervalMs);
    // Each tick adds a graph point, which restarts this timer when the reading is current, and
    // then publishes.
    graphTimer->SetOnTimer([this] {
        AddGraphPoint();
        Publish();
    });
}

TLinkHeadPresenter::~TLinkHeadPresenter()
{
    // Unregisters the listener, so the head cannot call back into a destroyed presenter.
    Detach();
}

void TLinkHeadPresenter::SetLinkHead(TLinkHead* linkHead)
{
    // Lets go of any previous head first. Calling again with the same head therefore registers a
    // fresh listener and refreshes everything.
    Detach();
    // Cleared on every change of head, a detach included, so points from two heads never share the
    // graph.
    if (FGraph)
        FGraph->Clear();
    // On detach the timer stops and the view keeps its last values; only the bar and dBm
    // visibility are reset by Detach.
    if (!linkHead) {
        graphTimer->SetEnabled(false);
        Publish();
        return;
    }
    FLinkHead = linkHead;
    FLinkUp = true;
    FListener = std::make_shared<TListener>(this);
    linkHead->AddLinkHeadListener(FListener);
    linkHead->AddAttributeListener(FListener);
    linkHead->AddConnectionListener(FListener);

    // Either translator may be absent for a subclass, so the bar and dBm displays are each shown
    // only when their translator exists.
    FUnits = std::make_unique<TPowerUnits>(linkHead->GetSubclass());
    FView.ShowBars = FUnits->Bars() != nullptr;
    FView.ShowDbm = FUnits->Dbm() != nullptr;
    if (const TPowerTranslator* dbm = FUnits->Dbm()) {
        FView.DbmMinimum = QString::number(dbm->Minimum());
        FView.DbmMaximum = QString::number(dbm->Maximum());
        FView.InputPowerDbm.Minimum = dbm->Minimum();
        FView.InputPowerDbm.Maximum = dbm->Maximum();
    }
    // A subclass with no scale of its own falls back to the raw chart scale.
    FView.Scale = FUnits->Scale().value_or(RawChartScale());
    // The class 1 heads read a bar lower than the others at the same margin.
    FView.WarningThreshold = linkHead->GetDeviceClass().Is(1) ? 3 : 2;
    graphTimer->SetEnabled(true);
    // Also adds a first graph point when the reading is current.
    RefreshEverything();
    Publish();
}

void TLinkHeadPresenter::Detach()
{
    if (FLinkHead) {
        // Each removal gets the raw pointer of the shared listener registered in SetLinkHead. When
        // the head is already freed, FLinkHead is null and nothing is unregistered.
        FLinkHead->RemoveLinkHeadListener(FListener.get());
        FLinkHead->RemoveAttributeListener(FListener.get());
        FLinkHead->RemoveConnectionListener(FListener.get());
    }
    // Released even when FLinkHead has already gone null, so no later call through this listener
    // reaches the presenter.
    if (FListener)
        FListener->Release();
    FListener.reset();
    FLinkHead = nullptr;
    FUnits.reset();
    // Only the bar and dBm visibility go back to the detached defaults; every other field keeps
    // its last value.
    const TLinkHeadView detached = DetachedView();
    FView.ShowBars = detached.ShowBars;
    FView.ShowDbm = detached.ShowDbm;
}

void TLinkHeadPresenter::SetWarningThreshold(int bars)
{
    FView.WarningThreshold = bars;
    // ShowInputPower reads the head, so without one only the threshold is stored.
    if (FLinkHead)
        ShowInputPower();
    Publish();
}

void TLinkHeadPresenter::SetGraph(TChartSeries* graph)
{
    FGraph = graph;
}

void TLinkHeadPresenter::Publish()
{
    // The pressed button is worked out again before the comparison, so a change to Checked or to
    // either indicator flag is enough to publish.
    FView.Pressed = PressedButton();
    if (FView == FPublished)
        return;
    FPublished = FView;
    Q_EMIT Changed();
}

void TLinkHeadPresenter::ConnectionEvent(const TConnectionEvent& event)
{
    // Searching leaves the link state as it was. Every other kind sets it, and the link counts as
    // up only for ceDeviceFound.
    if (event.Kind == ceSearching)
        return;
    FLinkUp = event.Kind == ceDeviceFound;
    // Everything is redrawn, because IsCurrent, and with it every reading display, depends on
    // FLinkUp.
    RefreshEverything();
    Publish();
}

void TLinkHeadPresenter::IdentityChanged()
{
    ShowIdentification();
    Publish();
}

void TLinkHeadPresenter::RefreshEverything()
{
    for (int path = TLinkHeadEvent::atFreeSpaceReceive; path <= TLinkHeadEvent::atFiberTransmit; ++path)
        ShowSignalPaths(path);
    ShowInputPower();
    ShowOutputPower();
    ShowLoopback();
    ShowTestMode();
    ShowTemperature();
    ShowHeater();
    ShowIdentification();
    AddGraphPoint();
}

void TLinkHeadPresenter::LinkHeadEvent(const TLinkHeadEvent& event)
{
    using E = TLinkHeadEvent;
    for (int path = E::atFreeSpaceReceive; path <= E::atFiberTransmit; ++path)
        if (event.IsSet(path))
            ShowSignalPaths(path);
    if (event.IsSet(E::atTemperature))
        ShowTemperature();
    if (event.IsSet(E::atHeater))
        ShowHeater();
    if (event.IsSet(E::atTestMode) || event.IsSet(E::atActiveSystemTestResult) || event.IsSet(E::atCableTestResult))
        ShowTestMode();
    // The loopback display reads the test mode too: a test loops back by itself.
    if (event.IsSet(E::atLoopback) || event.IsSet(E::atTestMode))
        ShowLoopback();
    if (event.IsSet(E::atOutputPower))
        ShowOutputPower();
    if (event.IsSet(E::atInputPower))
        ShowInputPower();
    // Identification is refreshed on every event, whichever attributes are set.
    ShowIdentification();
    // A lone reading of the input power goes on the graph only when it
    // changed the overload; the graph timer takes the rest.
    const int changed = event.CountSet();
    // For example, an event with only the input power set has a count of 1. It adds a point only
    // if ShowInputPower has just raised or cleared the overload. With two or more attributes set,
    // a point is always tried.
    if (changed > 1 || (changed == 1 && FPowerChanged))
        AddGraphPoint();
    Publish();
}

void TLinkHeadPresenter::ShowSignalPaths(int attribute)
{
    const TSignalPath& path = PathOf(attribute);
    // Calls through the member pointers of this path's row.
    const TSignalStatus& status = (FLinkHead->*path.status)();
    TAlarm& alarm = (FLinkHead->GetAlarms().*path.alarm)();
    TStateColour& arrow = FView.*path.arrow;
    // Unavailable and data signals both clear the alarm; they differ only in the arrow's colour,
    // grey or green.
    if (status.IsNotAvailable() || status.Is(TSignalStatus::DataSignal)) {
        arrow = status.IsNotAvailable() ? TStateColour::Grey : TStateColour::Green;
        alarm.Clear(Tr(path.normal));
    } else if (status.Is(TSignalStatus::TestSignal)) {
        arrow = TStateColour::Blue;
        alarm.RaiseInformation(Tr(path.test));
    } else if (status.Is(TSignalStatus::IdleSignal)) {
        arrow = TStateColour::Yellow;
        alarm.RaiseWarning(Tr(path.idle));
    } else {
        // Any other status, no signal included, is critical.
        arrow = TStateColour::Red;
        alarm.RaiseCritical(Tr(path.none));
    }
}

bool TLinkHeadPresenter::IsCurrent(const TStatusType& reading) const
{
    return FLinkUp && !reading.IsNotAvailable();
}

void TLinkHeadPresenter::ShowInputPower()
{
    const TInputPowerStatus& power = FLinkHead->GetInputPower();
    // A reading that is not current greys the gauges and leaves the alarms as they were.
    if (!IsCurrent(power)) {
        ShowInputPowerUnknown();
        return;
    }
    const qint32 raw = power.GetInteger();
    // Both translators work from the same raw integer. A missing translator leaves its value text
    // and gauge untouched.
    if (const TPowerTranslator* dbm = FUnits->Dbm()) {
        const qint32 value = dbm->Translate(raw);
        FView.DbmValue = {QString::number(value), true};
        FView.InputPowerDbm.Position = value;
    }
    const TPowerTranslator* bars = FUnits->Bars();
    if (bars) {
        const qint32 value = bars->Translate(raw);
        FView.BarValue = {QString::number(value), true};
        FView.InputPowerBars.Position = value;
    }
    // Both gauges are enabled even when only one scale exists; ShowBars and ShowDbm decide what is
    // visible.
    FView.InputPowerBars.Enabled = true;
    FView.InputPowerDbm.Enabled = true;
    FView.RawText = power.GetText();

    TLinkHeadAlarms& alarms = FLinkHead->GetAlarms();
    TAlarm& overload = alarms.InputPowerOverload();
    // Records only an overload transition made in this call. LinkHeadEvent reads it right
    // afterwards to decide on a graph point.
    FPowerChanged = false;
    // Compared with the alarm's level, so the warning is raised once per overload rather than on
    // every reading.
    if (power.IsOverloaded() && overload.Level() != alWarning) {
        overload.RaiseWarning(Tr("Free-Space Overload condition - too much input power"));
        FPowerChanged = true;
    } else if (!power.IsOverloaded() && overload.Level() == alWarning) {
        overload.Clear(Tr(PowerNormal));
        FPowerChanged = true;
    }

    // Without a bars scale there is nothing to hold against the threshold.
    TAlarm& low = alarms.InputPowerLow();
    if (bars) {
        // The position must be strictly above the threshold. With a threshold of 2, a reading of 3
        // bars clears the low alarm, and a reading of 2 or fewer raises it.
        if (FView.InputPowerBars.Position > FView.WarningThreshold) {
            if (low.Level() == alWarning)
                low.Clear(Tr(PowerNormal));
        } else if (low.Level() != alWarning) {
            low.RaiseWarning(Tr("The Free-Space input power has dropped below the warning threshold"));
        }
    }

    // Critical on either alarm wins over a warning. With neither alarm at warning or critical, the
    // gauges are green.
    TStateColour colour = TStateColour::Green;
    if (overload.Level() == alCritical || low.Level() == alCritical)
        colour = TStateColour::Red;
    else if (overload.Level() == alWarning || low.Level() == alWarning)
        colour = TStateColour::Yellow;
    FView.InputPowerBars.Colour = colour;
    FView.InputPowerDbm.Colour = colour;
}

// The last values stay in grey: what the head told last, not what it tells.
// The alarms of the input power stay as they were.
void TLinkHeadPresenter::ShowInputPowerUnknown()
{
    for (TGaugeView* gauge : {&FView.InputPowerBars, &FView.InputPowerDbm}) {
        gauge->Enabled = false;
        gauge->Colour = TStateColour::Grey;
    }
    FView.BarValue.Enabled = false;
    FView.DbmValue.Enabled = false;
}

void TLinkHeadPresenter::ShowOutputPower()
{
    const TOutputPowerStatus& output = FLinkHead->GetOutputPower();
    const TSignalStatus& transmit = FLinkHead->GetFreeSpaceTransmit();
    // Enabled only when both readings are known and the free-space transmitter is sending
    // something.
    FView.OutputPower.Enabled =
        !output.IsNotAvailable() && !transmit.IsNotAvailable() && !transmit.Is(TSignalStatus::NoSignal);
    TAlarm& alarm = FLinkHead->GetAlarms().OutputPower();
    // Normal power fills the gauge and low power fills half of it, so a maximum of 10 gives 5. Any
    // other status draws it empty and leaves the alarm as it was.
    if (output.Is(TOutputPowerStatus::HighPower)) {
        FView.OutputPower.Position = FView.OutputPower.Maximum;
        alarm.Clear(Tr("Using the Normal Power setting for Free-Space output power"));
    } else if (output.Is(TOutputPowerStatus::LowPower)) {
        FView.OutputPower.Position = FView.OutputPower.Maximum / 2;
        alarm.RaiseInformation(Tr("Using the Low Power setting for Free-Space output power"));
    } else {
        FView.OutputPower.Position = 0;
    }
}

void TLinkHeadPresenter::ShowTemperature()
{
    const TIntegerStatus& temperature = FLinkHead->GetTemperature();
    TGaugeView& gauge = FView.Temperature;
    // TemperatureKnown also decides whether ShowTemperatureColour does anything.
    FView.TemperatureKnown = IsCurrent(temperature);
    if (!FView.TemperatureKnown) {
        // An unknown temperature parks the gauge at its minimum and leaves its range, colour and
        // alarm unchanged.
        gauge.Position = gauge.Minimum;
        FView.TemperatureLabel = {Tr("N/A "), false};
        return;
    }
    gauge.Minimum = temperature.GetMin();
    gauge.Maximum = temperature.GetMax();
    FView.TemperatureLabel = {temperature.GetText() + QStringLiteral("\u00B0C"), true};
    const qint32 t = temperature.GetInteger();
    TAlarm& alarm = FLinkHead->GetAlarms().Temperature();
    // For example, a reading of 72 raises the warning and parks the gauge at 60, and a reading of
    // -35 parks it at -30.
    if (MinTemperature <= t && t <= MaxTemperature) {
        gauge.Position = t;
        alarm.Clear(Tr("The Internal Temperature is now within operating limits"));
    } else {
        gauge.Position = std::clamp(t, MinTemperature, MaxTemperature);
        alarm.RaiseWarning(Tr("The Internal Temperature is outside operating limits"));
    }
    ShowTemperatureColour();
}

void TLinkHeadPresenter::ShowTemperatureColour()
{
    // While the temperature is unknown, its colour stays as it was.
    if (!FView.TemperatureKnown)
        return;
    // The heater's blue stands for as long as the heater is on.
    if (FLinkHead->GetHeater().Is(TSwitchStatus::SwitchOn))
        FView.Temperature.Colour = TStateColour::Blue;
    else if (FLinkHead->GetAlarms().Temperature().Level() == alWarning)
        FView.Temperature.Colour = TStateColour::Yellow;
    else
        FView.Temperature.Colour = TStateColour::Green;
}

void TLinkHeadPresenter::ShowHeater()
{
    TAlarm& alarm = FLinkHead->GetAlarms().Heater();
    if (FLinkHead->GetHeater().Is(TSwitchStatus::SwitchOn))
        alarm.RaiseInformation(Tr("The Heater has switched on"));
    else
        alarm.Clear(Tr("The Heater has switched off"));
    // Redrawn because the heater's blue takes the place of the temperature's own colour.
    ShowTemperatureColour();
}

void TLinkHeadPresenter::ShowIdentification()
{
    FView.SerialNumber = LabelOf(FLinkHead->GetSerialNumberStatus());
    FView.FirmwareVersion = LabelOf(FLinkHead->GetFirmwareVersion());
    FView.FlashRevision = LabelOf(FLinkHead->GetFlashRevision());
    FView.BuildString = LabelOf(FLinkHead->GetBuildString());
    // Only the part from the first "Version" on is shown. Without that word indexOf gives -1,
    // which is raised to 0, so the whole string stays.
    if (FView.BuildString.Enabled) {
        const QString& build = FLinkHead->GetBuildString().GetString();
        FView.BuildString.Text = build.mid(std::max(qsizetype(0), build.indexOf(QLatin1String("Version"))));
    }
    // The subclass text is taken whether or not the other identification labels are available.
    FView.TransportClass = FLinkHead->GetSubclass().GetText();
}

void TLinkHeadPresenter::AddGraphPoint()
{
    if (!FLinkHead)
        return; // freed without being detached first
    // A reading that is not current would be drawn again and again at the
    // time the head last told it.
    const TInputPowerStatus& power = FLinkHead->GetInputPower();
    if (!IsCurrent(power))
        return;
    // Restarted, so that the next timed point comes a minute after this one.
    graphTimer->SetEnabled(false);
    graphTimer->SetEnabled(true);
    // The timer has already been restarted even when no series is set. The point is built from the
    // head's last update time, the raw reading, the units and the alarms.
    if (FGraph)
        ChartDayGraph::Add(*FGraph, ChartDayGraph::PointOf(FLinkHead->GetLastUpdate(), power.GetInteger(), *FUnits,
                                                           FLinkHead->GetAlarms()));
}
