/*
 * Builds link head events on the attribute bit set and tests them for signal changes.
 */
#include "LinkHeadEvents.h"

const QUuid ILinkHeadListener::IID{QStringLiteral("{1BBCD575-9760-11D5-A0E5-00B0D07BC83E}")};

TLinkHeadEvent::TLinkHeadEvent(const void* source, TBits attributes)
    : TAttributeEvent(source, std::move(attributes), LastAttribute)
{
}

bool TLinkHeadEvent::ChangesASignalPath() const
{
    // The four signal attributes must stay consecutive, 2 to 5.
    for (int attribute = atFreeSpaceReceive; attribute <= atFiberTransmit; ++attribute)
        if (IsSet(attribute))
            return true;
    return false;
}
