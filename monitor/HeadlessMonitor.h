#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class THeadlessLink;
struct TConnectTarget;

// The monitor without windows: the links named on the command line, each
// logged and evaluated, their events printed with a time stamp.
class THeadlessMonitor {
public:
    using TPrinter = std::function<void(const QString& line)>;

    explicit THeadlessMonitor(TPrinter print);
    ~THeadlessMonitor();
    THeadlessMonitor(const THeadlessMonitor&) = delete;
    THeadlessMonitor& operator=(const THeadlessMonitor&) = delete;

    // Connects to the target; the link is named "FSO Link n" by its place.
    // Throws when the line cannot be opened.
    void Open(const TConnectTarget& target);
    const std::vector<std::shared_ptr<THeadlessLink>>& Links() const { return FLinks; }
    // Closes every link and its data file.
    void CloseAll();

private:
    TPrinter FPrint;
    std::vector<std::shared_ptr<THeadlessLink>> FLinks;
};

// Runs the links until SIGINT or SIGTERM, printing to standard output.
// Gives the exit status: 0 after a signal, 1 when a line cannot be opened.
int RunHeadless(const QList<TConnectTarget>& targets);
