/*
 * Implements the status value types. Every change of state goes through SetValue, which asks the
 * virtual Accepts, so each class decides which states it can hold. TStringStatus adds a text
 * beside the state. The device class and subclass statuses compare equal only to their own class.
 */
#include "StatusType.h"

#include "Translation.h"

// A rejected value is dropped silently and the old state stays.
void TStatusType::SetValue(qint32 value)
{
    if (Accepts(value))
        FState = value;
}

// Goes through SetValue, so the target's Accepts decides: a source holding 254 leaves a plain
// TStatusType unchanged.
void TStatusType::Assign(const TStatusType& source)
{
    SetValue(source.FState);
}

bool TStatusType::Equals(const TStatusType& other) const
{
    return other.FState == FState;
}

QString TStatusType::GetText() const
{
    if (IsNotAvailable())
        return Tr("Not Available");
    return QStringLiteral("Error! Forbidden state.");
}

// The base class holds only NotAvailable (0) and Valid (-1).
bool TStatusType::Accepts(qint32 value) const
{
    return value == NotAvailable || value == Valid;
}

void TStringStatus::SetString(const QString& text)
{
    if (!IsValidString(text))
        return;
    // Stored first, so the state turns Valid with the new text already in place.
    FText = text;
    SetValue(Valid);
}

bool TStringStatus::IsValidString(const QString&) const
{
    return true;
}

void TStringStatus::Assign(const TStatusType& source)
{
    // The state is taken from any status. The text is taken only from a string status, and only if
    // this class accepts it.
    SetValue(source.GetValue());
    const auto* text = dynamic_cast<const TStringStatus*>(&source);
    if (text && IsValidString(text->FText))
        FText = text->FText;
}

bool TStringStatus::Equals(const TStatusType& other) const
{
    const auto* text = dynamic_cast<const TStringStatus*>(&other);
    if (!text)
        return false;
    // Two statuses that are both NotAvailable are equal whatever text they keep. Otherwise only
    // the texts are compared.
    return (IsNotAvailable() && text->IsNotAvailable()) || text->FText == FText;
}

QString TStringStatus::GetText() const
{
    return IsNotAvailable() ? TStatusType::GetText() : FText;
}

TDeviceClassStatus::TDeviceClassStatus()
{
    // Starts at 254 rather than NotAvailable (0), because 0 is a real class here.
    SetValue(UnknownProduct);
}

bool TDeviceClassStatus::IsSeriesClass() const
{
    return GetValue() >= 3 && GetValue() <= 8;
}

bool TDeviceClassStatus::Equals(const TStatusType& other) const
{
    return dynamic_cast<const TDeviceClassStatus*>(&other) && TStatusType::Equals(other);
}

QString TDeviceClassStatus::GetText() const
{
    switch (GetValue()) {
    case 0:
        return VendorTr("Zentrel");
    case 1:
    case 2:
    case 3:
        return VendorTr("Vorda Series");
    case 4:
        return VendorTr("Quenra");
    case 5:
        return VendorTr("Rivasse");
    case 6:
    case 7:
        return VendorTr("Sotrel");
    case 8:
        return VendorTr("Tamrix");
    default:
        // Not a product name, so the program's own catalogue translates it.
        return Tr("none / unknown product");
    }
}

bool TDeviceClassStatus::Accepts(qint32 value) const
{
    // Accepts 0 to 8 and 254. A value such as 9 or -1 leaves the state unchanged.
    return (value >= 0 && value <= 8) || value == UnknownProduct;
}

bool TDeviceSubclassStatus::Equals(const TStatusType& other) const
{
    return dynamic_cast<const TDeviceSubclassStatus*>(&other) && TStatusType::Equals(other);
}
