/*
 * Keeps monitoring figures for each link. Each TLinkMetrics listens to a connection's events and
 * counts finds, losses and closes. When it is sampled, it also reports the followed head's
 * identity, current readings and alarms, plus the logger's counts. TLinkMetricsList holds the
 * metrics through weak pointers: it skips expired ones when sampling and drops them on the next
 * Follow.
 */
#include "LinkMetrics.h"

#include "ChartScale.h"
#include "Connection.h"
#include "LinkHead.h"
#include "LinkHeadLogger.h"
#include "PowerTrans.h"
#include "TimeSource.h"
#include "Transport.h"

TLinkMetrics::TLinkMetrics(QString name, QString target) : FName(std::move(name)), FTarget(std::move(target)) {}

// The head is not owned. The logger is held weakly, so once it is gone a sample simply leaves out
// the log counts.
void TLinkMetrics::Follow(TLinkHead& head, const std::shared_ptr<const TLinkHeadLogger>& logger)
{
    FHead = &head;
    FLogger = logger;
}

void TLinkMetrics::ConnectionEvent(const TConnectionEvent& event)
{
    switch (event.Kind) {
    // Found counts only a change from down to up, so repeated found events while up count once.
    // Lost counts only when the link was up, and any event not listed marks the link down without
    // counting anything.
    case ceDeviceFound:
        if (!FUp)
            ++FFound;
        FUp = true;
        break;
    case ceDeviceLost:
        FLost += FUp ? 1 : 0;
        FUp = false;
        break;
    case ceClosed:
        ++FClosed;
        FUp = false;
        break;
    default:
        FUp = false;
        break;
    }
}

void TLinkMetrics::LinkHeadEvent(const TLinkHeadEvent&)
{
    // Records when the head last reported anything, in seconds since the epoch, taken from the
    // shared time source.
    FLastUpdate = TTimeSource::Current().Now().toSecsSinceEpoch();
}

TLinkSample TLinkMetrics::Sample() const
{
    TLinkSample sample;
    sample.link = FName;
    sample.target = FTarget;
    sample.up = FUp;
    sample.found = FFound;
    sample.lost = FLost;
    sample.closed = FClosed;
    sample.lastUpdate = FLastUpdate;
    if (const auto logger = FLogger.lock()) {
        sample.recordsLogged = logger->RecordsWritten();
        sample.logErrors = logger->WriteFailures();
    }
    if (FHead)
        SampleHead(*FHead, sample);
    return sample;
}

void TLinkMetrics::SampleHead(TLinkHead& head, TLinkSample& sample) const
{
    sample.model = head.GetSubclass().GetText();
    if (!head.GetSerialNumberStatus().IsNotAvailable())
        sample.serial = head.GetSerialNumberStatus().GetText();
    if (!head.GetFirmwareVersion().IsNotAvailable())
        sample.firmware = head.GetFirmwareVersion().GetText();
    // A head whose line is gone holds its last readings; they are not current.
    if (FUp) {
        if (const TInputPowerStatus& power = head.GetInputPower(); !power.IsNotAvailable()) {
            // The raw reading is reported whenever power is known; dBm and bars are added only
            // when the head's subclass has a translator for them, so a unit with bars only never
            // fills inputPowerDbm.
            const qint32 raw = power.GetInteger();
            sample.inputPowerRaw = raw;
            const TPowerUnits units(head.GetSubclass());
            if (const TPowerTranslator* dbm = units.Dbm())
                sample.inputPowerDbm = dbm->Translate(raw);
            if (const TPowerTranslator* bars = units.Bars())
                sample.inputPowerBars = bars->Translate(raw);
        }
        if (const TIntegerStatus& temperature = head.GetTemperature(); !temperature.IsNotAvailable())
            sample.temperatureCelsius = temperature.GetInteger();
        // Nor are its alarms: the link being down is alarm enough.
        const TLinkHeadAlarms& alarms = head.GetAlarms();
        for (int i = 0; i < alarms.Count(); ++i)
            sample.alarms.emplace_back(alarms.Items(i).Identifier(), alarms.Items(i).Level());
    }
}

std::shared_ptr<TLinkMetrics> TLinkMetricsList::Follow(TConnection& connection, const QString& name)
{
    const TTransport* transport = connection.Transport();
    auto metrics = std::make_shared<TLinkMetrics>(name, transport ? transport->GetDisplayName() : QString());
    connection.AddConnectionListener(metrics);
    // Expired entries are pruned here, so the list does not keep growing as links come and go.
    std::erase_if(FLinks, [](const auto& link) { return link.expired(); });
    FLinks.push_back(metrics);
    return metrics;
}

std::vector<TLinkSample> TLinkMetricsList::Samples() const
{
    std::vector<TLinkSample> samples;
    for (const auto& link : FLinks)
        if (const auto metrics = link.lock())
            samples.push_back(metrics->Sample());
    return samples;
}
