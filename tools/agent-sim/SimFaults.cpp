/*
 * Simulates a link that loses, delays and duplicates messages in each direction. Drawn builds two
 * fate functions that share one seeded generator. A faulty path asks its fate for one delay per
 * surviving copy of a message and queues a copy under each due time. It hands due copies to
 * Deliver and re-arms its timer for the next one.
 */
#include "SimFaults.h"

#include "TimeSource.h"
#include "Timer.h"

#include <QRandomGenerator>

TSimFates TSimFates::Drawn(const TSimFaultOptions& options)
{
    const auto random = std::make_shared<QRandomGenerator>(options.Seed);
    const auto fate = [random, options](double loss) {
        return [random, options, loss] {
            QList<int> delays;
            // Duplicate is a probability: at 0.1 about one message in ten gets a second copy. Each
            // copy is then lost on its own, so the list may be empty.
            const int copies = random->generateDouble() < options.Duplicate ? 2 : 1;
            for (int copy = 0; copy < copies; ++copy) {
                if (random->generateDouble() >= loss)
                    delays << static_cast<int>(random->bounded(options.DelayMaxMs + 1));
            }
            return delays;
        };
    };
    // Both directions draw from one generator in call order, so the faults drawn depend on how the
    // two paths' calls interleave.
    return {fate(options.LossIn), fate(options.LossOut)};
}

TSimFaultyPath::TSimFaultyPath(TSimFate fate) : FFate(std::move(fate)), FTimer(std::make_unique<TTimer>())
{
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer([this] { DeliverDue(); });
}

TSimFaultyPath::~TSimFaultyPath() = default;

void TSimFaultyPath::Pass(const QByteArray& message)
{
    const QDateTime now = TTimeSource::Current().Now();
    for (const int delay : FFate())
        FWaiting.emplace(now.addMSecs(delay), message);
    // Copies with zero delay are delivered at once, within the Pass call.
    DeliverDue();
}

void TSimFaultyPath::DeliverDue()
{
    // Disabled first so the timer runs again only while copies remain.
    FTimer->SetEnabled(false);
    const QDateTime now = TTimeSource::Current().Now();
    // Each copy is removed before Deliver runs.
    while (!FWaiting.empty() && FWaiting.begin()->first <= now) {
        const QByteArray message = FWaiting.begin()->second;
        FWaiting.erase(FWaiting.begin());
        if (Deliver)
            Deliver(message);
    }
    if (FWaiting.empty())
        return;
    // At least 1 ms; a copy due 250 ms from now gives an interval of 250.
    FTimer->SetInterval(static_cast<int>(qMax<qint64>(1, now.msecsTo(FWaiting.begin()->first))));
    FTimer->SetEnabled(true);
}
