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
    FBytes.insert(FBytes.end(), bytes.cbegin(), bytes.cend());
}

quint8 TByteQueue::Pop()
{
    Assert(NotEmpty(), "Pop from an empty byte queue", "QVCommon/CommMessage");
    const quint8 byte = FBytes.front();
    FBytes.pop_front();
    return byte;
}

TCommBytes TByteQueue::PopAll()
{
    TCommBytes bytes(Count(), Qt::Uninitialized);
    std::copy(FBytes.cbegin(), FBytes.cend(), bytes.begin());
    FBytes.clear();
    return bytes;
}
