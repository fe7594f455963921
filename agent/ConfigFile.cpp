#include "ConfigFile.h"

#include "AgentCommands.h"
#include "AgentPages.h"
#include "AgentSettings.h"
#include "FieldChecks.h"
#include "Profile.h"
#include "Translation.h"

#include <QFile>

#include <algorithm>
#include <functional>

namespace {

using TCheck = std::function<QString(const QString& value)>;

// One key of a section, the field it belongs to, the read request that
// fills the field from the agent and the page's check of it.
struct TEntry {
    QString Key;
    QString Read;
    QString Default;
    std::function<QString(const TAgentSettings&)> Get;
    std::function<void(TAgentSettings&, const QString& value)> Set;
    TCheck Check;
};

QString LatinText(const QString& value)
{
    return AgentCommands::FitsLatin1(value) ? QString() : AgentCommands::Latin1Failure();
}

QString Address(const QString& value)
{
    return FieldChecks::CheckIpAddress(value) ? QString()
                                              : Tr("\"%1\" is not an IP address (a.b.c.d).").arg(value);
}

TCheck Number(bool (*check)(const QString&), int lowest)
{
    return [check, lowest](const QString& value) {
        return check(value) ? QString() : Tr("\"%1\" is not a decimal number %2..255.").arg(value).arg(lowest);
    };
}

TEntry Text(const char* key, const char* read, const char* fallback, QString TAgentSettings::*field,
           TCheck check = LatinText)
{
    return {QString::fromLatin1(key), QString::fromLatin1(read), QString::fromLatin1(fallback),
            [field](const TAgentSettings& s) { return s.*field; },
            [field](TAgentSettings& s, const QString& value) { s.*field = value; }, std::move(check)};
}

TEntry Flag(const char* key, const char* read, const char* fallback, bool TAgentSettings::*field)
{
    const QString name = QString::fromLatin1(key);
    return {name, QString::fromLatin1(read), QString::fromLatin1(fallback),
            [field](const TAgentSettings& s) { return s.*field ? QStringLiteral("1") : QStringLiteral("0"); },
            [field, name](TAgentSettings& s, const QString& value) {
                if (value.isEmpty())
                    throw ECfgFile(Tr("The configuration file gives no value for \"%1\".").arg(name));
                s.*field = value[0] != QLatin1Char('0');
            },
            [name](const QString& value) {
                return value == QLatin1String("0") || value == QLatin1String("1")
                           ? QString()
                           : Tr("\"%1\" takes 1 or 0.").arg(name);
            }};
}

// TrapAddr1 .. TrapAddr10: the list's entries in order; reading appends the
// ones that are not empty.
TEntry TrapAddress(int place)
{
    return {QStringLiteral("TrapAddr%1").arg(place + 1), QStringLiteral("D7 0B"), QString(),
            [place](const TAgentSettings& s) { return s.LBTrapAddresses.value(place); },
            [](TAgentSettings& s, const QString& value) {
                if (!value.isEmpty())
                    s.LBTrapAddresses << value;
            },
            [](const QString& value) { return value.isEmpty() ? QString() : Address(value); }};
}

TEntry ZizText(int row, const char* fallback)
{
    return {QStringLiteral("If%1Text").arg(row + 1), AgentPages::ZizDescriptionRead(row), QString::fromLatin1(fallback),
            [row](const TAgentSettings& s) { return row < s.LVZiz.size() ? s.LVZiz[row].Description : QString(); },
            [row](TAgentSettings& s, const QString& value) {
                if (row < s.LVZiz.size())
                    s.LVZiz[row].Description = value;
            },
            LatinText};
}

QString SectionName(TCfgSection section)
{
    static const char* const names[] = {"MyIP", "SNMP", "Communities", "Traps", "ZIZ"};
    return QString::fromLatin1(names[section]);
}

QList<TEntry> Entries(TCfgSection section)
{
    using S = TAgentSettings;
    switch (section) {
    case csMyIp:
        return {Text("MyIpAddress", "D7 01", "0.0.0.0", &S::EdMyIpAddress, Address),
                Text("MySubnetMask", "D7 02", "255.255.255.0", &S::EdMySubnetMask, Address),
                Text("MyDefaultGateway", "D7 03", "0.0.0.0", &S::EdMyDefaultGateway, Address),
                Text("TypeOfService", "D7 0F", "0", &S::EdTos, Number(FieldChecks::CheckTypeOfService, 0)),
                Text("TimeToLive", "D7 0F", "255", &S::EdTtl, Number(FieldChecks::CheckTimeToLive, 1))};
    case csSnmp:
        return {Text("Contact", "D7 04", "Contact", &S::EdSysContact), Text("Name", "D7 05", "Name", &S::EdSysName),
                Text("Location", "D7 06", "Location", &S::EdSysLocation)};
    case csCommunities:
        return {Text("Read", "D7 07", "public", &S::EdReadCommunity),
                Text("Write", "D7 08", "public", &S::EdWriteCommunity),
                Text("Trap", "D7 09", "alarm", &S::EdTrapCommunity),
                Flag("AllowWrite", "D7 0A", "1", &S::CBAllowWrite)};
    case csTraps: {
        QList<TEntry> entries;
        for (int place = 0; place < 10; ++place)
            entries << TrapAddress(place);
        return entries << Flag("SendTraps", "D7 0C", "1", &S::CBSendTraps)
                       << Flag("SendAuthTraps", "D7 0D", "0", &S::CBAuthSendTraps)
                       << Text("AuthenticatedIPAddress", "D7 0E", "0.0.0.0", &S::EdAuthIpAddress, Address);
    }
    case csZiz:
        return {ZizText(0, "Upper Interface Description"), ZizText(1, "Lower Interface Description")};
    }
    return {};
}

constexpr TCfgSection AllSections[] = {csMyIp, csSnmp, csCommunities, csTraps, csZiz};

QString FullName(TCfgSection section, const TEntry& entry)
{
    return SectionName(section) + QLatin1Char('/') + entry.Key;
}

// The entry of a "Section/Key" name as the file writes it.
std::optional<TEntry> EntryNamed(const QString& name)
{
    for (const TCfgSection section : AllSections)
        for (const TEntry& entry : Entries(section))
            if (FullName(section, entry) == name)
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
    if (!QFile::exists(ini.IniFileName))
        return;
    Load(ini);
    ini.Action = paRead;
    ini.Category = SectionName(section);
    if (section == csTraps)
        settings.LBTrapAddresses.clear();
    for (const TEntry& entry : Entries(section)) {
        ini.KeyName = entry.Key;
        ini.DefaultValue = entry.Default;
        ini.Execute();
        entry.Set(settings, ini.DataString);
        settings.KnownReads.insert(entry.Read); // the file's value stands in for the agent's
    }
}

void Write(TProfile& ini, const TAgentSettings& settings)
{
    Load(ini);
    ini.Action = paWrite;
    for (const TCfgSection section : AllSections) {
        ini.Category = SectionName(section);
        for (const TEntry& entry : Entries(section)) {
            ini.KeyName = entry.Key;
            ini.DataString = entry.Get(settings);
            ini.Execute();
        }
    }
    if (!ini.Save())
        throw ECfgFile(Tr("Cannot write the configuration file \"%1\": %2.").arg(ini.IniFileName, ini.ErrorText));
}

} // namespace ConfigFile

