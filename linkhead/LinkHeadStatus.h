#pragma once

#include "StatusType.h"

#include <span>

// A status whose values 1..n each have a translated name.
class TEnumeratedStatus : public TStatusType {
public:
    // Same class and same state.
    bool Equals(const TStatusType& other) const override;
    QString GetText() const override;

protected:
    // names[i] is the message id of value i + 1.
    explicit TEnumeratedStatus(std::span<const char* const> names) : FNames(names) {}
    bool Accepts(qint32 value) const override;

private:
    std::span<const char* const> FNames;
};

class TSignalStatus : public TEnumeratedStatus {
public:
    enum : qint32 { DataSignal = 1, IdleSignal, TestSignal, UnknownSignal, NoSignal };
    TSignalStatus();
};

class TLoopbackStatus : public TEnumeratedStatus {
public:
    enum : qint32 { DataPassthrough = 1, LocalLoopback, LocalAirLoopback, RemoteLoopback, LoopbackTransition };
    // A requested loopback for the mode commands holds its value from the start.
    explicit TLoopbackStatus(qint32 value = NotAvailable);
};

class TTestModeStatus : public TEnumeratedStatus {
public:
    enum : qint32 { DataMode = 1, TestMode, CableTestMode, ActiveSystemTestMode, TestTransition };
    explicit TTestModeStatus(qint32 value = NotAvailable);
};

class TTestResultStatus : public TEnumeratedStatus {
public:
    enum : qint32 { NotTesting = 1, TestPassed, TestFailed };
    TTestResultStatus();
};

class TSwitchStatus : public TEnumeratedStatus {
public:
    enum : qint32 { SwitchOn = 1, SwitchOff, SwitchingOn, SwitchingOff };
    TSwitchStatus();
};

class TOutputPowerStatus : public TEnumeratedStatus {
public:
    enum : qint32 { HighPower = 1, LowPower };
    TOutputPowerStatus();
};
