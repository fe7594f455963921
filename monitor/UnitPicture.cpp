/*
 * Draws a fixed 470 by 230 panel of a link head: a picture with the vendor's logo or name,
 * signal-path arrows on a receive row and a transmit row for the fibre and free-space sides,
 * hidden loopback arrows, and temperature and power indicators. The constructor places every child
 * at absolute coordinates and keeps the arrows of each path in one list. Render then takes a
 * TLinkHeadView, colours each path's arrows together, shows or hides each loopback, and passes
 * gauge and label views to RenderGauge and RenderLabel. TUnitArrow paints itself as a bar or an
 * arrow in one colour.
 */
#include "UnitPicture.h"

#include "Translation.h"
#include "Vendorize.h"

#include <algorithm>

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QSvgRenderer>

namespace {

constexpr int PictureWidth = 200;
constexpr int PictureHeight = 120;
// The picture spans x 110 to 310, so the free-space arrows start at 310 and the fibre arrows end
// at 110.
constexpr int PictureLeft = 110;
constexpr int PictureTop = 30;
constexpr int PanelWidth = 470;
constexpr int PanelHeight = 230;
// Rows of the receive and transmit arrows, in panel coordinates.
constexpr int ReceiveRow = 60;
// The rows are 52 apart; each loopback upright runs from y 53 to 119, covering both 14-high arrow
// bands.
constexpr int TransmitRow = 112;
constexpr int ArrowThickness = 14;

// The renderer stretches the SVG over the whole transparent pixmap, so the size given sets the
// drawn size.
QPixmap SvgPixmap(const QString& resource, const QSize& size)
{
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QLabel* NewLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Places a label at left on row top, at least minimum wide and as wide as its
// text needs, so that no language cuts it off. Gives its right edge.
int PlaceLabel(QLabel& label, int left, int top, int minimum = 0)
{
    // Height is always 20. For example, a label at left 10 whose text needs 60, with minimum 90,
    // gets width 90 and returns 100.
    label.setGeometry(left, top, std::max(minimum, label.sizeHint().width()), 20);
    return left + label.width();
}

} // namespace

TUnitArrow::TUnitArrow(TShape shape, const QString& name, const QString& hint, QWidget* parent)
    : QWidget(parent), FShape(shape), FColour(palette().color(QPalette::Disabled, QPalette::Text))
{
    setObjectName(name);
    setToolTip(hint);
}

void TUnitArrow::SetColour(const QColor& colour)
{
    // Render sets every arrow on each call; skipping unchanged colours means only arrows that
    // change are repainted.
    if (colour == FColour)
        return;
    FColour = colour;
    update();
}

void TUnitArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FColour);
    const QRectF area = rect();
    // The aspect ratio picks the direction, so a tall asLine piece such as a loopback upright is
    // drawn as a vertical bar. Thickness is a third of the short side: about 4.7 for a 14-wide
    // piece.
    const bool vertical = area.height() > area.width();
    const double thickness = (vertical ? area.width() : area.height()) / 3.0;
    if (FShape == asLine) {
        const QPointF centre = area.center();
        painter.drawRect(vertical ? QRectF(centre.x() - thickness / 2, 0, thickness, area.height())
                                  : QRectF(0, centre.y() - thickness / 2, area.width(), thickness));
        return;
    }
    // A shaft and a head as wide as the widget is high.
    const double head = area.height();
    const double middle = area.height() / 2;
    QPainterPath path;
    if (FShape == asRight) {
        path.addRect(0, middle - thickness / 2, area.width() - head, thickness);
        path.moveTo(area.width() - head, 0);
        path.lineTo(area.width(), middle);
        path.lineTo(area.width() - head, area.height());
    } else {
        path.addRect(head, middle - thickness / 2, area.width() - head, thickness);
        path.moveTo(head, 0);
        path.lineTo(0, middle);
        path.lineTo(head, area.height());
    }
    path.closeSubpath();
    painter.drawPath(path.simplified());
}

