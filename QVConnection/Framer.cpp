#include "Framer.h"

#include "BasicFramer.h"
#include "FutureFramer.h"
#include "StandardFramer.h"

TFramer::TFramer(QObject* owner)
    : QObject(owner)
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
    FBody.PopAll();
    DoBadFrame();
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
    FMessages.push_back(std::make_unique<TCommMessage>(data, address));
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
