#pragma once

#include "AgentSettings.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The five sections of an agent configuration file, one per page.
enum TCfgSection { csMyIp, csSnmp, csCommunities, csTraps, csZiz };

// One setting of the agent: where the pages, the configuration file and the
// read requests find it. Adding a setting means adding its row here.
struct TAgentField {
    TAgentPage Page;
    TCfgSection Section;
    QString Key; // in its section of the configuration file
    QString Read; // the read request whose answer fills it
    QString Default; // when the configuration file lacks the key
    QString Cleared; // what the page shows until the agent answers
    std::function<QString(const TAgentSettings&)> Get;
    std::function<void(TAgentSettings&, const QString& value)> Set;
    bool (*Valid)(const QString& value); // the page's check of the edit
    std::function<QString(const QString& value)> Failure; // why a value does not pass
    QString TAgentSettings::*Edit = nullptr; // the page's edit, for a plain text
};

namespace AgentFields {

constexpr TCfgSection AllSections[] = {csMyIp, csSnmp, csCommunities, csTraps, csZiz};

// Every field, sections in the file's order and keys in their order.
const QList<TAgentField>& All();
QList<TAgentField> OfSection(TCfgSection section);
QList<TAgentField> OfPage(TAgentPage page);
// The field a page edits as a plain text; nullptr for an edit that is no
// setting (the clock's date and time are a command).
const TAgentField* OfEdit(QString TAgentSettings::*edit);
// What the check says about a value; empty when it passes.
QString Check(const TAgentField& field, const QString& value);

// The page that shows a section, and the section a page reads from the file.
TAgentPage PageOf(TCfgSection section);
std::optional<TCfgSection> SectionOf(TAgentPage page);

} // namespace AgentFields
