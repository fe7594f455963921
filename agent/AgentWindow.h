#pragma once

#include "AgentSettings.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Where the agent link calls into the configurator's window. Every hook may
// stay unassigned: then the link assumes the Device page is shown and the
// call does nothing.
struct TAgentWindow {
    std::function<TAgentPage()> ShownPage;
    // Shows the page and refreshes it (its fields emptied, its reads queued).
    std::function<void(TAgentPage page)> ShowPage;
    // An error box for an operator action.
    std::function<void(const QString& text)> ShowError;
    // Assigned while the download dialog shows: it takes every 7E answer.
    std::function<void(const QByteArray& message)> DownloadMessage;
    // A line for the debug window: traffic the link dropped.
    std::function<void(const QString& line)> DebugLine;

    TAgentPage Shown() const { return ShownPage ? ShownPage() : apDevice; }
    void Show(TAgentPage page) const
    {
        if (ShowPage)
            ShowPage(page);
    }
    void Error(const QString& text) const
    {
        if (ShowError)
            ShowError(text);
    }
    void Debug(const QString& line) const
    {
        if (DebugLine)
            DebugLine(line);
    }
};
