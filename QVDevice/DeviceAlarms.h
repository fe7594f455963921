#pragma once

#include "QVEvents.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum TAlarmLevel : quint8 { alCleared = 0, alCritical = 1, alWarning = 2, alInformation = 3 };

// A named condition of a device with a level and the text of its last change.
class TAlarm {
public:
    // key 0 to 999; the identifier is the prefix and the key in at least three digits.
    TAlarm(const QString& prefix, int key);
    TAlarm(const TAlarm&) = delete;
    TAlarm& operator=(const TAlarm&) = delete;

    // Each stores the message and reports the change, even at the same level.
    void Clear(const QString& message);
    void RaiseCritical(const QString& message);
    void RaiseWarning(const QString& message);
    void RaiseInformation(const QString& message);

    bool IsActive() const { return FActive; }
    int Key() const { return FKey; }
    const QString& Identifier() const { return FIdentifier; }
    quint8 Level() const { return FLevel; }
    const QString& Message() const { return FMessage; }

    // Set by the owning list.
    void SetOnChange(std::function<void(TAlarm&)> handler) { FOnChange = std::move(handler); }

private:
    void Change(quint8 level, const QString& message);

    bool FActive = false;
    int FKey;
    QString FIdentifier;
    quint8 FLevel = alCleared;
    QString FMessage;
    std::function<void(TAlarm&)> FOnChange;
};

// One alarm changed; Source is that alarm.
class TAlarmStatusChangedEvent : public TEventObject {
public:
    explicit TAlarmStatusChangedEvent(const TAlarm& alarm) : TEventObject(&alarm), FAlarm(alarm) {}
    const TAlarm& Alarm() const { return FAlarm; }

private:
    const TAlarm& FAlarm;
};

class IAlarmListener : public IEventListener {
public:
    static const QUuid IID;
    virtual void AlarmStatusChanged(const TAlarmStatusChangedEvent& event) = 0;
};

// The fixed alarms of a device, numbered from 1 in the order they were made,
// and the listeners told of each change.
class TAlarmList {
public:
    explicit TAlarmList(QString prefix);
    virtual ~TAlarmList();
    TAlarmList(const TAlarmList&) = delete;
    TAlarmList& operator=(const TAlarmList&) = delete;

    int Count() const { return static_cast<int>(FAlarms.size()); }
    // index 0 to Count() - 1.
    TAlarm& Items(int index) const;
    // Alarms raised at any level.
    int ActiveCount() const { return FActiveCount; }
    int CountAtLevel(quint8 level) const;
    // 3 if any alarm is critical, else 2 for a warning, 1 for information, 0.
    int Summary() const;

    void AddAlarmListener(const std::shared_ptr<IAlarmListener>& listener);
    void RemoveAlarmListener(const IAlarmListener* listener);
    void NotifyAlarmListeners(const TAlarmStatusChangedEvent& event) const;

protected:
    // Makes the next alarm, with the key Count() + 1.
    TAlarm& NewAlarm();

private:
    void AlarmChanged(TAlarm& alarm);

    std::vector<std::unique_ptr<TAlarm>> FAlarms;
    int FActiveCount = 0;
    TEventListenerList FListeners;
    QString FPrefix;
};
