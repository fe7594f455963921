/*
 * Maps each monitor help topic number to its HTML page in one book, and opens a topic in the help
 * browser that belongs to a given owner widget.
 */
#include "HelpTopics.h"

#include "HelpBrowser.h"

const THelpBook& HelpTopics::Book()
{
    // A function-local static, built on the first call only, so every caller gets a reference to
    // the same book.
    static const THelpBook book(QStringLiteral("monitor"),
                                {{Contents, QStringLiteral("index.html")},
                                 {GettingStarted, QStringLiteral("getting-started.html")},
                                 {LinkHeadWindow, QStringLiteral("linkhead-window.html")},
                                 {Alarms, QStringLiteral("alarms.html")},
                                 {OperationModes, QStringLiteral("operation-modes.html")},
                                 {DataFiles, QStringLiteral("data-files.html")},
                                 {Visualize, QStringLiteral("visualize.html")},
                                 {CommandLine, QStringLiteral("command-line.html")}});
    return book;
}

void ShowHelpTopic(QWidget* owner, int topic)
{
    THelpBrowser::Of(owner, HelpTopics::Book())->ShowTopic(topic);
}
