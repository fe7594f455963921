#pragma once

#include <QString>

#include <memory>
#include <optional>

class TLinkheadClassStatus;
class TPowerTranslator;

// Where the two red marker lines of a chart stand: the bounds of the scale
// the unit measures on.
struct TChartMarkers {
    double Low = 0;
    double High = 0;

    friend bool operator==(const TChartMarkers&, const TChartMarkers&) = default;
};

// The left axis of an input power chart.
struct TChartScale {
    double Minimum = 0;
    double Maximum = 255;
    double Increment = 10;
    QString Title;
    // None hides the marker lines.
    std::optional<TChartMarkers> Markers;

    friend bool operator==(const TChartScale&, const TChartScale&) = default;
};

// A new chart's axis: raw readings, untitled.
TChartScale DefaultChartScale();
// A link head window's axis when its unit has no translated units.
TChartScale RawChartScale();

// The units a model of link head shows its input power in: dBm where the
// model has a dBm scale, else signal bars, else the raw reading.
class TPowerUnits {
public:
    explicit TPowerUnits(const TLinkheadClassStatus& headClass);
    // The unit a data file was logged from, by the device class and link head
    // class values of its header.
    static TPowerUnits OfLoggedUnit(int deviceClass, int headClass);

    TPowerUnits(TPowerUnits&&) noexcept;
    ~TPowerUnits();

    const TPowerTranslator* Bars() const { return FBars.get(); }
    const TPowerTranslator* Dbm() const { return FDbm.get(); }

    // A raw reading in the preferred unit.
    double Translate(qint32 raw) const;
    // The axis of the preferred unit; none for raw readings.
    std::optional<TChartScale> Scale() const;

private:
    std::unique_ptr<TPowerTranslator> FBars;
    std::unique_ptr<TPowerTranslator> FDbm;
};
