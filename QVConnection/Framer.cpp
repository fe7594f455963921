#include "Framer.h"

#include "BasicFramer.h"
#include "FutureFramer.h"
#include "StandardFramer.h"

TFramer::TFramer(QObject* owner, int leadLength)
    : QObject(owner), FLeadLength(leadLength)
{
}

TFramer::~TFramer() = default;

std::unique_ptr<TCommMessage> TFramer::CreateMessage(const TCommBytes& bytes) const
{
    return std::make_unique<TCommMessage>(bytes);
}

std::unique_ptr<TCommMessage> TFramer::NextMessage()
{
    if (FMessages.empty())
        return nullptr;
    std::unique_ptr<TCommMessage> message = std::move(FMessages.front());
    FMessages.pop_front();
    return message;
}

void TFramer::SetStandby(bool standby)
{
    FStandby = standby;
    DropOldMessages();
}

void TFramer::DropOldMessages()
{
    while (FStandby && FMessages.size() > StandbyMessages)
        FMessages.pop_front();
}

void TFramer::SetDeviceClass(qint32 deviceClass, qint32 deviceSubclass)
{
    if (deviceClass == FDeviceClass && deviceSubclass == FDeviceSubclass)
        return;
    FDeviceClass = deviceClass;
    FDeviceSubclass = deviceSubclass;
    DoDeviceClassChange();
}

void TFramer::Reset()
{
    FState = Hunt;
    SetDeviceClass(NoDeviceClass, 0);
    FFrame.resize(0);
    DoBadFrame();
}

void TFramer::Receive(const TCommBytes& bytes)
{
    FBatchStamp.reset();
    for (const char byte : bytes)
        Take(static_cast<quint8>(byte));
}

void TFramer::Take(quint8 byte)
{
    if (FState == Hunt) {
        FFrame.resize(0);
        FFrameQuiet = FRereading > 0;
    }
    FFrame.append(static_cast<char>(byte));
    Step(byte);
    if (FState != Hunt && FFrame.size() == FLeadLength)
        FLeadBroken = false;
}

void TFramer::Fail()
{
    const TCommBytes taken = std::exchange(FFrame, {});
    const bool inLead = taken.size() <= FLeadLength;
    if (FFrameQuiet || (inLead && FLeadBroken)) {
        FState = Hunt;
    } else {
        Reset();
        FLeadBroken = inLead;
    }
    ++FRereading;
    for (qsizetype i = 1; i < taken.size(); ++i)
        Take(static_cast<quint8>(taken[i]));
    --FRereading;
}

void TFramer::DoGoodFrame()
{
    if (onGoodFrame)
        onGoodFrame(*this);
}

void TFramer::DoBadFrame()
{
    if (onBadFrame)
        onBadFrame(*this);
}

void TFramer::DoDeviceClassChange()
{
    if (onDeviceClassChange)
        onDeviceClassChange(*this);
}

void TFramer::QueueMessage(const TCommBytes& data, quint8 address)
{
    if (!FBatchStamp)
        FBatchStamp = TCommMessage::Stamp();
    FMessages.push_back(std::make_unique<TCommMessage>(data, address, *FBatchStamp));
    DropOldMessages();
}

TFramer* TFramerFactory::CreateFramer(QObject* owner, int kind)
{
    switch (kind) {
    case fkStandard:
        return new TStandardFramer(owner);
    case fkBasic:
        return new TBasicFramer(owner);
    case fkFuture:
        return new TFutureFramer(owner);
    default:
        return nullptr;
    }
}