TUnitPicture::TUnitPicture(QWidget* parent) : QWidget(parent)
{
    // Registers the compiled-in resources named UnitPicture so the ":/monitor/images" paths below
    // can be loaded.
    Q_INIT_RESOURCE(UnitPicture);
    setObjectName(QStringLiteral("panelGraphicImage"));
    // The size is fixed because every child is placed at absolute coordinates within it.
    setFixedSize(PanelWidth, PanelHeight);

    const QString unitHint = Tr("Free-Space Optics link head");
    auto* picture = NewLabel(QString(), "imgLinkHeadPicture", this);
    picture->setPixmap(SvgPixmap(QStringLiteral(":/monitor/images/linkhead.svg"), {PictureWidth, PictureHeight}));
    picture->setGeometry(PictureLeft, PictureTop, PictureWidth, PictureHeight);
    picture->setToolTip(unitHint);
    auto* logo = NewLabel(QString(), "imgCorvaneLogo", this);
    logo->setToolTip(unitHint);
    // The logo box sits over the picture at 140,70, 120 wide and 30 high.
    logo->setGeometry(PictureLeft + 30, PictureTop + 40, 120, 30);
    logo->setAlignment(Qt::AlignCenter);
    // A vendor logo is scaled to fit that box with its aspect kept; without one, the vendor name
    // is shown as text.
    const QImage& vendorLogo = CurrentVendor().logo();
    if (!vendorLogo.isNull())
        logo->setPixmap(QPixmap::fromImage(vendorLogo.scaled(logo->size(), Qt::KeepAspectRatio)));
    else
        logo->setText(CurrentVendor().vendorName);

    PlaceLabel(*NewLabel(Tr("Fiber"), "lblFiber", this), 10, 10);
    auto* freeSpace = NewLabel(Tr("Free-Space"), "lblFreeSpace", this);
    // This first placement only sizes the label to its text; the move then sets its right edge 10
    // from the panel's edge, so a width of 80 lands it at x 380.
    PlaceLabel(*freeSpace, 0, 10);
    freeSpace->move(PanelWidth - 10 - freeSpace->width(), 10);

    const int right = PictureLeft + PictureWidth;
    // Half the thickness, so each arrow centres on its row: a receive arrow spans y 53 to 67.
    const int row = ArrowThickness / 2;
    // TrNoop only marks these for translation; AddArrow translates them, and all pieces of one
    // path share one hint.
    const char* fsReceive = TrNoop("Free-Space Received Signal");
    const char* fsTransmit = TrNoop("Free-Space Transmitted Signal");
    const char* fiberReceive = TrNoop("Fiber Received Signal");
    const char* fiberTransmit = TrNoop("Fiber Transmitted Signal");
    using A = TUnitArrow;
    // The free-space arrows span x 310 to 420: receive points left into the unit, transmit points
    // right out of it.
    FFreeSpaceReceive << AddArrow(A::asLeft, "arwFreeSpaceReceive", fsReceive,
                                  {right, ReceiveRow - row, 110, ArrowThickness});
    FFreeSpaceTransmit << AddArrow(A::asRight, "arwFreeSpaceTransmit", fsTransmit,
                                   {right, TransmitRow - row, 110, ArrowThickness});
    // Each fibre path has two pieces: a plain bar and a headed arrow. Receive runs 10 to 70 then
    // points right into the picture at 110; transmit points left, with its head on the 10 to 70
    // piece.
    FFiberReceive << AddArrow(A::asLine, "arwFiberReceive1", fiberReceive, {10, ReceiveRow - row, 60, ArrowThickness})
                  << AddArrow(A::asRight, "arwFiberReceive2", fiberReceive,
                              {70, ReceiveRow - row, PictureLeft - 70, ArrowThickness});
    FFiberTransmit << AddArrow(A::asLine, "arwFiberTransmit1", fiberTransmit,
                               {70, TransmitRow - row, PictureLeft - 70, ArrowThickness})
                   << AddArrow(A::asLeft, "arwFiberTransmit2", fiberTransmit, {10, TransmitRow - row, 60, ArrowThickness});
    // The fibre side loops back just inside the unit, the free-space side
    // just inside the optics, the far end beyond the free-space arrows.
    FFiberLoopback =
        AddLoopback("arwFiberLoopback", TrNoop("The fiber-side signal is being looped back"), PictureLeft + 8, true, false);
    // Free-space loopback: left 270, turning at its left end, just before the picture's edge at
    // 310. Remote: left 430, beyond the free-space arrows' end at 420, turning on the right and
    // returning on the receive row.
    FFreeSpaceLoopback = AddLoopback("arwFreeSpaceLoopback", TrNoop("The unit is in local free-space loopback"),
                                     right - 40, false, false);
    FRemoteLoopback = AddLoopback("arwRemoteLoopback", TrNoop("The Far-End Unit is in Free-Space Loopback"),
                                  PanelWidth - 40, true, true);
    // Called last, after the arrows are placed.
    CreateIndicators();
}

TUnitArrow* TUnitPicture::AddArrow(TUnitArrow::TShape shape, const char* name, const char* hint, const QRect& place)
{
    // The hint is translated here, once per arrow.
    auto* arrow = new TUnitArrow(shape, QLatin1String(name), Tr(hint), this);
    arrow->setGeometry(place);
    return arrow;
}

