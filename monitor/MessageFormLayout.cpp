/*
 * Turns measured text into fixed pixel rectangles for the message form. Measure reads the font,
 * message and button captions into TMessageFormMeasures. The constructor derives margins, spacing
 * and button size from dialog units based on the average letter size. The rect getters then place
 * the icon, message and buttons within ClientSize, and Mirrored flips a rect for right-to-left
 * reading.
 */
#include "MessageFormLayout.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace {

// Dialog units to pixels.
int Across(int units, const QSize& charSize)
{
    // A dialog unit is a quarter of the average letter width across and an eighth of its height
    // down; with 7-pixel letters, 8 units across give 14 pixels.
    return MulDiv(units, charSize.width(), 4);
}

int Down(int units, const QSize& charSize)
{
    return MulDiv(units, charSize.height(), 8);
}

QSize AverageLetterSize(const QFontMetrics& metrics)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // 52 is the number of letters in the string; the average width rounds down.
    return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

} // namespace

int MulDiv(int number, int numerator, int denominator)
{
    const qint64 product = qint64(number) * numerator;
    const qint64 half = denominator / 2;
    // Rounds to nearest, with halves away from zero: MulDiv(5, 3, 2) is 7.5, giving 8, and
    // MulDiv(-5, 3, 2) gives -8. The 64-bit product keeps large inputs from overflowing before the
    // division.
    return int((product >= 0 ? product + half : product - half) / denominator);
}

TMessageFormLayout::TMessageFormLayout(const TMessageFormMeasures& measures)
    : FMeasures(measures),
      FHorzMargin(Across(8, measures.CharSize)),
      FVertMargin(Down(8, measures.CharSize)),
      FHorzSpacing(Across(10, measures.CharSize)),
      FVertSpacing(Down(10, measures.CharSize)),
      FButtonWidth(std::max(Across(50, measures.CharSize), measures.WidestCaption + 8)),
      FButtonHeight(Down(14, measures.CharSize)),
      FButtonSpacing(Across(4, measures.CharSize))
{
    FTextBlock = measures.TextSize;
    if (measures.HasIcon) {
        // The icon and its spacing widen the text block, which is as tall as the taller of icon
        // and text.
        FTextBlock.rwidth() += IconSize + FHorzSpacing;
        FTextBlock.setHeight(std::max(FTextBlock.height(), IconSize));
    }
    if (measures.ButtonCount > 0)
        FButtonGroupWidth = measures.ButtonCount * FButtonWidth + (measures.ButtonCount - 1) * FButtonSpacing;
    // Example: a 200×40 text block with two 75-pixel buttons 6 apart (group 156) and 14-pixel
    // margins gives a width of 228.
    FClientSize = {std::max(FTextBlock.width(), FButtonGroupWidth) + 2 * FHorzMargin,
                   FTextBlock.height() + FButtonHeight + FVertSpacing + 2 * FVertMargin};
}

TMessageFormMeasures TMessageFormLayout::Measure(const QFont& font, const QString& message, int maxTextWidth,
                                                 bool hasIcon, const QStringList& captions)
{
    const QFontMetrics metrics(font);
    TMessageFormMeasures measures;
    measures.CharSize = AverageLetterSize(metrics);
    // A zero-height rect with TextWordWrap wraps at maxTextWidth and reports the height the lines
    // need.
    measures.TextSize = metrics.boundingRect(QRect(0, 0, maxTextWidth, 0),
                                             Qt::TextWordWrap | Qt::TextExpandTabs, message).size();
    measures.HasIcon = hasIcon;
    measures.ButtonCount = int(captions.size());
    for (const QString& caption : captions)
        measures.WidestCaption = std::max(measures.WidestCaption,
                                          metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption).width());
    return measures;
}

QRect TMessageFormLayout::IconRect() const
{
    return {FHorzMargin, FVertMargin, IconSize, IconSize};
}

QRect TMessageFormLayout::MessageRect() const
{
    // Right-aligned in the text block, so an icon sits to its left.
    const QSize text = FMeasures.TextSize;
    // Example: text 150 wide in a 200-wide block with a margin of 14 starts at 64.
    return {FTextBlock.width() + FHorzMargin - text.width(), FVertMargin, text.width(), text.height()};
}

QRect TMessageFormLayout::ButtonRect(int index) const
{
    // Example: in a form 228 wide with a group of 156, the first button starts at 36 and the
    // second at 36 + 81 = 117.
    const int left = (FClientSize.width() - FButtonGroupWidth) / 2 + index * (FButtonWidth + FButtonSpacing);
    // The row sits one vertical spacing below the text block.
    return {left, FTextBlock.height() + FVertMargin + FVertSpacing, FButtonWidth, FButtonHeight};
}

QRect TMessageFormLayout::Mirrored(const QRect& rect) const
{
    // Reflects across the client width: a 32-wide rect at left 14 in a 228-wide form moves to 182.
    return {FClientSize.width() - rect.left() - rect.width(), rect.top(), rect.width(), rect.height()};
}
