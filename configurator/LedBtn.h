#pragma once

#include "LedColor.h"

#include <QToolButton>

// A flat button that shows a coloured lamp: the download dialog's status
// light, which also aborts when clicked.
class TLedBtn : public QToolButton {
    Q_OBJECT
public:
    explicit TLedBtn(QWidget* parent = nullptr);

    TLedBtnColor ActiveLight() const { return FActiveLight; }
    // Loads the lamp of that colour, unless it already shows.
    void SeTLedBtnColor(TLedBtnColor color);

    // The resource of a colour's lamp; gray for a value without a lamp of its own.
    static QString LampResource(TLedBtnColor color);

private:
    void LoadGlyph();

    TLedBtnColor FActiveLight = LedGreen;
};
