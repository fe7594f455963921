#pragma once

#include "HelpBook.h"

class QWidget;

// The monitor's help: one HTML page per topic number.
namespace HelpTopics {

enum : int {
    Contents = THelpBook::Contents, // Help Contents
    GettingStarted = 1010,          // New LinkHead, the New Connection dialog, the demo head
    LinkHeadWindow = 1020,          // a link head's window and its tabs
    Alarms = 1030,                  // LH001 to LH011
    OperationModes = 1040,          // the Configure menu and the Test Modes tab
    DataFiles = 1050,               // where readings are logged
    Visualize = 1060,               // Data > Visualize and the chart
    CommandLine = 1070,             // start options and headless running
};

const THelpBook& Book();

} // namespace HelpTopics

// Shows a topic in the help window that owner keeps, made on first use.
void ShowHelpTopic(QWidget* owner, int topic);
