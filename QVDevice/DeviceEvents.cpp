/*
 * Builds attribute events whose set always has room for every attribute up to the class's highest
 * number.
 */
#include "DeviceEvents.h"

const QUuid IAttributeListener::IID{QStringLiteral("{AA23FFC1-8696-11D5-A0E1-00B0D07BC83E}")};

TAttributeEvent::TAttributeEvent(const void* source, TBits attributes)
    : TAttributeEvent(source, std::move(attributes), LastAttribute)
{
}

TAttributeEvent::TAttributeEvent(const void* source, TBits attributes, int maxAttribute)
    : TEventObject(source), FAttributes(std::move(attributes)), FMaxAttribute(maxAttribute)
{
    // For example, a one-bit set grows to two bits for LastAttribute 1. A larger set keeps its
    // extra bits, which IsSet and CountSet ignore.
    if (FAttributes.Size() <= FMaxAttribute)
        FAttributes.SetSize(FMaxAttribute + 1);
}

bool TAttributeEvent::IsSet(int number) const
{
    return number <= FMaxAttribute && FAttributes.Bit(number);
}

int TAttributeEvent::CountSet() const
{
    int count = 0;
    for (int number = 0; number <= FMaxAttribute; ++number)
        count += FAttributes.Bit(number) ? 1 : 0;
    return count;
}
