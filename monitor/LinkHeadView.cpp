/*
 * Builds the view that a window with no link head shows, and maps each state colour except grey to
 * a fixed RGB value.
 */
#include "LinkHeadView.h"

#include "Translation.h"

TLinkHeadView DetachedView()
{
    TLinkHeadView view;
    view.DbmMinimum = Tr("min");
    view.DbmMaximum = Tr("max");
    // Only the temperature label stays enabled; the test result caption and its text start greyed.
    view.TemperatureLabel = {Tr("Temperature"), true};
    view.TestResultCaption = {Tr("Test Result: "), false};
    view.TestResult = {Tr("Not Available"), false};
    return view;
}

QColor FixedColourOf(TStateColour colour)
{
    switch (colour) {
    case TStateColour::Green:
        return {32, 192, 32};
    case TStateColour::Red:
        return {192, 32, 32};
    case TStateColour::Yellow:
        return {255, 255, 0};
    case TStateColour::Blue:
        return {0, 0, 255};
    case TStateColour::Grey:
        break;
    }
    return {};
}
