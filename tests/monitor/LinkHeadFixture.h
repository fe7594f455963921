#pragma once

#include "LinkHead.h"
#include "LinkHeadState.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

// A model whose statuses the test sets, which accepts the modes the test
// allows and writes down each mode it is asked for ("loopback 4", "test 3").
class TModesState : public TLinkHeadState {
public:
    using TLinkHeadState::TLinkHeadState;

    bool IsAllowed(const TStatusType& requested) override { return !allowed || allowed(requested); }
    bool SetTestMode(const TTestModeStatus& requested) override
    {
        asked << QStringLiteral("test %1").arg(requested.GetValue());
        return true;
    }
    bool SetLoopback(const TLoopbackStatus& requested) override
    {
        asked << QStringLiteral("loopback %1").arg(requested.GetValue());
        return true;
    }

    // Unset: every mode is allowed.
    std::function<bool(const TStatusType&)> allowed;
    QStringList asked;
};

// A link head of a chosen model, with no line: the test sets its statuses
// and announces them as a completed cycle would.
class THeadFixture {
public:
    // Class 2/1: a 155 (bars and dBm); 1/2: a 622 (bars only); 0/0: no model.
    explicit THeadFixture(qint32 deviceClass = 2, qint32 subclass = 1)
    {
        head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, deviceClass, subclass));
        auto state = std::make_shared<TModesState>(head);
        modes = state.get();
        head.SetState(state);
    }

    // Sets an enumerated status (by its attribute number) without announcing it.
    void Set(int attribute, qint32 value) { Status(attribute).SetValue(value); }
    void SetInteger(int attribute, qint32 value)
    {
        auto& status = static_cast<TIntegerStatus&>(Status(attribute));
        status.SetInteger(value);
    }
    void Announce(std::initializer_list<int> attributes)
    {
        TBits changed = TLinkHeadEvent::NewAttributeSet();
        for (int attribute : attributes)
            changed.SetBit(attribute);
        head.NotifyLinkHeadListeners(TLinkHeadEvent(&head, changed));
    }
    void SetAndAnnounce(int attribute, qint32 value)
    {
        Set(attribute, value);
        Announce({attribute});
    }
    // One status with an input power reading and a temperature.
    void TellReadings(qint32 raw, qint32 celsius)
    {
        SetInteger(TLinkHeadEvent::atInputPower, raw);
        head.GetTemperature().SetRange(-50, 80);
        SetInteger(TLinkHeadEvent::atTemperature, celsius);
        Announce({TLinkHeadEvent::atInputPower, TLinkHeadEvent::atTemperature});
    }
    // The connection event of a line that closed or a head that fell silent.
    void GoDown(quint8 kind) { head.ConnectionEvent(TConnectionEvent(nullptr, kind, TDeviceClassStatus::UnknownProduct, 0)); }

    TStatusType& Status(int attribute)
    {
        using E = TLinkHeadEvent;
        switch (attribute) {
        case E::atFreeSpaceReceive: return head.GetFreeSpaceReceive();
        case E::atFreeSpaceTransmit: return head.GetFreeSpaceTransmit();
        case E::atFiberReceive: return head.GetFiberReceive();
        case E::atFiberTransmit: return head.GetFiberTransmit();
        case E::atTemperature: return head.GetTemperature();
        case E::atHeater: return head.GetHeater();
        case E::atTestMode: return head.GetTestMode();
        case E::atCableTestResult: return head.GetCableTestResult();
        case E::atActiveSystemTestResult: return head.GetActiveSystemTestResult();
        case E::atLoopback: return head.GetLoopback();
        case E::atOutputPower: return head.GetOutputPower();
        default: return head.GetInputPower();
        }
    }

    TLinkHead head;
    TModesState* modes; // owned by the head
};
