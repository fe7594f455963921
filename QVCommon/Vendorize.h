#pragma once

#include <QImage>
#include <QString>

#include <array>

// One brand under which the programs are sold: the names they show.
class TVendorLoader {
public:
    QString vendorName = QStringLiteral("Corvane");
    QString copyright = QStringLiteral("Corvane Communications, Inc.");
    QString seriesVorda;
    QString seriesPellox = QStringLiteral("Pellox");
    QString seriesQuenra = QStringLiteral("Quenra");
    QString seriesRivasse = QStringLiteral("Rivasse");
    QString seriesSotrel = QStringLiteral("Sotrel");
    QString seriesTamrix = QStringLiteral("Tamrix");
    QString seriesUldane = QStringLiteral("Uldane");
    QString nameSeparator = QStringLiteral(" ");
    QString rate20 = QStringLiteral("20");
    QString rate52 = QStringLiteral("52");
    QString rate155 = QStringLiteral("155");
    QString rate622 = QStringLiteral("622");
    QString rate1250 = QStringLiteral("1.25G");
    QString rate2500 = QStringLiteral("2.5G");
    QString rateUldane = QStringLiteral("1.42G");
    QString managerName = QStringLiteral("Zentrel");
    QString managerPcName = QStringLiteral("ZentrelPC");
    QString managerPacName = QStringLiteral("ZentrelPAC");
    QString managerIpaName = QStringLiteral("Zentrel IPA");
    QString managerMpaName = QStringLiteral("Zentrel MPA");
    QString managerAicName = QStringLiteral("Zentrel AIC");

    const QImage& logo() const { return FLogo; }
    void setLogo(const QImage& picture) { FLogo = picture.copy(); }

private:
    QImage FLogo;
};

// The stored brands; the programs select one at start-up.
class TQvDataModule {
public:
    enum { VendorCorvane, VendorHalberk, VendorIsmora, VendorJenvik, VendorCount };

    // Selects the first brand, as both programs do.
    TQvDataModule();
    // The names fall back to no brand rather than to freed rows.
    ~TQvDataModule();
    TQvDataModule(const TQvDataModule&) = delete;
    TQvDataModule& operator=(const TQvDataModule&) = delete;

    // Index 0..3 selects that row; anything else the first.
    void SelectVendor(int index);
    const TVendorLoader& Vendor(int index) const { return FVendors[static_cast<size_t>(index)]; }

private:
    std::array<TVendorLoader, VendorCount> FVendors;
};

// The brand every name is built from; set before the main window is created.
const TVendorLoader& CurrentVendor();

// Name of a device type given as hex text such as "01 05" (matched by its
// beginning, so "00 02 07" is an MPA); "Unknown device" when none matches.
QString DeviceTypeName(const QString& code);
