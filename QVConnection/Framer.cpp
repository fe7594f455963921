#include "Framer.h"

#include "BasicFramer.h"
#include "FutureFramer.h"
#include "StandardFramer.h"

#include <QScopeGuard>

#include <algorithm>

TFramer::TFramer(QObject* owner, quint8 startByte, int leadLength, quint8 endByte)
    : QObject(owner),
      FStartByte(static_cast<char>(startByte)),
      FLeadLength(leadLength),
      FEndByte(static_cast<char>(endByte))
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
    DoBadFrame();
}

void TFramer::Receive(const TCommBytes& bytes)
{
    if (FReceiving) { // a handler's bytes come after those in hand
        FInput.append(bytes);
        return;
    }
    Read(bytes, false);
}

bool TFramer::DropUnfinishedFrame()
{
    // While receiving, the frame's bytes are still being read.
    if (FReceiving || !InFrame())
        return false;
    return Read({}, true);
}

bool TFramer::Read(const TCommBytes& bytes, bool dropUnfinished)
{
    FReceiving = true;
    const auto done = qScopeGuard([this] {
        KeepUnfinishedFrame();
        FReceiving = false;
    });
    FBatchStamp.reset();
    if (FState == Hunt)
        FInput.clear();
    FReadTo = FInput.size();
    const qsizetype batchStart = FReadTo;
    FInput.append(bytes);
    bool reported = false;
    if (dropUnfinished) {
        FPos = FInput.size() - 1;
        reported = Fail();
        ++FPos; // from the byte after its start byte
    } else {
        FPos = FReadTo;
    }
    for (;; ++FPos) {
        for (; FPos < FInput.size(); ++FPos) {
            if (FState == Hunt) {
                // What lies between frames is passed over in one step.
                const qsizetype start = FInput.indexOf(FStartByte, FPos);
                if (start < 0) {
                    FPos = FInput.size();
                    break;
                }
                FPos = FStart = start;
                FFrameQuiet = FPos < FReadTo;
            }
            Step(static_cast<quint8>(FInput.at(FPos)));
            if (FLeadBroken && FState != Hunt && Taken() == FLeadLength)
                FLeadBroken = false;
        }
        // A frame whose length byte was spoiled reads on into the frames
        // after it and would hold them until it breaks, maybe seconds later;
        // a whole good frame among its bytes shows at once that it is broken.
        // Earlier batches held none, so only an end byte of this batch can
        // have completed one.
        if (FState == Hunt || !QByteArrayView(FInput).sliced(batchStart).contains(FEndByte) || !HoldsWholeFrame())
            break;
        FPos = FInput.size() - 1;
        Fail();
    }
    return reported;
}

bool TFramer::HoldsWholeFrame() const
{
    const QByteArrayView taken = QByteArrayView(FInput).sliced(FStart);
    for (qsizetype at = taken.indexOf(FStartByte, 1); at > 0; at = taken.indexOf(FStartByte, at + 1)) {
        if (StartsWholeFrame(taken.sliced(at)))
            return true;
    }
    return false;
}

QByteArrayView TFramer::TakeRun(qsizetype count)
{
    const QByteArrayView run = QByteArrayView(FInput).sliced(FPos, std::min(count, FInput.size() - FPos));
    FPos += run.size() - 1;
    return run;
}

void TFramer::KeepUnfinishedFrame()
{
    if (FState == Hunt) {
        FInput.clear();
    } else if (FStart > 0) {
        FInput = FInput.sliced(FStart);
        FStart = 0;
    }
}

bool TFramer::Fail()
{
    const bool inLead = Taken() <= FLeadLength;
    const bool quiet = FFrameQuiet || (inLead && FLeadBroken);
    if (quiet) {
        FState = Hunt;
    } else {
        Reset();
        FLeadBroken = inLead;
    }
    FReadTo = std::max(FReadTo, FPos + 1);
    FPos = FStart; // reading goes on from the byte after the start byte
    return !quiet;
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

void TFramer::QueueMessage(TCommBytes data, quint8 address)
{
    if (!FBatchStamp)
        FBatchStamp = TCommMessage::Stamp();
    FMessages.push_back(std::make_unique<TCommMessage>(std::move(data), address, *FBatchStamp));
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
