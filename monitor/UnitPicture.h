#pragma once

#include "LinkHeadView.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// One arrow or line of the unit picture, in a state colour.
class TUnitArrow : public QWidget {
    Q_OBJECT
public:
    enum TShape { asLeft, asRight, asLine };

    TUnitArrow(TShape shape, const QString& name, const QString& hint, QWidget* parent);

    const QColor& Colour() const { return FColour; }
    void SetColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShape FShape;
    QColor FColour;
};

// The picture of the unit (panelGraphicImage): the head with its four signal
// path arrows and three loopback arrow groups, the vendor's logo, and the
// small input power, output power and temperature indicators.
class TUnitPicture : public QWidget {
    Q_OBJECT
public:
    explicit TUnitPicture(QWidget* parent = nullptr);

    void Render(const TLinkHeadView& view);

private:
    TUnitArrow* AddArrow(TUnitArrow::TShape shape, const char* name, const char* hint, const QRect& place);
    // The three lines of a loopback group: in, across and back out.
    QList<TUnitArrow*> AddLoopback(const char* name, const char* hint, int left, bool turnOnTheRight,
                                   bool backOnReceiveRow);
    QColor ColourOf(TStateColour colour) const;
    void CreateIndicators();

    QList<TUnitArrow*> FFreeSpaceReceive, FFreeSpaceTransmit, FFiberReceive, FFiberTransmit;
    QList<TUnitArrow*> FFiberLoopback, FFreeSpaceLoopback, FRemoteLoopback;
    QLabel* lblInternalTemperature;
    QProgressBar* gaugeMiniTemperature;
    QLabel* imgMiniTemperature;
    QLabel* imgMiniTemperatureDisabled;
    QProgressBar* pbMiniInputPower;
    QProgressBar* pbMiniOutputPower;
    QLabel* lblBarValue;
    QLabel* lblBarCaption;
    QLabel* lblDbmValue;
    QLabel* lblDbmCaption;
    QLabel* lblRaw;
};

// Shows a gauge's range, position, colour and enabled state.
void RenderGauge(QProgressBar& gauge, const TGaugeView& view);
// Shows a label's text and enabled state.
void RenderLabel(QLabel& label, const TLabelView& view);
