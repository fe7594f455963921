#pragma once

#include "AgentSettings.h"
#include "ConfigFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDModule;

// Drives the agent link for a program without windows: it sends agent
// messages at the link's own pace, one per poll tick, and waits in a local
// event loop until the last one is answered or the agent has been silent for
// the time-out, or refuses a request (any 7E answer outside a download).
// Every wait is false after a failure, which Failure names.
class TAgentSession {
public:
    TAgentSession(TDModule& link, const QString& agentName, int timeoutMs);
    ~TAgentSession();

    // Opens the link the settings name (CBPort, EdIpAddress).
    bool Open();
    // Queues the lines and waits until the last one is answered.
    bool Exchange(const QStringList& lines);
    // Queues the lines and waits until they have left, not for answers.
    bool Send(const QStringList& lines);
    // Waits for the device type, so that the ZIZ list has the agent's rows.
    bool Identify();
    // Empties the pages' fields and reads them again from the agent.
    bool Read(const QList<TAgentPage>& pages);
    // Sends the store commands of the sections' pages, built from the fields
    // (EAgentCommand, nothing sent, when a field does not convert), reads the
    // sections back and names every key whose value on the agent differs from
    // the one sent: "key: sent x, agent has y"; keys whose value did not come
    // back are left to the caller, which reads them from the settings.
    bool Store(const QList<TCfgSection>& sections, QStringList& differences);

    const QString& Failure() const { return FFailure; }

private:
    // Runs the event loop until done() holds; false after the time-out or a failure.
    bool WaitFor(const std::function<bool()>& done);
    bool Fail(const QString& failure);

    TDModule& FLink;
    QString FAgentName;
    int FTimeoutMs;
    QString FFailure;
};
