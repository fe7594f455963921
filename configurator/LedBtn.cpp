/*
 * Implements the lamp button: each colour change loads the matching SVG lamp from the program's
 * resources and renders it into a transparent pixmap, which becomes the button's icon at the fixed
 * glyph size.
 */
#include "LedBtn.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int GlyphSize = 24;

} // namespace

TLedBtn::TLedBtn(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setIconSize(QSize(GlyphSize, GlyphSize));
    LoadGlyph();
}

void TLedBtn::SeTLedBtnColor(TLedBtnColor color)
{
    // Setting the colour already shown skips the SVG rendering.
    if (color == FActiveLight)
        return;
    FActiveLight = color;
    LoadGlyph();
}

QString TLedBtn::LampResource(TLedBtnColor color)
{
    static const char* const names[] = {"red", "blue", "green", "yellow", "mangenta", "gray", "cyan", "white"};
    const int index = static_cast<int>(color);
    // The colour's numeric value indexes the name table; any value outside it falls back to gray.
    const char* name = index >= 0 && index < static_cast<int>(std::size(names)) ? names[index] : "gray";
    return QStringLiteral(":/configurator/lamps/%1.svg").arg(QLatin1String(name));
}

void TLedBtn::LoadGlyph()
{
    // Drawn at twice the size so that the lamp stays round on dense screens.
    QSvgRenderer renderer(LampResource(FActiveLight));
    QPixmap glyph(2 * GlyphSize, 2 * GlyphSize);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    renderer.render(&painter);
    painter.end();
    setIcon(QIcon(glyph));
}
