/*
 * Runs a session over a TDModule link without windows. Commands go onto the link's send queue, and
 * the poll timer is set to the answer interval. A local event loop then runs until a condition on
 * the queue, the poll interval and the link's flags holds. A silence timer ends the wait with a
 * time-out; it restarts on each settings change made while the poll interval is not the silence
 * interval. An error shown through the window hook, or a 7E answer, also ends the wait. Only the
 * first failure is kept, and every later wait returns false at once.
 */
#include "AgentSession.h"

#include "AgentCommands.h"
#include "AgentPages.h"
#include "DModule.h"
#include "HexBin.h"
#include "Timer.h"
#include "Translation.h"

#include <QEventLoop>

TAgentSession::TAgentSession(TDModule& link, const QString& agentName, int timeoutMs)
    : FLink(link), FAgentName(agentName), FTimeoutMs(timeoutMs)
{
    // Errors the link would show in a box become the session's failure; the destructor unhooks
    // this and OnChange so neither reaches a destroyed session.
    FLink.Window.ShowError = [this](const QString& text) { Fail(text); };
}

TAgentSession::~TAgentSession()
{
    FLink.Window.ShowError = nullptr;
    FLink.Settings().OnChange = nullptr;
}

bool TAgentSession::Fail(const QString& failure)
{
    // The first failure wins, prefixed with the agent name; simplified folds line breaks into
    // single spaces.
    if (FFailure.isEmpty())
        FFailure = QStringLiteral("%1: %2").arg(FAgentName, failure.simplified());
    return false;
}

bool TAgentSession::Open()
{
    FLink.OpenComPort();
    if (!FLink.LinkOpen())
        return Fail(Tr("cannot open the link"));
    // OpenComPort may already have failed through ShowError.
    return FFailure.isEmpty();
}

bool TAgentSession::WaitFor(const std::function<bool()>& done)
{
    if (!FFailure.isEmpty())
        return false;
    QEventLoop loop;
    TTimer silence;
    silence.SetInterval(FTimeoutMs);
    // With a time-out of 5000 ms the failure reads "no answer in 5 s".
    silence.SetOnTimer([&] {
        Fail(Tr("no answer in %1 s").arg(FTimeoutMs / 1000.0));
        loop.exit();
    });
    // A frame still waiting for the serial line is not watched by the link.
    TTimer check;
    // Checked every millisecond because a frame still waiting for the serial line changes no
    // settings, so OnChange alone could miss the end.
    check.SetInterval(1);
    const auto look = [&] {
        if (!FFailure.isEmpty() || done())
            loop.exit();
    };
    check.SetOnTimer(look);
    FLink.Settings().OnChange = [&] {
        // Every answer sets the poll interval away from the silence interval.
        if (FLink.PollTimer().Interval() != TDModule::SilenceInterval) {
            silence.SetEnabled(false);
            silence.SetEnabled(true);
        }
        look();
    };
    // Outside a download every 7E answer refuses what was asked.
    const auto download = FLink.Window.DownloadMessage;
    // The window's download hook is swapped out for the wait and restored after it.
    FLink.Window.DownloadMessage = [&](const QByteArray& answer) {
        Fail(Tr("the agent refused a request (%1)").arg(THexBin::BinToHex(answer)));
    };
    // Checked once before the loop, so a condition already met or an earlier failure returns
    // without running it.
    look();
    if (FFailure.isEmpty() && !done())
        loop.exec();
    FLink.Window.DownloadMessage = download;
    // OnChange captures the local loop and timers, so it must not outlive the wait.
    FLink.Settings().OnChange = nullptr;
    return FFailure.isEmpty();
}

bool TAgentSession::Exchange(const QStringList& lines)
{
    for (const QString& line : lines)
        FLink.SendQueue().Append(line);
    FLink.PollTimer().SetInterval(TDModule::AnswerInterval);
    // Done only when the queue is empty, the poll timer is back at idle, nothing is sending and no
    // read still awaits its answer.
    return WaitFor([this] {
        return FLink.SendQueue().IsEmpty() && FLink.PollTimer().Interval() == TDModule::IdleInterval &&
               !FLink.Sending() && !FLink.ReadWaiting();
    });
}

bool TAgentSession::Send(const QStringList& lines)
{
    for (const QString& line : lines)
        FLink.SendQueue().Append(line);
    FLink.PollTimer().SetInterval(TDModule::AnswerInterval);
    return WaitFor([this] { return FLink.SendQueue().IsEmpty() && !FLink.Sending(); });
}

bool TAgentSession::Identify()
{
    return Exchange({QStringLiteral("B7 07")});
}

bool TAgentSession::Read(const QList<TAgentPage>& pages)
{
    QStringList reads;
    for (const TAgentPage page : pages) {
        // Each page refreshes into a throwaway queue just to collect its read lines; all of them
        // then go to the link in one Exchange.
        TCommandQueue queue;
        AgentPages::Refresh(page, FLink.Settings(), queue);
        reads << queue.Lines();
    }
    return Exchange(reads);
}

bool TAgentSession::Store(const QList<TCfgSection>& sections, QStringList& differences)
{
    // The agent's answers to the writes change the fields: keep what was sent.
    const auto sent = ConfigFile::Values(FLink.Settings(), sections);
    TAgentSettings& settings = FLink.Settings();
    TCommandQueue commands;
    for (const TCfgSection section : sections) {
        switch (section) {
        case csMyIp:
            AgentCommands::StoreIp(settings, commands);
            break;
        case csSnmp:
            AgentCommands::StoreSnmp(settings, commands, FLink.MaxMessageLength());
            break;
        case csCommunities:
            AgentCommands::StoreCommunities(settings, commands);
            break;
        case csTraps:
            AgentCommands::StoreTraps(settings, commands);
            break;
        case csZiz:
            // Only the first two ZIZ descriptions are written, or fewer when the list is shorter.
            for (int row = 0; row < qMin<qsizetype>(2, settings.LVZiz.size()); ++row)
                AgentCommands::StoreZizDescription(row, settings.LVZiz[row].Description, commands);
            break;
        }
    }
    if (!Exchange(commands.Lines()))
        return false;
    QList<TAgentPage> pages;
    for (const TCfgSection section : sections)
        pages << AgentFields::PageOf(section);
    if (!Read(pages))
        return false;
    const auto read = ConfigFile::Values(FLink.Settings(), sections);
    const QStringList unanswered = ConfigFile::Unanswered(FLink.Settings(), sections);
    // Entries of sent and read are paired by position, the key taken from sent; keys that got no
    // answer are not reported.
    for (qsizetype i = 0; i < sent.size(); ++i)
        if (sent[i].second != read[i].second && !unanswered.contains(sent[i].first))
            differences << Tr("%1: sent \"%2\", agent has \"%3\"").arg(sent[i].first, sent[i].second, read[i].second);
    return true;
}
