#pragma once

#include "StatusType.h"

#include <limits>

// A number within a range, such as the internal temperature in °C.
class TIntegerStatus : public TStatusType {
public:
    // Stores the value, cut to the range, and makes the status Valid.
    virtual void SetInteger(qint32 value);
    bool InRange(qint32 value) const { return FMin <= value && value <= FMax; }
    qint32 GetMin() const { return FMin; }
    qint32 GetMax() const { return FMax; }
    qint32 GetInteger() const { return FValue; }
    // An inverted range (min above max) is ignored. The value held stays as it is.
    void SetRange(qint32 min, qint32 max);

    // Takes the state, and the number when it fits this range.
    void Assign(const TStatusType& source) override;
    // Two statuses without a value are equal whatever number they keep.
    bool Equals(const TStatusType& other) const override;
    QString GetText() const override;

protected:
    void StoreInteger(qint32 value) { FValue = value; }

private:
    qint32 FValue = 0;
    qint32 FMax = std::numeric_limits<qint32>::max();
    qint32 FMin = std::numeric_limits<qint32>::min();
};

// The received free-space power in the head's raw units (0 to 10 until the
// model sets its range). A reading above the maximum is kept as it is, so
// that an overload shows how far it goes; one below is raised to the minimum.
class TInputPowerStatus : public TIntegerStatus {
public:
    // The head reports too much input power.
    static constexpr qint32 Overloaded = 1;

    TInputPowerStatus();

    void SetInteger(qint32 value) override;
    bool IsOverloaded() const { return Is(Overloaded); }

    bool Equals(const TStatusType& other) const override;
    QString GetText() const override;

protected:
    bool Accepts(qint32 value) const override;
};
