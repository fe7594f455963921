/*
 * Supplies the process-wide time source and the Qt-based one behind it. Current returns whatever
 * SetCurrent installed, else a system source built on first use. The system source drives each
 * TTimer through one hidden QTimer child that it finds again by object name.
 */
#include "TimeSource.h"

#include "Timer.h"

#include <QTimer>

namespace {

TSystemTimeSource& SystemSource()
{
    static TSystemTimeSource source;
    return source;
}

TTimeSource* currentSource = nullptr;

const char* const backendName = "zentrel-timer-backend";

// Only direct children with the fixed object name are searched, so other QTimers the timer owns
// are never picked up.
QTimer* BackendOf(TTimer* timer)
{
    return timer->findChild<QTimer*>(QLatin1String(backendName), Qt::FindDirectChildrenOnly);
}

} // namespace

TTimeSource& TTimeSource::Current()
{
    return currentSource ? *currentSource : SystemSource();
}

void TTimeSource::SetCurrent(TTimeSource* source)
{
    currentSource = source;
}

QDateTime TSystemTimeSource::Now() const
{
    return QDateTime::currentDateTime();
}

void TSystemTimeSource::Schedule(TTimer* timer, int intervalMs)
{
    QTimer* backend = BackendOf(timer);
    if (!backend) {
        // The backend is made once per timer and reused by later calls; parenting it to the timer
        // deletes it with the timer.
        backend = new QTimer(timer);
        backend->setObjectName(QLatin1String(backendName));
        backend->setTimerType(Qt::PreciseTimer);
        QObject::connect(backend, &QTimer::timeout, timer, &TTimer::Fire);
    }
    backend->start(intervalMs);
}

void TSystemTimeSource::Cancel(TTimer* timer)
{
    if (QTimer* backend = BackendOf(timer))
        backend->stop();
}
