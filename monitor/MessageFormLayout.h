#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

class QFont;

// What the layout of a message form is computed from.
struct TMessageFormMeasures {
    QSize CharSize;        // average letter width and the line height of the dialog font
    QSize TextSize;        // the wrapped message
    bool HasIcon = false;
    int ButtonCount = 0;
    int WidestCaption = 0; // widest button caption, single line
};

// Sizes scale with the dialog font, in dialog units: a quarter of the average
// letter width across, an eighth of the line height down.
class TMessageFormLayout {
public:
    static constexpr int IconSize = 32;

    explicit TMessageFormLayout(const TMessageFormMeasures& measures);

    // Measures message and captions in font; the message wraps at maxTextWidth.
    static TMessageFormMeasures Measure(const QFont& font, const QString& message, int maxTextWidth,
                                        bool hasIcon, const QStringList& captions);

    int HorzMargin() const { return FHorzMargin; }
    int VertMargin() const { return FVertMargin; }
    int HorzSpacing() const { return FHorzSpacing; }
    int VertSpacing() const { return FVertSpacing; }
    int ButtonWidth() const { return FButtonWidth; }
    int ButtonHeight() const { return FButtonHeight; }
    int ButtonSpacing() const { return FButtonSpacing; }

    // The message block, grown by the icon beside it.
    QSize TextBlock() const { return FTextBlock; }
    QSize ClientSize() const { return FClientSize; }
    QRect IconRect() const;
    QRect MessageRect() const;
    QRect ButtonRect(int index) const;

    // rect as it sits in a right-to-left form of the same size.
    QRect Mirrored(const QRect& rect) const;

private:
    TMessageFormMeasures FMeasures;
    int FHorzMargin;
    int FVertMargin;
    int FHorzSpacing;
    int FVertSpacing;
    int FButtonWidth;
    int FButtonHeight;
    int FButtonSpacing;
    int FButtonGroupWidth = 0;
    QSize FTextBlock;
    QSize FClientSize;
};

// number × numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator);
