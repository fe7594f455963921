/*
 * Integer statuses bound to a range: the plain one cuts every value to the range, while input
 * power only raises it to the minimum, so an overload reading past the maximum survives and can be
 * shown against it.
 */
#include "NumberStatus.h"

#include "Translation.h"

#include <algorithm>

void TIntegerStatus::SetInteger(qint32 value)
{
    // Range 0 to 10: 15 is stored as 10, -2 as 0.
    FValue = std::clamp(value, FMin, FMax);
    SetValue(Valid);
}

void TIntegerStatus::SetRange(qint32 min, qint32 max)
{
    if (min > max)
        return;
    FMin = min;
    FMax = max;
}

void TIntegerStatus::Assign(const TStatusType& source)
{
    SetValue(source.GetValue());
    const auto* number = dynamic_cast<const TIntegerStatus*>(&source);
    if (number && InRange(number->FValue))
        FValue = number->FValue;
}

bool TIntegerStatus::Equals(const TStatusType& other) const
{
    const auto* number = dynamic_cast<const TIntegerStatus*>(&other);
    if (!number)
        return false;
    return (IsNotAvailable() && number->IsNotAvailable()) || number->FValue == FValue;
}

QString TIntegerStatus::GetText() const
{
    return IsNotAvailable() ? TStatusType::GetText() : QString::number(FValue);
}

TInputPowerStatus::TInputPowerStatus()
{
    SetRange(0, 10);
}

void TInputPowerStatus::SetInteger(qint32 value)
{
    // Range 0 to 10: 14 stays 14, -3 becomes 0.
    StoreInteger(std::max(value, GetMin()));
    SetValue(Valid);
}

bool TInputPowerStatus::Equals(const TStatusType& other) const
{
    return dynamic_cast<const TInputPowerStatus*>(&other) && TIntegerStatus::Equals(other);
}

QString TInputPowerStatus::GetText() const
{
    if (!IsOverloaded())
        return TIntegerStatus::GetText();
    // Example: reading 14 with maximum 10 shows "Overloaded: 14/10" before translation.
    return Tr("Overloaded: ") + QString::number(GetInteger()) + QLatin1Char('/') + QString::number(GetMax());
}

bool TInputPowerStatus::Accepts(qint32 value) const
{
    return TIntegerStatus::Accepts(value) || value == Overloaded;
}
