/*
 * Maps a device class and subclass pair to a link head model and a display text. IsPair tests one
 * fixed class against a list of subclasses, and IsSeriesPair tests any series class against one
 * subclass. Each model test ORs such pairs, and GetText joins a series name with the rate that
 * RateText finds by trying the models in order.
 */
#include "LinkheadClassStatus.h"

#include "Translation.h"

#include <algorithm>

bool TLinkheadClassStatus::IsPair(qint32 deviceClass, std::initializer_list<qint32> subclasses) const
{
    return DeviceClass().Is(deviceClass)
           && std::find(subclasses.begin(), subclasses.end(), GetValue()) != subclasses.end();
}

bool TLinkheadClassStatus::IsSeriesPair(qint32 subclass) const
{
    return DeviceClass().IsSeriesClass() && Is(subclass);
}

bool TLinkheadClassStatus::Is20() const
{
    // Example: class 2 with subclass 3 is a 20, and with subclass 1 a 155.
    return IsPair(1, {1}) || IsPair(2, {3}) || IsSeriesPair(1);
}

bool TLinkheadClassStatus::Is52() const
{
    return IsPair(2, {2, 6}) || IsSeriesPair(2);
}

bool TLinkheadClassStatus::Is155() const
{
    return IsPair(2, {1, 4, 5}) || IsSeriesPair(3);
}

bool TLinkheadClassStatus::Is622() const
{
    return IsPair(1, {2}) || IsSeriesPair(4);
}

bool TLinkheadClassStatus::Is1G25() const
{
    return IsPair(1, {3, 4}) || IsSeriesPair(5);
}

bool TLinkheadClassStatus::Is2G5() const
{
    return IsPair(1, {5, 6}) || IsSeriesPair(7);
}

bool TLinkheadClassStatus::Is1G42() const
{
    return IsPair(1, {7}) || IsSeriesPair(6);
}

bool TLinkheadClassStatus::Equals(const TStatusType& other) const
{
    const auto* headClass = dynamic_cast<const TLinkheadClassStatus*>(&other);
    // The device class is compared too, so equal subclasses under different classes are unequal.
    return headClass && TStatusType::Equals(other) && headClass->DeviceClass().Equals(DeviceClass());
}

QString TLinkheadClassStatus::GetText() const
{
    // Checked first, since RateText has no entry for this model.
    if (Is1G42())
        return VendorTr("Uldane 1.42G");
    const QString rate = RateText();
    if (rate.isNull())
        return TStatusType::GetText();
    // TRANSLATORS: product series and line rate; a brand may join them otherwise.
    return VendorTr("%1 %2").arg(SeriesName(), rate);
}

QString TLinkheadClassStatus::SeriesName() const
{
    if (DeviceClass().IsSeriesClass())
        return DeviceClass().GetText();
    // Class 2 subclasses 5 and 6 get their own series name; other fixed pairs share one.
    if (IsPair(2, {5, 6}))
        return VendorTr("Rivasse");
    return VendorTr("Vorda Series");
}

QString TLinkheadClassStatus::RateText() const
{
    if (Is20())
        return VendorTr("20");
    if (Is52())
        return VendorTr("52");
    if (Is155())
        return VendorTr("155");
    if (Is622())
        return VendorTr("622");
    if (Is1G25())
        return VendorTr("1.25G");
    if (Is2G5())
        return VendorTr("2.5G");
    return {};
}

bool TLinkheadClassStatus::Accepts(qint32 value) const
{
    const TDeviceClassStatus& deviceClass = DeviceClass();
    // Class 1 and the series classes accept subclasses 1 to 7, class 2 only 1 to 6; any other
    // class accepts nothing, not even the base values.
    if (deviceClass.Is(1) || deviceClass.IsSeriesClass())
        return TStatusType::Accepts(value) || (value >= 1 && value <= 7);
    if (deviceClass.Is(2))
        return TStatusType::Accepts(value) || (value >= 1 && value <= 6);
    return false;
}
