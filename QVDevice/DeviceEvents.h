#pragma once

#include "Bits.h"
#include "QVEvents.h"

// Tells a device's listeners which of its attributes (statuses) changed.
class TAttributeEvent : public TEventObject {
public:
    enum : int { atConnection = 0, atIdentity = 1 };
    static constexpr int LastAttribute = atIdentity;

    // A clear set with room for every attribute of this class.
    static TBits NewAttributeSet() { return TBits(LastAttribute + 1); }

    // A smaller set is grown to hold every attribute of the class.
    TAttributeEvent(const void* source, TBits attributes);

    // The highest attribute number of the event's class.
    int MaxAttribute() const { return FMaxAttribute; }
    // False for numbers outside 0..MaxAttribute.
    bool IsSet(int number) const;
    // Set bits among 0..MaxAttribute.
    int CountSet() const;
    const TBits& Attributes() const { return FAttributes; }

protected:
    TAttributeEvent(const void* source, TBits attributes, int maxAttribute);

private:
    TBits FAttributes;
    int FMaxAttribute;
};

class IAttributeListener : public IEventListener {
public:
    static const QUuid IID;
    virtual void AttributeEvent(const TAttributeEvent& event) = 0;
};
