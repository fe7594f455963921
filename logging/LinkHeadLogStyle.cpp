#include "LinkHeadLogStyle.h"

#include "LinkHead.h"
#include "Translation.h"

std::unique_ptr<TLogEntry> TTinyLinkHeadLogStyle::CreateEntry(QObject* source)
{
    auto* linkHead = qobject_cast<TLinkHead*>(source);
    // A head tells its power range before its first reading; a 0 logged
    // then would chart as a loss of signal at every connection.
    if (!linkHead || linkHead->GetInputPower().IsNotAvailable())
        return nullptr;
    auto entry = std::make_unique<TLogEntry>(TimeStampToDateTime(linkHead->GetLastUpdate()));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(linkHead->GetInputPower().GetInteger()));
    entry->AddChild(std::make_shared<TIntegerDataEntry>(linkHead->GetAlarms().Summary()));
    return entry;
}

TDataEntryRef TTinyLinkHeadLogStyle::GetMetaData()
{
    // The titles are part of the file format and stay English.
    auto meta = std::make_shared<TMetaDataEntry>();
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Free-Space Input Power")));
    meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Alarm Level")));
    return meta;
}

TTiny2LinkHeadLogStyle::TTiny2LinkHeadLogStyle(const TLinkHead* linkHead) : FLinkHead(linkHead)
{
    if (!FLinkHead)
        throw Exception(Tr("linkHead argument must not be NIL."));
}

TDataEntryRef TTiny2LinkHeadLogStyle::GetMetaData()
{
    TDataEntryRef meta = TTinyLinkHeadLogStyle::GetMetaData();
    meta->AddChild(std::make_shared<TIntegerDataEntry>(FLinkHead->GetDeviceClass().GetValue()));
    meta->AddChild(std::make_shared<TIntegerDataEntry>(FLinkHead->GetSubclass().GetValue()));
    return meta;
}
