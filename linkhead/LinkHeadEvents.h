#pragma once

#include "DeviceEvents.h"

// Tells a link head's listeners which of its statuses changed in one cycle.
class TLinkHeadEvent : public TAttributeEvent {
public:
    enum : int {
        atFreeSpaceReceive = 2,
        atFreeSpaceTransmit,
        atFiberReceive,
        atFiberTransmit,
        atTemperature,
        atHeater,
        atTestMode,
        atCableTestResult,
        atActiveSystemTestResult,
        atLoopback,
        atOutputPower,
        atInputPower,
        atAuxiliarySwitch,
        atFirmwareVersion,
        atAuxiliaryText,
        atBuildString,
        atFlashRevision,
    };
    static constexpr int LastAttribute = atFlashRevision;

    static TBits NewAttributeSet() { return TBits(LastAttribute + 1); }

    TLinkHeadEvent(const void* source, TBits attributes);

    // Any of the four signal paths (free-space and fibre, in and out) changed.
    bool ChangesASignalPath() const;
};

class ILinkHeadListener : public IEventListener {
public:
    static const QUuid IID;
    virtual void LinkHeadEvent(const TLinkHeadEvent& event) = 0;
};
