/*
 * Writes decoded values into status objects only when they differ, and collects in one attribute
 * bit set the attributes a message really changed. Each setter compares first and returns false
 * without writing or marking when nothing changes. Otherwise it writes the status and ends in
 * Mark, which sets the bit and returns true. Callers read the collected bits through Attributes
 * once decoding is done.
 */
#include "StatusChanges.h"

#include "LinkHeadEvents.h"

TStatusChanges::TStatusChanges() : FAttributes(TLinkHeadEvent::NewAttributeSet())
{
}

bool TStatusChanges::SetEnumerated(TStatusType& status, qint32 value, int attribute)
{
    if (status.Is(value))
        return false;
    status.SetValue(value);
    return Mark(attribute);
}

bool TStatusChanges::CopySignal(TSignalStatus& target, const TSignalStatus& source, int attribute)
{
    if (target.Equals(source))
        return false;
    target.Assign(source);
    return Mark(attribute);
}

bool TStatusChanges::SetPair(TStatusType& first, TStatusType& second, qint32 value1, qint32 value2,
                             int attribute1, int attribute2)
{
    // The pair counts as unchanged only when both already hold their values; if only one differs,
    // both are written and both attributes marked.
    if (first.Is(value1) && second.Is(value2))
        return false;
    first.SetValue(value1);
    second.SetValue(value2);
    Mark(attribute1);
    return Mark(attribute2);
}

bool TStatusChanges::SetText(TStringStatus& status, const QByteArray& bytes, int attribute)
{
    const QString text = QString::fromLatin1(bytes);
    if (text == status.GetString())
        return false;
    status.SetString(text);
    return Mark(attribute);
}

bool TStatusChanges::SetTemperature(TIntegerStatus& status, quint8 byte, int attribute)
{
    // Every byte from 99 to 255 is the same state, so a status already not available stays
    // unmarked: 99 followed by 150 marks once.
    if (byte >= 99) {
        if (status.IsNotAvailable())
            return false;
        status.SetValue(TStatusType::NotAvailable);
        return Mark(attribute);
    }
    // A status with no value takes the byte even when its stored integer already equals it, so it
    // becomes available and is marked.
    if (!status.IsNotAvailable() && status.GetInteger() == byte)
        return false;
    status.SetInteger(byte);
    return Mark(attribute);
}

bool TStatusChanges::SetInputPower(TInputPowerStatus& status, qint32 reading, bool overloaded, bool measured,
                                   int attribute)
{
    // measured forces a write only while the status is not available; otherwise an equal reading
    // with the same overload flag changes nothing.
    const bool changed = reading != status.GetInteger() || overloaded != status.IsOverloaded() ||
                         (measured && status.IsNotAvailable());
    if (!changed)
        return false;
    status.SetInteger(reading);
    if (overloaded)
        status.SetValue(TInputPowerStatus::Overloaded);
    return Mark(attribute);
}

bool TStatusChanges::SetInputPowerRange(TInputPowerStatus& status, qint32 minimum, qint32 maximum, int attribute)
{
    // Example: minimum 10 with maximum 5 writes nothing; 5..10 sent twice writes and marks only
    // the first time.
    if (minimum > maximum || (status.GetMin() == minimum && status.GetMax() == maximum))
        return false;
    status.SetRange(minimum, maximum);
    return Mark(attribute);
}

bool TStatusChanges::Mark(int attribute)
{
    FAttributes.SetBit(attribute);
    return true;
}
