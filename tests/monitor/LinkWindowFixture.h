#pragma once

#include "LinkHeadFixture.h"
#include "LinkHeadWindow.h"

#include <QLabel>

// A link head window shown offscreen for a head of the fixture, which has
// told its input power and temperature once.
struct TLinkWindowFixture {
    TLinkWindowFixture()
    {
        window.SetLinkHead(&fixture.head);
        window.show();
        fixture.TellReadings(150, 35);
    }

    QLabel* Label(const char* name) const { return window.findChild<QLabel*>(QLatin1String(name)); }

    THeadFixture fixture;
    TfrmFELinkhead window;
};