QList<TUnitArrow*> TUnitPicture::AddLoopback(const char* name, const char* hint, int left, bool turnOnTheRight,
                                             bool backOnReceiveRow)
{
    // The signal runs along one row to the turn and back along the other.
    const QByteArray base(name);
    const int width = 30;
    // The signal comes in on one row and goes back on the other; remote loopback reverses the
    // usual receive-to-transmit order.
    const int inRow = backOnReceiveRow ? TransmitRow : ReceiveRow;
    const int outRow = backOnReceiveRow ? ReceiveRow : TransmitRow;
    // The upright sits at one end of the 30-wide pieces. For the fibre loopback, left is 118 and
    // the upright spans x 134 to 148.
    const int turn = turnOnTheRight ? left + width - ArrowThickness : left;
    using A = TUnitArrow;
    QList<TUnitArrow*> arrows{
        AddArrow(A::asLine, base + "1", hint, {left, inRow - ArrowThickness / 2, width, ArrowThickness}),
        AddArrow(A::asLine, base + "2", hint,
                 {turn, ReceiveRow - ArrowThickness / 2, ArrowThickness, TransmitRow - ReceiveRow + ArrowThickness}),
        AddArrow(turnOnTheRight ? A::asLeft : A::asRight, base + "3", hint,
                 {left, outRow - ArrowThickness / 2, width, ArrowThickness})};
    // All loopback pieces start hidden; Render shows them per view.
    for (TUnitArrow* arrow : arrows)
        arrow->hide();
    return arrows;
}

void TUnitPicture::CreateIndicators()
{
    // The indicators start at y 166, 16 below the picture.
    const int top = PictureTop + PictureHeight + 16;
    lblInternalTemperature = NewLabel(Tr("Temperature"), "lblInternalTemperature", this);
    // The temperature caption sits at y 210, under the 40-high gauge, and is at least 90 wide.
    PlaceLabel(*lblInternalTemperature, 10, top + 44, 90);
    gaugeMiniTemperature = new QProgressBar(this);
    gaugeMiniTemperature->setObjectName(QStringLiteral("gaugeMiniTemperature"));
    gaugeMiniTemperature->setOrientation(Qt::Vertical);
    gaugeMiniTemperature->setTextVisible(false);
    gaugeMiniTemperature->setGeometry(34, top, 12, 40);
    const QPixmap thermometer = SvgPixmap(QStringLiteral(":/monitor/images/thermometer.svg"), {16, 40});
    imgMiniTemperature = NewLabel(QString(), "imgMiniTemperature", this);
    imgMiniTemperature->setPixmap(thermometer);
    imgMiniTemperature->setToolTip(Tr("Current temperature inside the unit"));
    imgMiniTemperature->setGeometry(14, top, 16, 40);
    imgMiniTemperatureDisabled = NewLabel(QString(), "imgMiniTemperatureDisabled", this);
    // The QIcon disabled mode gives a greyed copy in the same place; Render shows exactly one of
    // the two thermometer images.
    imgMiniTemperatureDisabled->setPixmap(QIcon(thermometer).pixmap(thermometer.size(), QIcon::Disabled));
    imgMiniTemperatureDisabled->setGeometry(imgMiniTemperature->geometry());

    const auto newBar = [this](const char* name, int maximum, const QRect& place) {
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QLatin1String(name));
        bar->setRange(0, maximum);
        bar->setTextVisible(false);
        bar->setGeometry(place);
        return bar;
    };
    // These ranges hold only until the first Render; RenderGauge then sets each range from its
    // view.
    pbMiniInputPower = newBar("pbMiniInputPower", 10, {PictureLeft + PictureWidth + 10, top, 110, 12});
    pbMiniInputPower->setToolTip(Tr("Free-Space Received Signal"));
    pbMiniOutputPower = newBar("pbMiniOutputPower", 100, {PictureLeft + PictureWidth + 10, top + 40, 110, 12});
    pbMiniOutputPower->setToolTip(Tr("Free-Space Transmitted Signal"));
    // The readings go one after the other: value, unit, value, unit.
    const int number = fontMetrics().horizontalAdvance(QStringLiteral("-000"));
    int left = PictureLeft + PictureWidth + 10;
    lblBarValue = NewLabel(QString(), "lblBarValue", this);
    lblBarValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each PlaceLabel returns a right edge, which becomes the next left: 2 pixels between a value
    // and its unit, 6 between pairs, all at y 180, between the two bars.
    left = PlaceLabel(*lblBarValue, left, top + 14, number) + 2;
    lblBarCaption = NewLabel(Tr("bars"), "lblBarCaption", this);
    left = PlaceLabel(*lblBarCaption, left, top + 14) + 6;
    lblDbmValue = NewLabel(QString(), "lblDbmValue", this);
    lblDbmValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left = PlaceLabel(*lblDbmValue, left, top + 14, number) + 2;
    lblDbmCaption = NewLabel(Tr("dBm"), "lblDbmCaption", this);
    PlaceLabel(*lblDbmCaption, left, top + 14);
    // No geometry is set here; lblRaw stays hidden, and Render only sets its text.
    lblRaw = NewLabel(Tr("Raw (invisible)"), "lblRaw", this);
    // With imgMiniTemperature hidden, the greyed thermometer shows until the first Render. The
    // value and caption labels wait for the ShowBars and ShowDbm flags.
    for (QWidget* hidden : {static_cast<QWidget*>(lblBarValue), static_cast<QWidget*>(lblBarCaption),
                            static_cast<QWidget*>(lblDbmValue), static_cast<QWidget*>(lblDbmCaption),
                            static_cast<QWidget*>(lblRaw), static_cast<QWidget*>(imgMiniTemperature)})
        hidden->hide();
}

