#pragma once

#include <QBitArray>

// A growable set of small non-negative numbers, such as the attribute numbers
// a message changed. Reading outside the set answers false; setting a number
// beyond its end grows it.
class TBits {
public:
    TBits() = default;
    explicit TBits(int size);

    int Size() const { return static_cast<int>(FBits.size()); }
    // New bits are clear; shrinking drops the bits beyond the new end.
    void SetSize(int size);
    bool Bit(int index) const;
    // A negative index is ignored.
    void SetBit(int index, bool value = true);
    // Grows to the other set's size when smaller and sets every bit set there.
    void Include(const TBits& other);
    // Clears every bit, keeping the size.
    void ClearAll() { FBits.fill(false); }
    int CountSet() const { return static_cast<int>(FBits.count(true)); }

    bool operator==(const TBits& other) const = default;

private:
    QBitArray FBits;
};
