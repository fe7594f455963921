/*
 * Drives "Store configuration". Store finds the fields still unanswered and asks the operator
 * through Ask. It then either writes at once, or queues the read requests on the link's send queue
 * and starts FWait. Each tick of FWait runs CheckReads, which keeps waiting while any of those
 * reads is still queued or a read waits to be asked again. It then calls Store again with the same
 * file, so the question comes back for whatever is still missing. Write hands the file to
 * TDModule::StoreConfiguration and shows ECfgFile messages through ShowError.
 */
#include "ConfigStore.h"

#include "ConfigFile.h"
#include "DModule.h"
#include "Timer.h"
#include "Translation.h"

#include <algorithm>

namespace {

// "Section: Key, Key" lines from "Section/Key" names.
QString BySection(const QStringList& keys)
{
    QStringList lines;
    QString section;
    for (const QString& key : keys) {
        const QString name = key.section(QLatin1Char('/'), 0, 0);
        const QString field = key.section(QLatin1Char('/'), 1);
        // Keys are grouped only while they follow each other. For example, "SNMP/Name", "SNMP/X",
        // "Traps/Y" give two lines.
        if (name == section) {
            lines.last() += QStringLiteral(", ") + field;
        } else {
            section = name;
            lines << name + QStringLiteral(": ") + field;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TConfigStore::TConfigStore(TDModule& link) : FLink(link), FWait(std::make_unique<TTimer>())
{
    FWait->SetEnabled(false);
    FWait->SetInterval(TDModule::AnswerInterval);
    FWait->SetOnTimer([this] { CheckReads(); });
}

TConfigStore::~TConfigStore() = default;

void TConfigStore::Store(const QString& fileName)
{
    FFileName = fileName;
    // Dropping the reads and stopping the timer lets a new Store replace one that is still
    // waiting.
    FReads.clear();
    FWait->SetEnabled(false);
    const QStringList unanswered =
        ConfigFile::Unanswered(FLink.Settings(), {std::begin(AgentFields::AllSections), std::end(AgentFields::AllSections)});
    if (unanswered.isEmpty()) {
        Write();
        return;
    }
    const QString question =
        Tr("The agent has not answered for these settings:\n%1\n\n"
           "Read them from the agent now and then store, or store what the pages show?")
            .arg(BySection(unanswered));
    switch (Ask(question)) {
    case ucReadNow:
        if (FLink.LinkOpen())
            Read(unanswered);
        else
            ShowError(Tr("No link to the agent is open; nothing was stored."));
        break;
    case ucStoreAnyway:
        Write();
        break;
    case ucCancel:
        break;
    }
}

void TConfigStore::Read(const QStringList& keys)
{
    // Keys that share a read request queue it only once.
    for (const QString& key : keys)
        if (const QString read = ConfigFile::ReadRequest(key); !FReads.contains(read))
            FReads << read;
    for (const QString& read : FReads)
        FLink.SendQueue().Append(read);
    // The poll timer is shortened so the queued reads go out quickly.
    FLink.PollTimer().SetInterval(TDModule::AnswerInterval);
    FWait->SetEnabled(true);
}

void TConfigStore::CheckReads()
{
    const QStringList& queued = FLink.SendQueue().Lines();
    // Showing another page drops the reads still queued; then ask again.
    const bool onTheirWay = std::any_of(FReads.cbegin(), FReads.cend(),
                                        [&queued](const QString& read) { return queued.contains(read); });
    // When the link has closed, Store runs again at once; a Read now answer then shows the no-link
    // error.
    if (FLink.LinkOpen() && (onTheirWay || FLink.ReadWaiting()))
        return;
    Store(FFileName);
}

void TConfigStore::Write()
{
    try {
        FLink.StoreConfiguration(FFileName);
    } catch (const ECfgFile& failure) {
        ShowError(failure.Message());
    }
}
