#pragma once

#include "ChartScale.h"
#include "OperationModes.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// The state colours of a link head's displays; grey is the system's grey-text
// colour, which only a window knows.
enum class TStateColour { Grey, Green, Red, Yellow, Blue };

// Green, red, yellow and blue; an invalid colour for grey.
QColor FixedColourOf(TStateColour colour);

struct TLabelView {
    QString Text;
    bool Enabled = true;

    friend bool operator==(const TLabelView&, const TLabelView&) = default;
};

struct TGaugeView {
    int Minimum = 0;
    int Maximum = 10;
    int Position = 0;
    TStateColour Colour = TStateColour::Green;
    bool Enabled = true;

    friend bool operator==(const TGaugeView&, const TGaugeView&) = default;
};

// The buttons of the Test Modes tab's one exclusive group: the six commands,
// then the two indicators the operator cannot click.
enum class TModeButton {
    None,
    NormalOperation,
    FarSideLoopback,
    NearSideLoopback,
    TestMode,
    CableTest,
    ActiveSystemTest,
    LocalAirLoopback,
    LoopbackTransition
};

// Everything a link head window shows, as plain data.
struct TLinkHeadView {
    QString TransportClass;

    // The unit picture: the four signal path arrows (the fibre ones come in
    // pairs) and which of the three loopback arrow groups show.
    TStateColour FreeSpaceReceive = TStateColour::Grey;
    TStateColour FreeSpaceTransmit = TStateColour::Grey;
    TStateColour FiberReceive = TStateColour::Grey;
    TStateColour FiberTransmit = TStateColour::Grey;
    bool FiberLoopback = false;
    bool FreeSpaceLoopback = false;
    bool RemoteLoopback = false;

    // Input power: in bars (the Thresholds bar and the mini gauge) and in dBm,
    // each shown only for a unit that measures in it; greyed while not known.
    bool ShowBars = false;
    bool ShowDbm = false;
    TGaugeView InputPowerBars;
    TGaugeView InputPowerDbm;
    TLabelView BarValue;
    TLabelView DbmValue;
    QString DbmMinimum;
    QString DbmMaximum;
    QString RawText;
    int WarningThreshold = 2;

    TGaugeView OutputPower{0, 100, 0, TStateColour::Green, true};

    // Temperature: the gauge, its label, and whether the thermometer image
    // shows (false: the greyed one).
    TGaugeView Temperature;
    TLabelView TemperatureLabel;
    bool TemperatureKnown = false;

    TLabelView SerialNumber;
    TLabelView FirmwareVersion;
    TLabelView BuildString;
    TLabelView FlashRevision;

    // Operation modes: the command checked (none after a window is made),
    // the commands enabled, the button pressed on the Test Modes tab, and the
    // test result panel.
    std::optional<TOperationMode> Checked;
    std::array<bool, OperationModeCount> Enabled{};
    TModeButton Pressed = TModeButton::None;
    bool LocalAirLoopbackEnabled = false;
    bool LoopbackTransitionEnabled = false;
    TLabelView TestResultCaption;
    TLabelView TestResult;

    TChartScale Scale = RawChartScale();

    bool IsEnabled(TOperationMode mode) const { return Enabled[static_cast<size_t>(IndexOf(mode))]; }

    friend bool operator==(const TLinkHeadView&, const TLinkHeadView&) = default;
};

// The view of a window with no link head.
TLinkHeadView DetachedView();
