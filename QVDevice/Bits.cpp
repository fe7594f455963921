/*
 * Wraps a QBitArray so that a negative size becomes zero, reads out of range answer false, and
 * writes past the end grow the array.
 */
#include "Bits.h"

#include <algorithm>

TBits::TBits(int size) : FBits(std::max(size, 0))
{
}

void TBits::SetSize(int size)
{
    FBits.resize(std::max(size, 0));
}

bool TBits::Bit(int index) const
{
    return index >= 0 && index < Size() && FBits.testBit(index);
}

void TBits::SetBit(int index, bool value)
{
    if (index < 0)
        return;
    // For example, setting bit 9 of a four-bit set grows it to ten bits.
    if (index >= Size())
        SetSize(index + 1);
    FBits.setBit(index, value);
}

void TBits::Include(const TBits& other)
{
    if (Size() < other.Size())
        SetSize(other.Size());
    for (int i = 0; i < other.Size(); ++i)
        if (other.Bit(i))
            FBits.setBit(i);
}
