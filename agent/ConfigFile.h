#pragma once

#include "AgentFields.h"
#include "AgentSettings.h"
#include "Exception.h"

#include <QMap>

#include <optional>
#include <utility>

class TProfile;

// A configuration file that cannot be read or written as a whole.
class ECfgFile : public Exception {
public:
    using Exception::Exception;
};

// Agent configuration files (.cfg): the fields of the pages IP, SNMP,
// Communities, Traps and ZIZ under their section and key names, a default
// for every missing key. Reading only fills fields; nothing goes to the agent.
namespace ConfigFile {

// Reads one section of ini.IniFileName into its page's fields, which then
// count as known as if the agent had answered. A missing file changes
// nothing; one that cannot be read or is too large throws ECfgFile before any
// field changes. A flag whose value is empty stops the section with
// ECfgFile; the keys read before it keep their values.
void ReadSection(TProfile& ini, TCfgSection section, TAgentSettings& settings);
// Writes all five sections from the fields into the file's text and
// replaces the file with it in one step. Throws ECfgFile, the file as it was,
// when it cannot be read or written.
void Write(TProfile& ini, const TAgentSettings& settings);

// The keys of the sections as "Section/Key" with their values in the fields,
// in the file's order.
QList<std::pair<QString, QString>> Values(const TAgentSettings& settings, const QList<TCfgSection>& sections);
// The keys of the sections whose fields hold neither the agent's answer nor
// a file's value (KnownReads), in the file's order.
QStringList Unanswered(const TAgentSettings& settings, const QList<TCfgSection>& sections);
// The read request that fills a key's field ("D7 05" for "SNMP/Name").
QString ReadRequest(const QString& name);
// A "Section/Key" name (any case) as the file writes it, and its section;
// nothing for a key the file does not have.
std::optional<std::pair<QString, TCfgSection>> Find(const QString& name);
// What the page's field check says about the value of a key (named as the
// file writes it); empty when the value passes.
QString Check(const QString& name, const QString& value);
// Puts values ("Section/Key" as the file writes it) into their fields as
// reading the file would; the other keys of a section keep their values,
// trap addresses their places.
void Assign(const QMap<QString, QString>& values, TAgentSettings& settings);

} // namespace ConfigFile
