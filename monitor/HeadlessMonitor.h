#pragma once

#include "LinkNames.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class THeadlessLink;
class TLinkMetricsList;

// The monitor without windows: the links named on the command line, each
// logged and evaluated, their events printed with a time stamp.
class THeadlessMonitor {
public:
    using TPrinter = std::function<void(const QString& line)>;

    // print takes the lines of events, complain those of problems; each
    // link opened is added to metrics when given, and named by names.
    THeadlessMonitor(TPrinter print, TPrinter complain, TLinkMetricsList* metrics = nullptr,
                     TLinkNames names = TLinkNames());
    ~THeadlessMonitor();
    THeadlessMonitor(const THeadlessMonitor&) = delete;
    THeadlessMonitor& operator=(const THeadlessMonitor&) = delete;

    // Connects to the target; the link takes the target's name, or "FSO Link n" by its place.
    // Throws when the line cannot be opened.
    void Open(const TConnectTarget& target);
    const std::vector<std::shared_ptr<THeadlessLink>>& Links() const { return FLinks; }
    // Closes every link and its data file.
    void CloseAll();

private:
    TPrinter FPrint;
    TPrinter FComplain;
    TLinkMetricsList* FMetrics;
    TLinkNames FNames;
    std::vector<std::shared_ptr<THeadlessLink>> FLinks;
};

// Runs the links until SIGINT or SIGTERM, printing events to standard
// output and problems to standard error.
// Gives the exit status: 0 after a signal, 1 when a line cannot be opened.
int RunHeadless(const QList<TConnectTarget>& targets, TLinkMetricsList* metrics = nullptr);