namespace ConfigFile {

TAgentPage PageOf(TCfgSection section)
{
    static const TAgentPage pages[] = {apIp, apSnmp, apCommunities, apTraps, apZiz};
    return pages[section];
}

QList<std::pair<QString, QString>> Values(const TAgentSettings& settings, const QList<TCfgSection>& sections)
{
    QList<std::pair<QString, QString>> values;
    for (const TCfgSection section : sections)
        for (const TEntry& entry : Entries(section))
            values.append({FullName(section, entry), entry.Get(settings)});
    return values;
}

std::optional<std::pair<QString, TCfgSection>> Find(const QString& name)
{
    for (const TCfgSection section : AllSections)
        for (const TEntry& entry : Entries(section))
            if (FullName(section, entry).compare(name, Qt::CaseInsensitive) == 0)
                return std::pair{FullName(section, entry), section};
    return std::nullopt;
}

QStringList Unanswered(const TAgentSettings& settings, const QList<TCfgSection>& sections)
{
    QStringList keys;
    for (const TCfgSection section : sections)
        for (const TEntry& entry : Entries(section))
            if (!settings.KnownReads.contains(entry.Read))
                keys << FullName(section, entry);
    return keys;
}

QString ReadRequest(const QString& name)
{
    const auto entry = EntryNamed(name);
    return entry ? entry->Read : QString();
}

QString Check(const QString& name, const QString& value)
{
    const auto entry = EntryNamed(name);
    return entry ? entry->Check(value) : QString();
}

void Assign(const QMap<QString, QString>& values, TAgentSettings& settings)
{
    for (const TCfgSection section : AllSections) {
        const QList<TEntry> entries = Entries(section);
        if (std::none_of(entries.cbegin(), entries.cend(),
                         [&](const TEntry& entry) { return values.contains(FullName(section, entry)); }))
            continue;
        // The whole section again, as the file would give it.
        QStringList current;
        for (const TEntry& entry : entries)
            current << values.value(FullName(section, entry), entry.Get(settings));
        if (section == csTraps)
            settings.LBTrapAddresses.clear();
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i].Set(settings, current[i]);
    }
}

} // namespace ConfigFile
