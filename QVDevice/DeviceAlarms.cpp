/*
 * Keeps a device's alarms. Each alarm stores its level and message and calls back its owning list
 * on every change. The list then recounts the active alarms and broadcasts the change to its
 * listeners. Alarms are made only through NewAlarm, which numbers them from 1.
 */
#include "DeviceAlarms.h"

#include "Exception.h"

#include <algorithm>

namespace {

const char* const unit = "QVDevice/DeviceAlarms";

} // namespace

const QUuid IAlarmListener::IID{QStringLiteral("{9214D2D3-B24C-4A25-9E2A-8960D22A0673}")};

TAlarm::TAlarm(const QString& prefix, int key) : FKey(key)
{
    Assert(key >= 0 && key <= 999, "Key value must be between 0 and 999 inclusive", unit);
    // For example, prefix LH with key 7 gives LH007, and key 12 gives LH012.
    FIdentifier = prefix + QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
}

void TAlarm::Clear(const QString& message)
{
    Change(alCleared, message);
}

void TAlarm::RaiseCritical(const QString& message)
{
    Change(alCritical, message);
}

void TAlarm::RaiseWarning(const QString& message)
{
    Change(alWarning, message);
}

void TAlarm::RaiseInformation(const QString& message)
{
    Change(alInformation, message);
}

void TAlarm::Change(quint8 level, const QString& message)
{
    // The fields are stored before the callback, so a listener reading the alarm sees its new
    // state.
    FActive = level != alCleared;
    FLevel = level;
    FMessage = message;
    if (FOnChange)
        FOnChange(*this);
}

TAlarmList::TAlarmList(QString prefix) : FPrefix(std::move(prefix))
{
}

TAlarmList::~TAlarmList() = default;

TAlarm& TAlarmList::Items(int index) const
{
    Assert(index >= 0 && index < Count(), "Alarm index out of range", unit);
    return *FAlarms[static_cast<size_t>(index)];
}

int TAlarmList::CountAtLevel(quint8 level) const
{
    return static_cast<int>(std::count_if(FAlarms.begin(), FAlarms.end(),
                                          [level](const auto& alarm) { return alarm->Level() == level; }));
}

int TAlarmList::Summary() const
{
    // Severity runs against the level numbers: critical, level 1, reports 3. For example, one
    // warning and one information alarm give 2.
    if (CountAtLevel(alCritical) > 0)
        return 3;
    if (CountAtLevel(alWarning) > 0)
        return 2;
    return CountAtLevel(alInformation) > 0 ? 1 : 0;
}

void TAlarmList::AddAlarmListener(const std::shared_ptr<IAlarmListener>& listener)
{
    FListeners.Add(IAlarmListener::IID, listener);
}

void TAlarmList::RemoveAlarmListener(const IAlarmListener* listener)
{
    FListeners.Remove(IAlarmListener::IID, listener);
}

void TAlarmList::NotifyAlarmListeners(const TAlarmStatusChangedEvent& event) const
{
    FListeners.Broadcast<IAlarmListener>([&](IAlarmListener& listener) { listener.AlarmStatusChanged(event); });
}

TAlarm& TAlarmList::NewAlarm()
{
    FAlarms.push_back(std::make_unique<TAlarm>(FPrefix, Count() + 1));
    TAlarm& alarm = *FAlarms.back();
    // The list cannot be copied, so the captured this stays the list that owns the alarm.
    alarm.SetOnChange([this](TAlarm& changed) { AlarmChanged(changed); });
    return alarm;
}

void TAlarmList::AlarmChanged(TAlarm& alarm)
{
    // Recounted from all alarms each time, so raising an alarm twice at the same level does not
    // count it twice.
    FActiveCount = Count() - CountAtLevel(alCleared);
    NotifyAlarmListeners(TAlarmStatusChangedEvent(alarm));
}
