#pragma once

#include "Bits.h"
#include "LinkHeadStatus.h"
#include "NumberStatus.h"

// The attributes one message changed, and the update rules the decoders
// share: a status is written only when the new value differs, and only a
// real change marks its attribute. Each rule says whether it changed.
class TStatusChanges {
public:
    TStatusChanges();

    const TBits& Attributes() const { return FAttributes; }

    bool SetEnumerated(TStatusType& status, qint32 value, int attribute);
    bool CopySignal(TSignalStatus& target, const TSignalStatus& source, int attribute);
    // Two statuses that change together: both marked when either differs.
    bool SetPair(TStatusType& first, TStatusType& second, qint32 value1, qint32 value2, int attribute1,
                 int attribute2);
    // Each byte becomes the character with its code.
    bool SetText(TStringStatus& status, const QByteArray& bytes, int attribute);
    // A byte of 99 or more means the head has no reading.
    bool SetTemperature(TIntegerStatus& status, quint8 byte, int attribute);
    // measured: the reading comes with the message, so a status without a
    // value takes it even when it equals the number the status keeps.
    bool SetInputPower(TInputPowerStatus& status, qint32 reading, bool overloaded, bool measured, int attribute);
    // The head's own bounds of its readings; an inverted range is ignored.
    bool SetInputPowerRange(TInputPowerStatus& status, qint32 minimum, qint32 maximum, int attribute);
    // For a change made elsewhere; always true.
    bool Mark(int attribute);

private:

    TBits FAttributes;
};
