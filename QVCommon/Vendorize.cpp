/*
 * Holds the brand rows and the process-wide choice among them. The data module fills four
 * TVendorLoader rows when it is built, and SelectVendor points a file-level pointer at one of
 * them. CurrentVendor and DeviceTypeName read through that pointer, and fall back to a
 * default-constructed row when nothing is selected.
 */
#include "Vendorize.h"

#include <QPainter>
#include <QSvgRenderer>

#include <functional>

namespace {

const TVendorLoader* current = nullptr;

QImage RenderLogo(const QString& resource)
{
    QSvgRenderer renderer(resource);
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // The image memory starts uninitialised; filling it with transparency keeps the parts the logo
    // does not paint clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

void SetSeries(TVendorLoader& vendor, const QString& vorda, const QString& pellox, const QString& quenra,
               const QString& rivasse, const QString& sotrel, const QString& tamrix, const QString& uldane)
{
    vendor.seriesVorda = vorda;
    vendor.seriesPellox = pellox;
    vendor.seriesQuenra = quenra;
    vendor.seriesRivasse = rivasse;
    vendor.seriesSotrel = sotrel;
    vendor.seriesTamrix = tamrix;
    vendor.seriesUldane = uldane;
}

void SetManagers(TVendorLoader& vendor, const QString& name, const QString& pcName, const QString& prefix)
{
    vendor.managerName = name;
    vendor.managerPcName = pcName;
    // managerName and managerPcName are taken as given, while the other four names are the prefix
    // plus a suffix: the prefix "X" yields "X PAC", "X IPA", "X MPA" and "X AIC".
    vendor.managerPacName = prefix + QStringLiteral(" PAC");
    vendor.managerIpaName = prefix + QStringLiteral(" IPA");
    vendor.managerMpaName = prefix + QStringLiteral(" MPA");
    vendor.managerAicName = prefix + QStringLiteral(" AIC");
}

} // namespace

TQvDataModule::TQvDataModule()
{
    // The first row keeps the class defaults except for the first series name and its logo.
    TVendorLoader& corvane = FVendors[VendorCorvane];
    corvane.seriesVorda = QStringLiteral("Vorda Series");
    corvane.setLogo(RenderLogo(QStringLiteral(":/QVCommon/logo-corvane.svg")));

    TVendorLoader& halberk = FVendors[VendorHalberk];
    halberk.vendorName = QStringLiteral("Halberk");
    const QString nimbra = QStringLiteral("Nimbra Series");
    SetSeries(halberk, nimbra, QStringLiteral("Nimbra 1.0"), QStringLiteral("Nimbra 3.0"), nimbra, nimbra, nimbra,
              nimbra);
    SetManagers(halberk, QStringLiteral("Nimbra Manager"), QStringLiteral("Nimbra Manager PC"),
                QStringLiteral("Nimbra Manager"));

    TVendorLoader& ismora = FVendors[VendorIsmora];
    ismora.vendorName = QStringLiteral("Ismora");
    const QString lumark = QStringLiteral("Ostrel Lumark");
    SetSeries(ismora, lumark, lumark, lumark, QStringLiteral("Ostrel Lumark400"), lumark, lumark, lumark);
    ismora.nameSeparator = QStringLiteral("-");
    ismora.managerPcName = QStringLiteral("Ostrel Console2000 PC");
    ismora.setLogo(RenderLogo(QStringLiteral(":/QVCommon/logo-ismora.svg")));

    TVendorLoader& jenvik = FVendors[VendorJenvik];
    jenvik.vendorName = QStringLiteral("Jenvik");
    const QString tierK = QStringLiteral("Tier-K");
    SetSeries(jenvik, tierK, tierK, tierK, tierK, tierK, tierK, tierK);
    SetManagers(jenvik, QStringLiteral("Optic Link Console"), QStringLiteral("Optic Link Console"),
                QStringLiteral("Optic Link Console"));

    // Selecting row 0 here makes CurrentVendor point into this module as soon as the module
    // exists.
    SelectVendor(0);
}

TQvDataModule::~TQvDataModule()
{
    // The pointer is cleared only when it points into this module's own array, so a selection held
    // by another module is left alone.
    if (current >= FVendors.data() && current < FVendors.data() + FVendors.size())
        current = nullptr;
}

void TQvDataModule::SelectVendor(int index)
{
    // Out-of-range indices fall back to row 0, so SelectVendor(7) and SelectVendor(-1) both select
    // the first row.
    current = &FVendors[static_cast<size_t>(index >= 0 && index < VendorCount ? index : 0)];
}

const TVendorLoader& CurrentVendor()
{
    // Returned while nothing is selected, so callers always get a row: the class defaults, with no
    // logo.
    static const TVendorLoader fallback;
    return current ? *current : fallback;
}

QString DeviceTypeName(const QString& code)
{
    using Name = std::function<QString(const TVendorLoader&)>;
    // Each helper returns a callable that reads the named members from the row passed in. The name
    // therefore follows the brand selected when DeviceTypeName is called, not the one selected
    // when the static table was built.
    const auto series = [](QString TVendorLoader::*line, QString TVendorLoader::*rate) -> Name {
        return [=](const TVendorLoader& v) { return v.*line + QLatin1Char(' ') + v.*rate; };
    };
    const auto fixed = [](const char* text) -> Name {
        return [=](const TVendorLoader&) { return QString::fromLatin1(text); };
    };
    const auto field = [](QString TVendorLoader::*name) -> Name {
        return [=](const TVendorLoader& v) { return v.*name; };
    };
    using V = TVendorLoader;
    // The table is built once, on the first call; each key is a five-character prefix.
    static const std::array<std::pair<const char*, Name>, 23> table{{
        {"FE 01", fixed("Not connected")},
        {"FE 02", fixed("Unknown device")},
        {"FE 03", fixed("Empty slot")},
        {"00 01", field(&V::managerIpaName)},
        {"00 02", field(&V::managerMpaName)},
        {"00 04", field(&V::managerAicName)},
        {"01 01", series(&V::seriesVorda, &V::rate20)},
        {"01 02", series(&V::seriesVorda, &V::rate622)},
        {"01 03", series(&V::seriesVorda, &V::rate1250)},
        {"01 04", series(&V::seriesVorda, &V::rate1250)},
        {"01 05", series(&V::seriesTamrix, &V::rate2500)},
        {"01 06", series(&V::seriesTamrix, &V::rate2500)},
        {"01 07", series(&V::seriesUldane, &V::rateUldane)},
        {"02 01", series(&V::seriesVorda, &V::rate155)},
        {"02 02", series(&V::seriesVorda, &V::rate52)},
        {"02 03", series(&V::seriesVorda, &V::rate20)},
        {"02 04", series(&V::seriesVorda, &V::rate155)},
        {"02 05", series(&V::seriesRivasse, &V::rate155)},
        {"02 06", series(&V::seriesRivasse, &V::rate52)},
        {"05 02", series(&V::seriesRivasse, &V::rate52)},
        {"05 03", series(&V::seriesRivasse, &V::rate155)},
        {"06 02", series(&V::seriesSotrel, &V::rate52)},
        {"06 03", series(&V::seriesSotrel, &V::rate155)},
    }};
    // Keys are matched as prefixes in table order, and the first hit wins. With the default row,
    // "02 05 1A" matches "02 05" and gives the series and rate names joined by a space: "Rivasse
    // 155".
    for (const auto& [entry, name] : table)
        if (code.startsWith(QLatin1String(entry)))
            return name(CurrentVendor());
    return QStringLiteral("Unknown device");
}
