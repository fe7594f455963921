/*
 * Builds the axes of input power charts and picks the unit a link head shows readings in. That is
 * dBm when a dBm translator was created, else bars when a bars translator was, else the raw
 * reading.
 */
#include "ChartScale.h"

#include "LinkheadClassStatus.h"
#include "PowerTrans.h"
#include "Translation.h"

TChartScale DefaultChartScale()
{
    return {};
}

TChartScale RawChartScale()
{
    return {0, 255, 25, Tr("Raw"), std::nullopt};
}

TPowerUnits::TPowerUnits(const TLinkheadClassStatus& headClass)
    : FBars(TPowerTranslatorFactory::CreateTranslator(headClass, nullptr, tkBars)),
      FDbm(TPowerTranslatorFactory::CreateTranslator(headClass, nullptr, tkDbm))
{
}

TPowerUnits TPowerUnits::OfLoggedUnit(int deviceClass, int headClass)
{
    // The subclass is read against the class, so the class is set first.
    TDeviceClassStatus deviceClassStatus;
    deviceClassStatus.SetValue(deviceClass);
    TLinkheadClassStatus headClassStatus(deviceClassStatus);
    headClassStatus.SetValue(headClass);
    return TPowerUnits(headClassStatus);
}

// Defined here rather than in the header; unique_ptr needs the complete TPowerTranslator type to
// destroy it.
TPowerUnits::TPowerUnits(TPowerUnits&&) noexcept = default;
TPowerUnits::~TPowerUnits() = default;

double TPowerUnits::Translate(qint32 raw) const
{
    if (FDbm)
        return FDbm->Translate(raw);
    if (FBars)
        return FBars->Translate(raw);
    // Without a translator the raw reading is shown unchanged.
    return raw;
}

std::optional<TChartScale> TPowerUnits::Scale() const
{
    if (FDbm) {
        const double low = FDbm->Minimum();
        const double high = FDbm->Maximum();
        // The axis reaches 5 units beyond the dBm bounds, with the markers on the bounds
        // themselves. Bounds of -90 and -20 give an axis from -95 to -15 in steps of 5.
        return TChartScale{low - 5, high + 5, 5, Tr("dBm"), TChartMarkers{low, high}};
    }
    if (FBars)
        return TChartScale{0, 10, 1, Tr("Bars"), std::nullopt};
    return std::nullopt;
}
