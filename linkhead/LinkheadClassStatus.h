#pragma once

#include "StatusType.h"

#include <initializer_list>

// The subclass of a link head, read together with its device class c: which
// subclasses are valid, the line rate and the product name ("Vorda Series
// 155") all follow from the pair.
class TLinkheadClassStatus : public TDeviceSubclassStatus {
public:
    using TDeviceSubclassStatus::TDeviceSubclassStatus;

    // Line rates of the pair; at most one holds.
    bool Is20() const;
    bool Is52() const;
    bool Is155() const;
    bool Is622() const;
    bool Is1G25() const;
    bool Is2G5() const;
    bool Is1G42() const;

    // Same subclass and an equal device class.
    bool Equals(const TStatusType& other) const override;
    // Series and rate as the vendor branding names them.
    QString GetText() const override;

protected:
    // With an unknown device class nothing is accepted, not even NotAvailable.
    bool Accepts(qint32 value) const override;

private:
    // (c, s) matches (deviceClass, one of subclasses)
    bool IsPair(qint32 deviceClass, std::initializer_list<qint32> subclasses) const;
    // (c, s) matches (3 to 8, subclass)
    bool IsSeriesPair(qint32 subclass) const;
    QString SeriesName() const;
    // Null when the pair has no known rate.
    QString RateText() const;
};
