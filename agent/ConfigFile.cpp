/*
 * Maps the agent fields listed by AgentFields onto "Section/Key" entries of an ini-style profile.
 * Reading and writing drive TProfile by setting Action, Category, KeyName and DataString and then
 * calling Execute once per key. The lookups (Values, Find, Unanswered, ReadRequest, Check, Assign)
 * work on names built the same way by FullName. ReadSection and Write both call Load first, so a
 * file that cannot be read throws ECfgFile before any field or key changes. Each key read from a
 * file puts its field's read request into KnownReads, which is what Unanswered checks.
 */
#include "ConfigFile.h"

#include "AgentSettings.h"
#include "Profile.h"
#include "Translation.h"

#include <QFile>

#include <algorithm>

namespace {

QString SectionName(TCfgSection section)
{
    // The section's enum value indexes this array, so the order of the names must follow the order
    // of TCfgSection.
    static const char* const names[] = {"MyIP", "SNMP", "Communities", "Traps", "ZIZ"};
    return QString::fromLatin1(names[section]);
}

QString FullName(const TAgentField& entry)
{
    return SectionName(entry.Section) + QLatin1Char('/') + entry.Key;
}

// The entry of a "Section/Key" name as the file writes it.
std::optional<TAgentField> EntryNamed(const QString& name)
{
    // The match is exact in case; Find is the lookup that accepts any case.
    for (const TAgentField& entry : AgentFields::All())
        if (FullName(entry) == name)
            return entry;
    return std::nullopt;
}

void Load(TProfile& ini)
{
    if (!ini.Load())
        throw ECfgFile(Tr("Cannot read the configuration file \"%1\": %2.").arg(ini.IniFileName, ini.ErrorText));
}

} // namespace

namespace ConfigFile {

void ReadSection(TProfile& ini, TCfgSection section, TAgentSettings& settings)
{
    // A missing file returns before Load, so the fields and KnownReads stay exactly as they were.
    if (!QFile::exists(ini.IniFileName))
        return;
    Load(ini);
    ini.Action = paRead;
    ini.Category = SectionName(section);
    // The trap list is emptied first, so that only what this section's Set calls put into it
    // remains.
    if (section == csTraps)
        settings.LBTrapAddresses.clear();
    for (const TAgentField& entry : AgentFields::OfSection(section)) {
        ini.KeyName = entry.Key;
        // The default is set before Execute, so a key missing from the file gives the field its
        // default value.
        ini.DefaultValue = entry.Default;
        ini.Execute();
        entry.Set(settings, ini.DataString);
        settings.KnownReads.insert(entry.Read); // the file's value stands in for the agent's
    }
}

void Write(TProfile& ini, const TAgentSettings& settings)
{
    // Load reads the existing file into the profile before any key is written over; if it fails,
    // the throw comes before anything is written.
    Load(ini);
    ini.Action = paWrite;
    for (const TCfgSection section : AgentFields::AllSections) {
        ini.Category = SectionName(section);
        for (const TAgentField& entry : AgentFields::OfSection(section)) {
            ini.KeyName = entry.Key;
            ini.DataString = entry.Get(settings);
            ini.Execute();
        }
    }
    // The profile's error text goes into the message, and the exception leaves the file as it was.
    if (!ini.Save())
        throw ECfgFile(Tr("Cannot write the configuration file \"%1\": %2.").arg(ini.IniFileName, ini.ErrorText));
}

} // namespace ConfigFile

namespace ConfigFile {

QList<std::pair<QString, QString>> Values(const TAgentSettings& settings, const QList<TCfgSection>& sections)
{
    QList<std::pair<QString, QString>> values;
    for (const TCfgSection section : sections)
        for (const TAgentField& entry : AgentFields::OfSection(section))
            values.append({FullName(entry), entry.Get(settings)});
    return values;
}

std::optional<std::pair<QString, TCfgSection>> Find(const QString& name)
{
    for (const TAgentField& entry : AgentFields::All())
        if (FullName(entry).compare(name, Qt::CaseInsensitive) == 0)
            return std::pair{FullName(entry), entry.Section};
    return std::nullopt;
}

QStringList Unanswered(const TAgentSettings& settings, const QList<TCfgSection>& sections)
{
    QStringList keys;
    for (const TCfgSection section : sections)
        for (const TAgentField& entry : AgentFields::OfSection(section))
            if (!settings.KnownReads.contains(entry.Read))
                keys << FullName(entry);
    return keys;
}

QString ReadRequest(const QString& name)
{
    const auto entry = EntryNamed(name);
    // A name the file does not have gives an empty request.
    return entry ? entry->Read : QString();
}

QString Check(const QString& name, const QString& value)
{
    const auto entry = EntryNamed(name);
    // A name the file does not have gives empty, the same answer as a value that passes.
    return entry ? AgentFields::Check(*entry, value) : QString();
}

void Assign(const QMap<QString, QString>& values, TAgentSettings& settings)
{
    for (const TCfgSection section : AgentFields::AllSections) {
        const QList<TAgentField> entries = AgentFields::OfSection(section);
        // A section with none of its keys in values is skipped entirely, so its fields and the
        // trap list stay untouched.
        if (std::none_of(entries.cbegin(), entries.cend(),
                         [&](const TAgentField& entry) { return values.contains(FullName(entry)); }))
            continue;
        // The whole section again, as the file would give it.
        QStringList current;
        // Every key of the section gets a value, the given one or the field's current one. For
        // example, with only "SNMP/Name" given, each other SNMP key is set again from its own Get.
        for (const TAgentField& entry : entries)
            current << values.value(FullName(entry), entry.Get(settings));
        // The trap list is cleared only after current has been collected, so Get for the trap keys
        // still saw the old addresses.
        if (section == csTraps)
            settings.LBTrapAddresses.clear();
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i].Set(settings, current[i]);
    }
}

} // namespace ConfigFile
