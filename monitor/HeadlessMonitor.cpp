/*
 * Runs connections without windows. Open builds a connection from a target, names it, attaches a
 * THeadlessLink with time-stamped printers and optional metrics, and then activates the line.
 * RunHeadless opens every target, runs the Qt event loop until a termination signal quits it, and
 * closes all links.
 */
#include "HeadlessMonitor.h"

#include "ConnectTarget.h"
#include "Connection.h"
#include "Exception.h"
#include "HeadlessLink.h"
#include "LinkMetrics.h"
#include "TerminationSignals.h"
#include "TimeSource.h"
#include "Transport.h"

#include <QCoreApplication>

#include <cstdio>

THeadlessMonitor::THeadlessMonitor(TPrinter print, TPrinter complain, TLinkMetricsList* metrics, TLinkNames names)
    : FPrint(std::move(print)), FComplain(std::move(complain)), FMetrics(metrics), FNames(std::move(names))
{
}

THeadlessMonitor::~THeadlessMonitor()
{
    CloseAll();
}

void THeadlessMonitor::Open(const TConnectTarget& target)
{
    TGivenTransport chooser(target.CreateTransport());
    auto* connection = new TConnection(chooser);
    // TLinkNames uses the target's own name, or chooses one by the link's place when that name is
    // empty.
    const QString name = FNames.Next(target.name);
    const auto stamped = [](const TPrinter& printer) {
        // The returned printer refers to the monitor's own FPrint or FComplain member, not a copy.
        // It prefixes each line with the current time in ISO form and a space.
        return [&printer](const QString& line) {
            printer(TTimeSource::Current().Now().toString(Qt::ISODate) + QLatin1Char(' ') + line);
        };
    };
    FLinks.push_back(THeadlessLink::Follow(*connection, name, stamped(FPrint), stamped(FComplain)));
    // The metrics follow the connection under the same name, and are attached before the line is
    // activated.
    if (FMetrics)
        FLinks.back()->ReportTo(FMetrics->Follow(*connection, name));
    try {
        connection->SetActive(true);
    } catch (...) {
        // Only the link just added is closed and dropped; links opened earlier stay open, and the
        // exception reaches the caller.
        FLinks.back()->Close();
        FLinks.pop_back();
        throw;
    }
}

void THeadlessMonitor::CloseAll()
{
    for (const auto& link : FLinks)
        link->Close();
    FLinks.clear();
}

namespace {

void PrintLine(FILE* stream, const QString& line)
{
    // Each line is encoded in the local 8-bit encoding and flushed at once, so it appears promptly
    // even when the output is piped.
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int RunHeadless(const QList<TConnectTarget>& targets, TLinkMetricsList* metrics)
{
    THeadlessMonitor monitor([](const QString& line) { PrintLine(stdout, line); },
                             [](const QString& line) { PrintLine(stderr, line); }, metrics, TLinkNames(targets));
    TTerminationSignals signals;
    // Quitting ends exec below, so CloseAll runs and the data files are closed.
    QObject::connect(&signals, &TTerminationSignals::Received, qApp, [] { QCoreApplication::quit(); });
    try {
        for (const TConnectTarget& target : targets)
            monitor.Open(target);
    } catch (const Exception& e) {
        PrintLine(stderr, e.Message());
        return 1;
    }
    QCoreApplication::exec();
    // The destructor calls CloseAll again, but then on an empty list.
    monitor.CloseAll();
    return 0;
}