QColor TUnitPicture::ColourOf(TStateColour colour) const
{
    // Grey follows the palette's disabled text colour, so it matches the theme; every other state
    // uses FixedColourOf.
    return colour == TStateColour::Grey ? palette().color(QPalette::Disabled, QPalette::Text)
                                        : FixedColourOf(colour);
}

void TUnitPicture::Render(const TLinkHeadView& view)
{
    // Each pair holds a reference to a member list, so the loop colours the widgets themselves,
    // not copies.
    const std::pair<const QList<TUnitArrow*>&, TStateColour> paths[] = {
        {FFreeSpaceReceive, view.FreeSpaceReceive},
        {FFreeSpaceTransmit, view.FreeSpaceTransmit},
        {FFiberReceive, view.FiberReceive},
        {FFiberTransmit, view.FiberTransmit}};
    for (const auto& [arrows, colour] : paths)
        for (TUnitArrow* arrow : arrows)
            arrow->SetColour(ColourOf(colour));
    const std::pair<const QList<TUnitArrow*>&, bool> loopbacks[] = {
        {FFiberLoopback, view.FiberLoopback},
        {FFreeSpaceLoopback, view.FreeSpaceLoopback},
        {FRemoteLoopback, view.RemoteLoopback}};
    for (const auto& [arrows, visible] : loopbacks)
        for (TUnitArrow* arrow : arrows) {
            // Loopback arrows are always blue; only their visibility follows the view.
            arrow->SetColour(FixedColourOf(TStateColour::Blue));
            arrow->setVisible(visible);
        }

    RenderGauge(*gaugeMiniTemperature, view.Temperature);
    imgMiniTemperature->setVisible(view.TemperatureKnown);
    imgMiniTemperatureDisabled->setVisible(!view.TemperatureKnown);
    RenderLabel(*lblInternalTemperature, view.TemperatureLabel);

    RenderGauge(*pbMiniInputPower, view.InputPowerBars);
    RenderGauge(*pbMiniOutputPower, view.OutputPower);
    RenderLabel(*lblBarValue, view.BarValue);
    RenderLabel(*lblDbmValue, view.DbmValue);
    lblRaw->setText(view.RawText);
    lblBarValue->setVisible(view.ShowBars);
    lblBarCaption->setVisible(view.ShowBars);
    lblDbmValue->setVisible(view.ShowDbm);
    lblDbmCaption->setVisible(view.ShowDbm);
}

void RenderGauge(QProgressBar& gauge, const TGaugeView& view)
{
    gauge.setRange(view.Minimum, view.Maximum);
    // QProgressBar ignores values outside its range, so the position is clamped instead. With
    // range 0 to 10, a position of 14 shows as 10.
    gauge.setValue(std::clamp(view.Position, view.Minimum, view.Maximum));
    gauge.setEnabled(view.Enabled);
    QPalette palette = gauge.palette();
    // The Highlight role carries the state colour; as in ColourOf, Grey takes the palette's
    // disabled text colour.
    palette.setColor(QPalette::Highlight, view.Colour == TStateColour::Grey
                                              ? palette.color(QPalette::Disabled, QPalette::Text)
                                              : FixedColourOf(view.Colour));
    gauge.setPalette(palette);
}

void RenderLabel(QLabel& label, const TLabelView& view)
{
    label.setText(view.Text);
    // Only the text and the enabled state come from the view; visibility stays with the caller.
    label.setEnabled(view.Enabled);
}
