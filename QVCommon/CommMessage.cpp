/*
 * Stamps each message with the time of TTimeSource::Current when it is made. The byte queue is
 * kept as one array plus a read index that only moves forward until the queue drains.
 */
#include "CommMessage.h"

#include "Exception.h"
#include "TimeSource.h"

TCommMessage::TCommMessage(TCommBytes data, quint8 address)
    : TCommMessage(std::move(data), address, Stamp())
{
}

TCommMessage::TCommMessage(TCommBytes data, quint8 address, TTimeStamp stamp)
    : TimeStamp(stamp), Address(address), Data(std::move(data))
{
}

TTimeStamp TCommMessage::Stamp()
{
    return ToTimeStamp(TTimeSource::Current().Now());
}

void TByteQueue::PushBytes(const TCommBytes& bytes)
{
    if (NotEmpty()) {
        FBytes.append(bytes);
    } else {
        // Assigning into an empty queue shares the caller's array instead of copying it, and
        // restarts the read index.
        FBytes = bytes;
        FHead = 0;
    }
}

quint8 TByteQueue::Pop()
{
    Assert(NotEmpty(), "Pop from an empty byte queue", "QVCommon/CommMessage");
    const auto byte = static_cast<quint8>(FBytes.at(FHead++));
    // Taking the last byte releases the array, so the read index never grows past what is pending.
    if (!NotEmpty())
        Clear();
    return byte;
}

TCommBytes TByteQueue::PopAll()
{
    // With nothing taken yet, the whole array moves out uncopied; otherwise only the untaken tail
    // is copied.
    TCommBytes bytes = FHead == 0 ? std::exchange(FBytes, {}) : FBytes.sliced(FHead);
    Clear();
    return bytes;
}

void TByteQueue::Clear()
{
    FBytes.clear();
    FHead = 0;
}
